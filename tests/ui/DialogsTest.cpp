// The Dialogs seam: the filter conversion and the scripted dialogs.

#include <QtTest>

#include "varnel/ui/ScriptedDialogs.h"

using varnel::ui::OpenFileSettings;
using varnel::ui::SaveFileSettings;
using varnel::ui::ScriptedDialogs;
using varnel::ui::ToQtFilter;

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void filterConversion_data() {
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("qt");
    QTest::newRow("snes") << "Snes file | *.smc"
                          << "Snes file (*.smc)";
    QTest::newRow("two patterns") << "SNES ROM | *.s*c; *.fig;"
                                  << "SNES ROM (*.s*c *.fig)";
    QTest::newRow("named in the text") << "IPS files (*.ips)|*.ips"
                                       << "IPS files (*.ips)";
    QTest::newRow("all files") << "All Files | *.*"
                               << "All Files (*)";
    QTest::newRow("two entries") << "Table files (*.tbl)|*.tbl|All Files | *.*"
                                 << "Table files (*.tbl);;All Files (*)";
    QTest::newRow("other parentheses") << "Text (plain)|*.txt"
                                       << "Text (plain) (*.txt)";
    QTest::newRow("no patterns") << "Anything |"
                                 << "Anything (*)";
    QTest::newRow("patterns alone") << "*.dat"
                                    << "*.dat";
    QTest::newRow("empty") << ""
                           << "";
  }
  void filterConversion() {
    QFETCH(QString, ours);
    QFETCH(QString, qt);
    QCOMPARE(ToQtFilter(ours), qt);
  }

  void scriptedAnswersAndRecords() {
    ScriptedDialogs dialogs;
    dialogs.QueueOpen(QStringList{"/a/one.smc", "/a/two.smc"});
    dialogs.QueueCancel();
    dialogs.QueueSave("/a/out.txt");
    dialogs.QueueAnswer(true);

    OpenFileSettings open{"Open ROM File", "Snes file | *.smc", "/a", "", false};
    // One file unless multiple selection is on; the settings keep the choice.
    QCOMPARE(dialogs.OpenFiles(nullptr, open), QStringList{"/a/one.smc"});
    QCOMPARE(open.fileName, QStringLiteral("/a/one.smc"));
    QCOMPARE(dialogs.OpenFile(nullptr, open), QString());
    QCOMPARE(open.fileName, QStringLiteral("/a/one.smc"));  // a cancel changes nothing

    SaveFileSettings save{"Save", "Text | *.txt", "/a", "", "txt"};
    QCOMPARE(dialogs.SaveFile(nullptr, save), QStringLiteral("/a/out.txt"));
    QVERIFY(dialogs.Question(nullptr, "Save it?", "Modified..."));
    dialogs.Message(nullptr, "done");
    dialogs.Stop(nullptr, "broken", "Varnel2Comp");
    QVERIFY(dialogs.QueuesEmpty());
    QCOMPARE(dialogs.unanswered(), 0);
    QVERIFY(!dialogs.Question(nullptr, "Again?", "Modified..."));  // nothing queued: No
    QCOMPARE(dialogs.unanswered(), 1);

    const auto& shown = dialogs.shown();
    QCOMPARE(shown.size(), size_t{7});
    QCOMPARE(shown[0].kind, ScriptedDialogs::Kind::Open);
    QCOMPARE(shown[0].caption, QStringLiteral("Open ROM File"));
    QCOMPARE(shown[0].open.initialDir, QStringLiteral("/a"));
    QCOMPARE(shown[1].open.fileName, QStringLiteral("/a/one.smc"));
    QCOMPARE(shown[2].save.defaultSuffix, QStringLiteral("txt"));
    QCOMPARE(shown[3].text, QStringLiteral("Save it?"));
    QCOMPARE(shown[3].caption, QStringLiteral("Modified..."));
    QCOMPARE(dialogs.Messages(), QStringList{"done"});
    QCOMPARE(dialogs.Texts(ScriptedDialogs::Kind::Stop), QStringList{"broken"});
    QCOMPARE(shown[5].caption, QStringLiteral("Varnel2Comp"));
  }
};

QTEST_GUILESS_MAIN(DialogsTest)
#include "DialogsTest.moc"
