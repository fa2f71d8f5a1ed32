// Window tests of the translator's source text and translation tools: the
// Kana Text window's source text, the hex window's text columns.

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>
#include <string>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include "EditorWindowFixture.h"
#include "TestFiles.h"

#include "editor/window/EditorWindows.h"
#include "editor/window/FindStringsWindow.h"
#include "editor/window/ListDataWindow.h"
#include "varnel/demo/DemoRom.h"

using namespace varnel::editor;
using namespace varnel::editor::window;
using namespace Qt::StringLiterals;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

// Drives the editor's windows over a freshly written demo workspace and compares what they show
// with fixed texts or with the command line program's own output. The fixture supplies the
// windows, the scripted dialogs and the scratch folder; init() builds them anew for each test and
// cleanup() takes them down. The demo is not opened in init(), so each test calls OpenDemo()
// itself, after any change it makes to the files on disk.
class TranslationWindowTest : public QObject, protected vt::EditorWindowFixture {
  Q_OBJECT

 private:
  QPlainTextEdit* KanaEdit() const {
    return w_->KanaForm.findChild<QPlainTextEdit*>(u"kanaEdit"_s);
  }
  QString SourceByProgram(int string) const {
    // The expected text comes from running the program on the same two files, so the window is
    // held to what the command prints.
    const vt::CmdRun run =
        vt::RunProgram(VARNEL2_EXE,
                       "source '" + (ws_ / "demo.smc").string() + "' '" +
                           (ws_ / "demo-data.txt").string() + "' 0 " + std::to_string(string),
                       dir_->path());
    // A failed run gives a text such as "exit 2", so the caller's comparison fails and shows the
    // code.
    if (run.exitCode != 0) return u"exit "_s + QString::number(run.exitCode);
    QString line = QString::fromStdString(run.out).trimmed();
    // Keeps what follows the first tab. Without a tab indexOf gives -1, and mid(0) returns the
    // whole line.
    return line.mid(line.indexOf(QLatin1Char('\t')) + 1);
  }

 private slots:
  void init() {
    MakeScratch("translation-ui");
    QVERIFY(varnel::demo::WriteDemoWorkspace(ws_).ok);
    StartWindows();
    Activate(&w_->myForm);
  }
  void cleanup() {
    // Qt Test runs this after a failed test too. A dialog left unanswered fails the test even if
    // its own checks passed.
    const DialogsLeft left = TearDownLeaving();
    QCOMPARE(left.unanswered, 0);
  }

  void theKanaWindowShowsTheSourceTextOfEachSelection() {
    OpenDemo();
    // The literal pins string 0 independently of the program; the later strings are compared with
    // the program's output alone.
    QCOMPARE(KanaEdit()->toPlainText(), u"ﾖｳｺｿ ｳﾞｧﾙﾈﾙﾉ ﾑﾗﾍ!"_s);
    QCOMPARE(KanaEdit()->toPlainText(), SourceByProgram(0));
    QVERIFY(KanaEdit()->isReadOnly());
    QVERIFY(KanaEdit()->textInteractionFlags() & Qt::TextSelectableByMouse);
    ClickString(11);
    QCOMPARE(KanaEdit()->toPlainText(), SourceByProgram(11));
    QCOMPARE(w_->KanaForm.windowTitle(), u"Kana Text: String #11"_s);

    // Typing in the editor re-selects the string but leaves the window alone
    // (typed in the string shown: the caret entering another string's section
    // shows that string's text).
    ClickString(1);
    QCOMPARE(KanaEdit()->toPlainText(), SourceByProgram(1));
    // The marker makes a refill visible: string 1's own text written again would look the same as
    // a window left alone.
    KanaEdit()->setPlainText(u"marker"_s);
    Activate(&w_->TxtForm);
    TypeInEditorAfter(u"Hello. How are you"_s, u"!"_s);
    QCOMPARE(KanaEdit()->toPlainText(), u"marker"_s);
    Activate(&w_->myForm);
    // String 1 is still the selected one, yet clicking it again has to replace the marker.
    ClickString(1);
    QCOMPARE(KanaEdit()->toPlainText(), SourceByProgram(1));
  }

