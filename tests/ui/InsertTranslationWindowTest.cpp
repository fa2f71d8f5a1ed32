// Window tests of the editor's Insert Translation...: the real forms, offscreen,
// with scripted dialogs, on the sample workspace.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QtTest>

#include <cstring>
#include <memory>

#include "EditorWindowFixture.h"
#include "TestFiles.h"
#include "editor/window/EditorWindows.h"
#include "editor/window/VideoBox.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/editor/GameString.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/TableMap.h"
#include "varnel/editor/TextInsertion.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::editor;
using namespace varnel::editor::window;
using namespace Qt::StringLiterals;
using varnel::testing::L;
using varnel::testing::Q;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

namespace {

enum class Refusal {
  NoRom,
  NoTable,
  UnreadableTable,
  DataFileAsTable,
  NoBlock,
  CharacterWithoutByte
};

}  // namespace

class InsertTranslationWindowTest : public QObject, protected vt::EditorWindowFixture {
  Q_OBJECT

 private:
  QAction* Insert() const { return w_->myForm.findChild<QAction*>(u"InsertTranslation1"_s); }
  QListWidget* List() const { return w_->InsertForm.findChild<QListWidget*>(u"ListBox1"_s); }
  QProgressBar* Gauge() const { return w_->InsertForm.findChild<QProgressBar*>(u"CGauge1"_s); }
  QStringList Entries() const {
    QStringList out;
    for (int i = 0; i < List()->count(); ++i) out << List()->item(i)->text();
    return out;
  }

  // Types at the end of `text` in the text editor.
  void TypeAfter(const QString& text, const QString& typed) {
    QApplication::setActiveWindow(&w_->TxtForm);
    TypeInEditorAfter(text, typed);
  }
  // The plan the library makes for the text editor's script on the image as it is now.
  InsertPlan PlanNow(std::vector<uint8_t>& image) {
    std::string script;
    [&] { QVERIFY(!ScriptTextFromUtf16(w_->TxtForm.Text(), script)); }();
    const std::optional<TableMap> table = LoadTableMap(ws_ / "demo.tbl");
    [&] { QVERIFY(table); }();
    const auto rom = state_->rom.image();
    image.assign(rom.begin(), rom.end());
    return PlanInsertion(varnel::common::ImageView(image), state_->blocks[0], *table, script);
  }

 private slots:
  void init() {
    WriteDemoWithoutTable("insert-ui");
    StartWindows();
    QApplication::setActiveWindow(&w_->myForm);
  }
  void cleanup() {
    const DialogsLeft left = TearDownLeaving();
    QCOMPARE(left.unanswered, 0);
  }

