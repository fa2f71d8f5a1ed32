// Window tests of the translator's source text and translation tools: the
// Kana Text window's source text, the hex window's text columns.

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>
#include <string>

#include "EditorWindowFixture.h"
#include "TestFiles.h"
#include "editor/window/EditorWindows.h"
#include "varnel/demo/DemoRom.h"

using namespace varnel::editor;
using namespace varnel::editor::window;
using namespace Qt::StringLiterals;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

class TranslationWindowTest : public QObject, protected vt::EditorWindowFixture {
  Q_OBJECT

 private:
  QPlainTextEdit* KanaEdit() const {
    return w_->KanaForm.findChild<QPlainTextEdit*>(u"kanaEdit"_s);
  }
  QString SourceByProgram(int string) const {
    const vt::CmdRun run =
        vt::RunProgram(VARNEL2_EXE,
                       "source '" + (ws_ / "demo.smc").string() + "' '" +
                           (ws_ / "demo-data.txt").string() + "' 0 " + std::to_string(string),
                       dir_->path());
    if (run.exitCode != 0) return u"exit "_s + QString::number(run.exitCode);
    QString line = QString::fromStdString(run.out).trimmed();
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
    QCOMPARE(dialogs_->unanswered(), 0);
    TearDown();
  }

  void theKanaWindowShowsTheSourceTextOfEachSelection() {
    OpenDemo();
    QCOMPARE(KanaEdit()->toPlainText(), u"ﾖｳｺｿ ｳﾞｧﾙﾈﾙﾉ ﾑﾗﾍ!"_s);
    QCOMPARE(KanaEdit()->toPlainText(), SourceByProgram(0));
    QVERIFY(KanaEdit()->isReadOnly());
    QVERIFY(KanaEdit()->textInteractionFlags() & Qt::TextSelectableByMouse);
    ClickString(11);
    QCOMPARE(KanaEdit()->toPlainText(), SourceByProgram(11));
    QCOMPARE(w_->KanaForm.windowTitle(), u"Kana Text: String #11"_s);

    // Typing in the editor re-selects the string but leaves the window alone.
    KanaEdit()->setPlainText(u"marker"_s);
    Activate(&w_->TxtForm);
    TypeInEditorAfter(u"Hello. How are you"_s, u"!"_s);
    QCOMPARE(KanaEdit()->toPlainText(), u"marker"_s);
    Activate(&w_->myForm);
    ClickString(1);
    QCOMPARE(KanaEdit()->toPlainText(), SourceByProgram(1));
  }

  void aDataFileWithoutATableSaysSo() {
    std::string data = vt::ReadFileText(ws_ / "demo-data.txt");
    data.erase(data.find(".TABLE"));
    vt::WriteFileText(ws_ / "demo-data.txt", data);
    OpenDemo();
    QVERIFY(KanaEdit()->toPlainText().startsWith(u"The data file has no character table"_s));
    QCOMPARE(w_->KanaForm.windowTitle(), u"Kana Text: String #0"_s);
  }
};

QTEST_MAIN(TranslationWindowTest)
#include "TranslationWindowTest.moc"