  // File > Export Translation... and Import Translation... over the same
  // functions as the commands, with the summary; the editor shows the result.
  void exportAndImportThroughTheMenu() {
    OpenDemo();
    // Unsaved edits stop the import.
    Activate(&w_->TxtForm);
    TypeInEditorAfter(u"Welcome to the town"_s, u"!"_s);
    Activate(&w_->myForm);
    Action("ImportTranslation1")->trigger();
    QVERIFY(dialogs_->Messages().last().startsWith(u"The text editor has unsaved changes"_s));
    // Saving clears the unsaved state that stopped the import above, so the second import can go
    // ahead.
    Action("SaveTextFile1")->trigger();

    const fs::path po = dir_->path() / "t.po";
    dialogs_->QueueSave(vt::Q(po));
    Action("ExportTranslation1")->trigger();
    QCOMPARE(dialogs_->Messages().last(),
             u"19 strings (11 translated, from the saved script files) were exported to t.po."_s);
    std::string text = vt::ReadFileText(po);
    const std::string old = "msgstr \"Hello. How are you doing?\"";
    // Checked before the replace, since std::string::replace throws when given npos as its
    // position.
    QVERIFY(text.find(old) != std::string::npos);
    text.replace(text.find(old), old.size(), "msgstr \"Hi there.\"");
    vt::WriteFileText(po, text);
    // Selects the string about to change, so that the check for selection 1 below shows the import
    // kept it.
    ClickString(1);

    dialogs_->QueueOpen(vt::Q(po));
    Action("ImportTranslation1")->trigger();
    QCOMPARE(dialogs_->Messages().last(), u"1 strings changed in 1 files."_s);
    // The line breaks on both sides require the new text to be a whole line, with nothing of the
    // old one left around it.
    QVERIFY(Memo()->toPlainText().contains(u"\nHi there.\n"_s));
    QVERIFY(!Memo()->toPlainText().contains(u"How are you doing"_s));
    QCOMPARE(w_->cmForm.SelectedString(), 1);
    QVERIFY(!w_->TxtForm.Modified());
  }

  // Find in Strings over source and translation, plain or regular expression;
  // a double click selects; Next Untranslated String and Go to String.
  void findNextUntranslatedAndGoTo() {
    OpenDemo();
    Action("FindInStrings1")->trigger();
    auto* form = w_->myForm.findChild<FindStringsWindow*>(u"FindStringsForm"_s);
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), u"Find in Strings"_s);
    // The odd capitals show that a plain search ignores case: "how ARE" finds "How are".
    form->findChild<QLineEdit*>(u"FindPattern"_s)->setText(u"how ARE"_s);
    form->findChild<QPushButton*>(u"FindButton"_s)->click();
    QListWidget* list = form->List();
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), u"string 1: Hello. How are you doing?"_s);
    // The source text is searched too.
    form->findChild<QLineEdit*>(u"FindPattern"_s)->setText(u"ﾐﾂｹﾀ"_s);
    form->findChild<QPushButton*>(u"FindButton"_s)->click();
    QCOMPARE(list->count(), 2);
    QVERIFY(list->item(0)->text().startsWith(u"string 5: ｶ"_s));
    // Emitting the signal runs the window's handler without needing the item's place on screen for
    // a mouse event.
    emit list->itemDoubleClicked(list->item(1));
    QCOMPARE(w_->cmForm.SelectedString(), 6);
    // A regular expression, and one that is not.
    form->findChild<QCheckBox*>(u"FindRegex"_s)->setChecked(true);
    form->findChild<QLineEdit*>(u"FindPattern"_s)->setText(u"^(Hello|Farewell)"_s);
    form->findChild<QPushButton*>(u"FindButton"_s)->click();
    QCOMPARE(list->count(), 1);
    // The open bracket and group are never closed; the error appears as the first list item, not
    // in a dialog.
    form->findChild<QLineEdit*>(u"FindPattern"_s)->setText(u"(["_s);
    form->findChild<QPushButton*>(u"FindButton"_s)->click();
    QVERIFY(list->item(0)->text().startsWith(u"Not a regular expression"_s));

    // String 6 is the demo's one untranslated string; from it the search wraps round.
    ClickString(0);
    Action("NextUntranslated1")->trigger();
    QCOMPARE(w_->cmForm.SelectedString(), 6);
    QCOMPARE(w_->KanaForm.windowTitle(), u"Kana Text: String #6"_s);
    // Starting from 6, the search passes the end and comes back to 6 itself.
    Action("NextUntranslated1")->trigger();
    QCOMPARE(w_->cmForm.SelectedString(), 6);

    Action("GoToString1")->trigger();
    auto* number = form->findChild<QSpinBox*>(u"GoToNumber"_s);
    // Numbers start at 0, so the highest one is 11.
    QCOMPARE(number->maximum(), 11);
    number->setValue(9);
    form->findChild<QPushButton*>(u"GoToButton"_s)->click();
    QCOMPARE(w_->cmForm.SelectedString(), 9);
    QCOMPARE(Action("FindInStrings1")->shortcut(), QKeySequence(u"Ctrl+Shift+F"_s));
  }

  void aDataFileWithoutATableSaysSo() {
    std::string data = vt::ReadFileText(ws_ / "demo-data.txt");
    // Erases from ".TABLE" to the end of the file. This has to precede OpenDemo(), which reads the
    // file.
    data.erase(data.find(".TABLE"));
    vt::WriteFileText(ws_ / "demo-data.txt", data);
    OpenDemo();
    QVERIFY(KanaEdit()->toPlainText().startsWith(u"The data file has no character table"_s));
    QCOMPARE(w_->KanaForm.windowTitle(), u"Kana Text: String #0"_s);
  }
};

QTEST_MAIN(TranslationWindowTest)
#include "TranslationWindowTest.moc"