  // Each refusal says why (or, without a ROM, does nothing, as "Insert Text
  // File into ROM" does) and changes nothing.
  void refusalsChangeNothing_data() {
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("message");
    QTest::newRow("no ROM") << Refusal::NoRom << QString();
    QTest::newRow("no table file") << Refusal::NoTable << u"Error: Must load a table file first!"_s;
    QTest::newRow("a table file that cannot be read")
        << Refusal::UnreadableTable
        << u"Error: The table file could not be read, so nothing was inserted: missing.tbl"_s;
    QTest::newRow("the data file chosen as the table")
        << Refusal::DataFileAsTable
        << u"Error: The file is not a table file, so nothing was inserted: demo-data.txt\n"
           u"line 17 holds the text block data file's directive \".BLOCK\": this is a data file, "
           u"not a table file; choose the table file (the one the data file names with "
           u".INSERTTABLE)"_s;
    QTest::newRow("no block selected")
        << Refusal::NoBlock
        << u"Error: No block is selected. Select the block to insert first; nothing was inserted."_s;
    QTest::newRow("a character without a byte")
        << Refusal::CharacterWithoutByte
        << u"Nothing was inserted: a script text holds one byte per character, and this character "
           u"has none: U+0100 at line 7, column 31."_s;
  }
  void refusalsChangeNothing() {
    QFETCH(Refusal, refusal);
    QFETCH(QString, message);
    switch (refusal) {
      case Refusal::NoRom:
        state_->tablePath = (ws_ / "demo.tbl").string();
        break;
      case Refusal::NoTable:
        OpenDemo();
        dialogs_->QueueCancel();  // the Load Table File dialog offered after the message
        break;
      case Refusal::UnreadableTable:
        OpenDemo();
        state_->tablePath = (ws_ / "missing.tbl").string();  // chosen, but not there
        break;
      case Refusal::DataFileAsTable:
        OpenDemo();
        state_->tablePath = (ws_ / "demo-data.txt").string();
        break;
      case Refusal::NoBlock:
        dialogs_->QueueOpen(Q(ws_ / "demo.smc"));
        dialogs_->QueueCancel();  // no data file, so no block list
        w_->myForm.findChild<QAction*>(u"OpenBinaryTextData1"_s)->trigger();
        QVERIFY(state_->rom.loaded());
        state_->tablePath = (ws_ / "demo.tbl").string();
        break;
      case Refusal::CharacterWithoutByte:
        OpenDemo();
        state_->tablePath = (ws_ / "demo.tbl").string();
        TypeAfter(u"Welcome to the town of Varnel!"_s, u"\u0100"_s);
        break;
    }
    const std::vector<uint8_t> before = state_->rom.file;
    const QImage picture = w_->myForm.Video()->presentedImage()->copy();
    dialogs_->ClearShown();

    Insert()->trigger();
    QCOMPARE(dialogs_->Messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(state_->rom.file == before);
    QVERIFY(!state_->rom.romModified);
    QVERIFY(!w_->InsertForm.isVisible());
    QCOMPARE(w_->InsertForm.windowTitle(), u"InsertForm"_s);
    QCOMPARE(List()->count(), 0);
    QCOMPARE(Picture(), picture);
  }

  // Without a table the message comes first, then the Load Table File dialog;
  // a table chosen there and the insertion goes on.
  void withoutATableItOffersTheTableDialog() {
    OpenDemo();
    dialogs_->QueueOpen(Q(ws_ / "demo.tbl"));
    dialogs_->ClearShown();
    Insert()->trigger();
    using Kind = varnel::ui::ScriptedDialogs::Kind;
    const auto& shown = dialogs_->shown();
    QVERIFY(shown.size() >= 2);
    QVERIFY(shown[0].kind == Kind::Message);
    QCOMPARE(shown[0].text, u"Error: Must load a table file first!"_s);
    QVERIFY(shown[1].kind == Kind::Open);
    QCOMPARE(shown[1].caption, u"Open TABLE File"_s);
    QCOMPARE(state_->tablePath, (ws_ / "demo.tbl").string());
    QVERIFY(w_->InsertForm.isVisible());
    QVERIFY(Entries().last().startsWith(u"Inserted "_s));
  }

  void aTranslationGoesIntoTheImage() {
    OpenDemo();
    state_->tablePath = (ws_ / "demo.tbl").string();
    // A raw glyph number above 0xFF: the string becomes kind 1 with one extension byte.
    TypeAfter(u"Welcome to the town of Varnel!"_s, u"[#1B1]"_s);
    const GameString old = ReadGameString(state_->rom.view(), state_->blocks[0], 0);
    std::vector<uint8_t> expected;
    const InsertPlan plan = PlanNow(expected);
    QVERIFY(plan.ok());
    QVERIFY(ApplyInsertion(expected, plan));
    const QImage before = Picture().copy();

    Insert()->trigger();
    QVERIFY(dialogs_->Messages().isEmpty());
    QVERIFY(state_->rom.romModified);
    // The image holds exactly what the library plans, and string 0 reads back
    // through its pointer as the table's codes.
    const auto image = state_->rom.image();
    QVERIFY(std::equal(image.begin(), image.end(), expected.begin(), expected.end()));
    const GameString s = ReadGameString(state_->rom.view(), state_->blocks[0], 0);
    QVERIFY(s.valid);
    QCOMPARE(s.kind, 1);
    std::vector<uint16_t> codes;
    for (char c : std::string("Welcome to the town of Varnel!")) codes.push_back(uint8_t(c));
    codes.push_back(0x1B1);
    QCOMPARE(std::vector<uint16_t>(s.codes.begin(), s.codes.begin() + s.count), codes);
    QVERIFY(s.offset != old.offset || s.length != old.length);

    // The insert window: one entry per string, then the summary; the gauge at the last string.
    QVERIFY(w_->InsertForm.isVisible());
    QCOMPARE(w_->InsertForm.windowTitle(), u"Insert Translation: Block C30000"_s);
    QStringList entries;
    for (const StringReport& r : plan.strings) entries << L(StringReportText(r));
    entries << L(InsertSummary(plan));
    QCOMPARE(Entries(), entries);
    QCOMPARE(plan.strings.size(), size_t{12});
    QCOMPARE(Gauge()->minimum(), 0);
    QCOMPARE(Gauge()->maximum(), 11);
    QCOMPARE(Gauge()->value(), 11);

    // The upper box shows the new string, as the render command draws it from
    // the inserted image and the same script.
    QVERIFY(Picture() != before);
    const fs::path rom = dir_->path() / "inserted.smc";
    vt::WriteFileBytes(rom, state_->rom.file);
    std::string bytes;
    QVERIFY(!ScriptTextFromUtf16(w_->TxtForm.Text(), bytes));
    const fs::path script = dir_->path() / "typed.txt";
    vt::WriteFileText(script, ScriptFileBytes(bytes));
    const fs::path out = dir_->path() / "out.rgb565";
    const vt::CmdRun run =
        vt::RunProgram(VARNEL2_EXE,
                       "render '" + rom.string() + "' '" + (ws_ / "demo-data.txt").string() +
                           "' 0 0 --script '" + script.string() + "' -o '" + out.string() + "'",
                       dir_->path());
    QCOMPARE(run.exitCode, 0);
    const vt::Bytes raw = vt::ReadFileBytes(out);
    QCOMPARE(raw.size(), size_t{320 * 256 * 2});
    for (int y = 0; y < 256; ++y) {
      QVERIFY2(std::memcmp(Picture().constScanLine(y), raw.data() + y * 640, 640) == 0,
               qPrintable(u"row "_s + QString::number(y)));
    }
    QCOMPARE(w_->myForm.findChild<QLabel*>(u"StatusBar1Panel0"_s)->text(),
             L(varnel::editor::OffsetStatusText(*state_)));

    // Inserting the same text again changes no byte (its strings keep their bytes).
    const std::vector<uint8_t> once = state_->rom.file;
    Insert()->trigger();
    QVERIFY(state_->rom.file == once);
    QCOMPARE(List()->count(), 13);
  }

  // After an insertion the selected string is shown as choosing it again shows
  // it: the upper box from its new place and from its first line, the lower box
  // from its section, the status bar, and the hex and kana windows from the new
  // bytes. The text editor's caret and view stay where they were.
  void theSelectedStringIsShownAgainAfterTheInsertion_data() {
    QTest::addColumn<int>("string");
    QTest::addColumn<bool>("intoItsSection");  // else after string 0's text
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("scrolled");  // both boxes scrolled before the insertion
    QTest::newRow("string 6, typed into its empty section")
        << 6 << true << u"You found the key!"_s << false;
    QTest::newRow("string 6 left empty, moved by string 0") << 6 << false << u"[#1B1]"_s << false;
    QTest::newRow("string 6, both boxes scrolled")
        << 6 << true << u"You found the key![NEWLINE]At last."_s << true;
    QTest::newRow("string 6 left empty, both boxes scrolled") << 6 << false << u"[#1B1]"_s << true;
    QTest::newRow("string 3, moved by string 0") << 3 << false << u"[#1B1]"_s << false;
    QTest::newRow("string 0, the one typed into") << 0 << true << u"[#1B1]"_s << false;
  }
  void theSelectedStringIsShownAgainAfterTheInsertion() {
    QFETCH(int, string);
    QFETCH(bool, intoItsSection);
    QFETCH(QString, typed);
    QFETCH(bool, scrolled);
    OpenDemo();
    state_->tablePath = (ws_ / "demo.tbl").string();
    if (!intoItsSection || string == 0) {
      TypeAfter(u"Welcome to the town of Varnel!"_s, typed);
    } else {
      // The section's empty line, below its heading.
      QTextCursor c = Memo()->document()->find(u".STRING "_s + QString::number(string));
      QVERIFY(!c.isNull());
      c.movePosition(QTextCursor::NextBlock);
      QApplication::setActiveWindow(&w_->TxtForm);
      Memo()->setTextCursor(c);
      Memo()->setFocus();
      QTest::keyClicks(Memo(), typed);
    }
    Activate(&w_->cmForm);
    ClickString(string);
    QCOMPARE(state_->currentString, uint32_t(string));
    if (scrolled) {
      Activate(&w_->myForm);
      QTest::keyClick(&w_->myForm, Qt::Key_Down, Qt::ShiftModifier);
      QTest::keyClick(&w_->myForm, Qt::Key_Down, Qt::ControlModifier);
      QTest::keyClick(&w_->myForm, Qt::Key_Down, Qt::ControlModifier);
      QCOMPARE(Panel(1), u"Line {Kana, Ascii}: 1, 2"_s);
    }
    const QTextCursor caret = Memo()->textCursor();
    const int firstLine = w_->TxtForm.FirstVisibleLine();

    Activate(&w_->myForm);
    Insert()->trigger();
    QVERIFY(dialogs_->Messages().isEmpty());
    QVERIFY(state_->rom.romModified);
    QVERIFY(Entries().last().startsWith(u"Inserted "_s));
    QCOMPARE(Memo()->textCursor().position(), caret.position());
    QCOMPARE(w_->TxtForm.FirstVisibleLine(), firstLine);
    const QImage inserted = Picture().copy();
    const QStringList panels{Panel(0), Panel(1)};
    const QString kana = w_->KanaForm.findChild<QPlainTextEdit*>(u"kanaEdit"_s)->toPlainText();
    const HexView hex = w_->HexForm.View();

    Activate(&w_->cmForm);
    ClickString(string);
    QCOMPARE(panels, (QStringList{Panel(0), Panel(1)}));
    QCOMPARE(kana, w_->KanaForm.findChild<QPlainTextEdit*>(u"kanaEdit"_s)->toPlainText());
    QCOMPARE(hex.pageStart, w_->HexForm.View().pageStart);
    QVERIFY(hex.page == w_->HexForm.View().page);
    for (int y = 0; y < inserted.height(); ++y) {
      QVERIFY2(std::memcmp(inserted.constScanLine(y), Picture().constScanLine(y),
                           static_cast<size_t>(inserted.bytesPerLine())) == 0,
               qPrintable(u"row "_s + QString::number(y)));
    }
  }

  void aTranslationWithAnErrorWritesNothing() {
    OpenDemo();
    state_->tablePath = (ws_ / "demo.tbl").string();
    TypeAfter(u"Welcome to the town of Varnel!"_s,
              u"\u00e9"_s);  // a byte the table has no text for
    std::vector<uint8_t> unused;
    const InsertPlan plan = PlanNow(unused);
    QCOMPARE(plan.errors.size(), size_t{1});
    const std::vector<uint8_t> before = state_->rom.file;
    const QImage picture = Picture().copy();

    Insert()->trigger();
    QVERIFY(dialogs_->Messages().isEmpty());
    QVERIFY(state_->rom.file == before);
    QVERIFY(!state_->rom.romModified);
    QCOMPARE(Picture(), picture);
    QVERIFY(w_->InsertForm.isVisible());
    const QStringList entries = Entries();
    QCOMPARE(entries.size(), 12 + 2);
    QCOMPARE(entries.at(0), u"string 0: refused"_s);
    const QString error = QString::fromLatin1(plan.errors[0].Describe());
    QVERIFY(error.startsWith(u"string 0, line 7, column 31: "_s));
    QCOMPARE(entries.at(12), error);
    QCOMPARE(entries.at(13), u"Nothing was inserted: 1 error."_s);
    QCOMPARE(Gauge()->value(), 11);
  }
};

QTEST_MAIN(InsertTranslationWindowTest)
#include "InsertTranslationWindowTest.moc"
