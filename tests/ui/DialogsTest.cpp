// The Dialogs seam: the filter conversion, the scripted dialogs and what
// Qt's own file dialog lists.

#include <QtTest>

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include "varnel/ui/QtDialogs.h"
#include "varnel/ui/ScriptedDialogs.h"

using varnel::ui::OpenFileSettings;
using varnel::ui::QtDialogs;
using varnel::ui::SaveFileSettings;
using varnel::ui::ScriptedDialogs;
using varnel::ui::ToQtFilter;
using namespace Qt::StringLiterals;

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs filterConversion once for each row. On the left, text and patterns alternate,
  // split by "|"; on the right, Qt's form puts the patterns in parentheses and ";;" between
  // entries.
  void filterConversion_data() {
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("qt");
    QTest::newRow("snes") << u"Snes file | *.smc"_s << u"Snes file (*.smc)"_s;
    // Semicolons turn into spaces, and the one at the end adds no empty pattern.
    QTest::newRow("two patterns") << u"SNES ROM | *.s*c; *.fig;"_s << u"SNES ROM (*.s*c *.fig)"_s;
    // Patterns that the text already names are not repeated, while other parentheses, as in "Text
    // (plain)" below, stay and the patterns follow them.
    QTest::newRow("named in the text") << u"IPS files (*.ips)|*.ips"_s << u"IPS files (*.ips)"_s;
    // "*.*" has to become "*", since a file name without a dot would not match it.
    QTest::newRow("all files") << u"All Files | *.*"_s << u"All Files (*)"_s;
    QTest::newRow("two entries") << u"Table files (*.tbl)|*.tbl|All Files | *.*"_s
                                 << u"Table files (*.tbl);;All Files (*)"_s;
    QTest::newRow("other parentheses") << u"Text (plain)|*.txt"_s << u"Text (plain) (*.txt)"_s;
    QTest::newRow("no patterns") << u"Anything |"_s << u"Anything (*)"_s;
    QTest::newRow("patterns alone") << u"*.dat"_s << u"*.dat"_s;
    QTest::newRow("empty") << u""_s << u""_s;
  }
  void filterConversion() {
    QFETCH(QString, ours);
    QFETCH(QString, qt);
    QCOMPARE(ToQtFilter(ours), qt);
  }

  void scriptedAnswersAndRecords() {
    ScriptedDialogs dialogs;
    // Two names are queued, but the settings below have multiple selection off, so only the first
    // may come back.
    dialogs.QueueOpen(QStringList{u"/a/one.smc"_s, u"/a/two.smc"_s});
    dialogs.QueueCancel();
    dialogs.QueueSave(u"/a/out.txt"_s);
    dialogs.QueueAnswer(true);

    OpenFileSettings open{u"Open ROM File"_s, u"Snes file | *.smc"_s, u"/a"_s, u""_s, false};
    // One file unless multiple selection is on; the settings keep the choice.
    QCOMPARE(dialogs.OpenFiles(nullptr, open), QStringList{u"/a/one.smc"_s});
    QCOMPARE(open.fileName, QStringLiteral("/a/one.smc"));
    QCOMPARE(dialogs.OpenFile(nullptr, open), QString());
    QCOMPARE(open.fileName, QStringLiteral("/a/one.smc"));  // a cancel changes nothing

    SaveFileSettings save{u"Save"_s, u"Text | *.txt"_s, u"/a"_s, u""_s, u"txt"_s};
    QCOMPARE(dialogs.SaveFile(nullptr, save), QStringLiteral("/a/out.txt"));
    QVERIFY(dialogs.Question(nullptr, u"Save it?"_s, u"Modified..."_s));
    dialogs.Message(nullptr, u"done"_s);
    dialogs.Stop(nullptr, u"broken"_s, u"Varnel2Comp"_s);
    QVERIFY(dialogs.QueuesEmpty());
    QCOMPARE(dialogs.unanswered(), 0);
    // With the queue empty the call still returns, and it is counted as unanswered; the count is
    // what the window tests check in their cleanup.
    QVERIFY(!dialogs.Question(nullptr, u"Again?"_s, u"Modified..."_s));  // nothing queued: No
    QCOMPARE(dialogs.unanswered(), 1);

    const auto& shown = dialogs.shown();
    // Records are kept in the order of the calls: two open dialogs, the save dialog, a question, a
    // message, a stop and the second question.
    QCOMPARE(shown.size(), size_t{7});
    QCOMPARE(shown[0].kind, ScriptedDialogs::Kind::Open);
    QCOMPARE(shown[0].caption, QStringLiteral("Open ROM File"));
    QCOMPARE(shown[0].open.initialDir, QStringLiteral("/a"));
    // The second call was given the same settings object, so its record shows the name chosen in
    // the first.
    QCOMPARE(shown[1].open.fileName, QStringLiteral("/a/one.smc"));
    QCOMPARE(shown[2].save.defaultSuffix, QStringLiteral("txt"));
    QCOMPARE(shown[3].text, QStringLiteral("Save it?"));
    QCOMPARE(shown[3].caption, QStringLiteral("Modified..."));
    QCOMPARE(dialogs.Messages(), QStringList{u"done"_s});
    QCOMPARE(dialogs.Texts(ScriptedDialogs::Kind::Stop), QStringList{u"broken"_s});
    QCOMPARE(shown[5].caption, QStringLiteral("Varnel2Comp"));
  }

  // Qt's own open dialog with the ROM filter: it lists what the patterns
  // match, in any letter case, and a file preselected by an earlier command
  // that the filter hides is neither listed nor offered.
  void theOpenDialogListsWhatItsFilterMatches_data() {
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<QString>("nameShown");
    QTest::newRow("a data file chosen before") << u"demo-data.txt"_s << u""_s;
    QTest::newRow("the ROM chosen before") << u"demo.smc"_s << u"demo.smc"_s;
    QTest::newRow("nothing") << u""_s << u""_s;
  }
  void theOpenDialogListsWhatItsFilterMatches() {
    QFETCH(QString, preselected);
    QFETCH(QString, nameShown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The last two names must stay hidden: "demo.smc.bak" and "notes.sc.txt" contain something
    // like the pattern but do not end in "c". GAME.SFC tests the letter case.
    for (const QString& name : {u"demo.smc"_s, u"GAME.SFC"_s, u"copy.fig"_s, u"demo-data.txt"_s,
                                u"demo.smc.bak"_s, u"notes.sc.txt"_s}) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder is listed whatever the filter says, so that the user can go into it.
    QVERIFY(QDir(dir.path()).mkdir(u"Dumps"_s));

    QStringList listed;
    QString nameEdit;
    bool seen = false;
    // Set up before OpenFiles, which blocks until its dialog closes; the timer fires in the
    // dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen = true;
      // These are object names inside Qt's widget-based file dialog; a native dialog would have no
      // such children.
      auto* view = dialog->findChild<QAbstractItemView*>(u"listView"_s);
      auto* edit = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
      if (view && edit) {
        // The folder is read by a thread of its own; wait until it has come.
        auto rows = [view] { return view->model()->rowCount(view->rootIndex()); };
        // The limit keeps a wrong filter from hanging the test: with fewer than four rows it goes
        // on after five seconds and fails at the comparison.
        QDeadlineTimer deadline(5000);
        while (rows() < 4 && !deadline.hasExpired()) QTest::qWait(20);
        QTest::qWait(200);  // the last entries of the same folder
        for (int row = 0; row < rows(); ++row) {
          listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        }
        nameEdit = edit->text();
      }
      // Must be reached even when the view or the edit was not found, or OpenFiles would not
      // return.
      dialog->reject();
    });
    QtDialogs dialogs;
    OpenFileSettings settings{u"Open ROM File"_s, u"SNES ROM | *.s*c; *.fig;"_s, dir.path(),
                              preselected.isEmpty() ? QString() : dir.filePath(preselected), false};
    QCOMPARE(dialogs.OpenFiles(nullptr, settings), QStringList());
    // Without this check, a dialog that was never found would show up only as an empty list.
    QVERIFY(seen);
    // The view has an order of its own, so the names are sorted before they are compared.
    listed.sort(Qt::CaseInsensitive);
    QCOMPARE(listed, (QStringList{u"copy.fig"_s, u"demo.smc"_s, u"Dumps"_s, u"GAME.SFC"_s}));
    QCOMPARE(nameEdit, nameShown);
  }
};

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
