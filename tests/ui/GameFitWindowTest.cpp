// Window tests of what the game will show once a table file is loaded: the
// string list's marks, the Script Check window, the codes panel and Insert
// Translation all measure a string as insertion takes it and the game's box
// draws it, and `varnel2 check --table` and `insert --dry-run` agree with them.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EditorWindowFixture.h"
#include "TestFiles.h"
#include "editor/window/CheckWindow.h"
#include "editor/window/EditorWindows.h"
#include "editor/window/ListModels.h"
#include "editor/window/Workflow.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/editor/TableMap.h"
#include "varnel/render/GameFit.h"
#include "varnel/render/StringMarks.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::editor;
using namespace varnel::editor::window;
using namespace Qt::StringLiterals;
using varnel::render::StringMark;
using varnel::testing::L;
using varnel::testing::Q;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

Q_DECLARE_METATYPE(StringMark)

namespace {

constexpr int kStrings = 12;  // block 0 of the sample

// Block 0's script with the given text for each string ("\r\n" inside a text
// makes two lines); a string given no text keeps an empty section.
std::string Block0Script(const std::vector<std::string>& texts) {
  std::string script = "// Do not erase these: \r\n// .STRING #\r\n// .ENDS\r\n\r\n\r\n";
  for (int n = 0; n < kStrings; ++n) {
    const std::string text = n < static_cast<int>(texts.size()) ? texts[n] : std::string();
    script += ".STRING " + std::to_string(n) + "\r\n" + text + "\r\n\r\n.ENDS\r\n\r\n\r\n";
  }
  return script;
}

// The new translator's first week: a line break written as two lines, 33
// codes, and a word saved by a UTF-8 editor; the rest fits.
std::vector<std::string> ScenarioTexts() {
  return {"Welcome to the town of Varnel!",
          "Hello there[NEWLINE]\r\nsecond line",
          "Alto: See you again, [PLAYER]!",
          std::string(33, 'A'),
          "Caf\xC3\xA9",
          "You found the key!",
          "",
          "On to the castle!",
          "Next is the forest[NEWLINE]to the north.",
          "The Sword of Varnel",
          "Stay at the inn?",
          "Farewell."};
}

// A random section: table texts, characters without a code, preview tags,
// raw glyph numbers, sometimes a second line, sometimes too many codes.
std::string RandomText(std::mt19937& rng) {
  static const char* const kPieces[] = {"A",        "b",      "Hello",    " ",      "[NEWLINE]",
                                        "[PLAYER]", "[#41]",  "[#7FF]",   "~",      "\xE9",
                                        "[$41]",    "[#xyz]", "\xC3\xA9", "ABCDEF", "[Newline]"};
  std::uniform_int_distribution<int> pieces(0, 14);
  std::uniform_int_distribution<int> length(0, 14);
  std::string text;
  const int n = length(rng);
  for (int i = 0; i < n; ++i) text += kPieces[pieces(rng)];
  if (std::uniform_int_distribution<int>(0, 5)(rng) == 0) text += "\r\nmore";
  return text;
}

}  // namespace

class GameFitWindowTest : public QObject, protected vt::EditorWindowFixture {
  Q_OBJECT

 private:
  StringMark Mark(int row) const {
    const QModelIndex index = List("pList")->model()->index(row, 0);
    return static_cast<StringMark>(index.data(StringListModel::kMarkRole).toInt());
  }
  QLabel* CodesPanel() const { return w_->TxtForm.findChild<QLabel*>(u"StatusBar1Codes"_s); }
  void LoadTable() {
    dialogs_->QueueOpen(Q(ws_ / "demo.tbl"));
    Action("LoadTableFile1")->trigger();
    QCOMPARE(state_->tablePath, (ws_ / "demo.tbl").string());
  }
  // The Script Check window's lines.
  QStringList CheckLines() {
    Action("CheckScript1")->trigger();
    QListWidget* list = w_->workflow->CheckForm().List();
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }
  // The library's fit of the text editor's script, string by string.
  std::vector<SectionCodes> LibraryFits() {
    std::string bytes;
    [&] { QVERIFY(!ScriptTextFromUtf16(w_->TxtForm.Text(), bytes)); }();
    const TableMap table = *LoadTableMap(ws_ / "demo.tbl");
    const varnel::render::GameBox box(*state_);
    return varnel::render::FitScriptThroughTable(box, table, bytes, kStrings);
  }
  QString Codes(const SectionCodes& f) const {
    return QStringLiteral("codes %1/32").arg(f.codeCount);
  }
  vt::CmdRun Cli(const std::string& command, const std::string& rest) {
    return vt::RunProgram(VARNEL2_EXE,
                          command + " '" + (ws_ / "demo.smc").string() + "' '" +
                              (ws_ / "demo-data.txt").string() + "' " + rest,
                          dir_->path());
  }
  std::string TableArg() const { return "'" + (ws_ / "demo.tbl").string() + "'"; }
  std::string ScriptArg() const { return "'" + Script(0x030000).string() + "'"; }

 private slots:
  void init() {
    WriteDemoWithoutTable("game-fit-ui");
    StartWindows();
    QApplication::setActiveWindow(&w_->myForm);
  }
  void cleanup() {
    const DialogsLeft left = TearDownLeaving();
    QCOMPARE(left.unanswered, 0);
  }

  // Each fault is flagged by the marks, Script Check, check --table and the
  // codes panel before Insert Translation refuses the block; mended, the block
  // that check --table passes goes in whole.
  void theNewUsersScenarioIsFoundBeforeInsertion() {
    vt::WriteFileText(Script(0x030000), Block0Script(ScenarioTexts()));
    OpenDemo();
    // Without a table the panel is not there and the check says what it measured.
    QVERIFY(!CodesPanel()->isVisible());
    CheckLines();
    QVERIFY(w_->workflow->CheckForm()
                .findChild<QLabel*>(u"CheckSummary"_s)
                ->text()
                .section(u'\n', 0, 0)
                .endsWith(u"Measured in the editor's lower box; load a table file to measure the "
                          u"game's box."_s));

    LoadTable();
    QCOMPARE(Mark(0), StringMark::Fits);
    QCOMPARE(Mark(1), StringMark::DoesNotFit);  // two lines
    QCOMPARE(Mark(3), StringMark::DoesNotFit);  // 33 codes
    // A UTF-8 file is read as UTF-8, so the "é" of "Café" is one character the
    // table has no code for: refused like any other.
    QCOMPARE(Mark(4), StringMark::DoesNotFit);
    QCOMPARE(Mark(6), StringMark::Untranslated);

    const QStringList lines = CheckLines();
    QCOMPARE(lines.filter(u"String# 1 "_s).join(u'\n'),
             u"String# 1     string 1, line 14: the section has 2 text lines; a game string is one "
             u"line (the game wraps by itself)"_s);
    QCOMPARE(lines.filter(u"String# 3 "_s).join(u'\n'),
             u"String# 3     string 3, line 26: 33 codes; a game string holds at most 32"_s);
    QVERIFY2(lines.filter(u"String# 4 "_s)
                 .join(u'\n')
                 .contains(u"column 4: byte E9 has no code in the table"_s),
             qPrintable(lines.filter(u"String# 4 "_s).join(u'\n')));
    QVERIFY(w_->workflow->CheckForm()
                .findChild<QLabel*>(u"CheckSummary"_s)
                ->text()
                .section(u'\n', 0, 0)
                .endsWith(u"Measured in the game's box through demo.tbl."_s));

    // The codes panel of the selected string, red when it cannot go in.
    const std::vector<SectionCodes> fits = LibraryFits();
    ClickString(0);
    QVERIFY(CodesPanel()->isVisible());
    QCOMPARE(CodesPanel()->text(), Codes(fits[0]));
    QVERIFY(!CodesPanel()->styleSheet().contains(u"red"_s));
    ClickString(3);
    QCOMPARE(CodesPanel()->text(), u"codes 33/32 | 33 codes; a game string holds at most 32"_s);
    QVERIFY(CodesPanel()->styleSheet().contains(u"red"_s));
    ClickString(1);
    QCOMPARE(CodesPanel()->text(), Codes(fits[1]) +
                                       u" | the section has 2 text lines; a game "
                                       u"string is one line (the game wraps by "
                                       u"itself)"_s);
    ClickString(4);
    QVERIFY2(CodesPanel()->text().contains(u"\"\u00e9\" has no code in the table"_s),
             qPrintable(CodesPanel()->text()));
    // The described panels keep their texts.
    QVERIFY(Panel(0).startsWith(u"Offset: "_s));

    // A character without a code, typed: named as the editor shows it, per keystroke.
    ClickString(0);
    QApplication::setActiveWindow(&w_->TxtForm);
    TypeInEditorAfter(u"Welcome"_s, u"\u00e9"_s);
    QCOMPARE(CodesPanel()->text(), Codes(fits[0]) + u" | \"\u00e9\" has no code in the table"_s);
    QCOMPARE(Mark(0), StringMark::DoesNotFit);
    Memo()->undo();
    QCOMPARE(CodesPanel()->text(), Codes(fits[0]));

    // The command line says the same of the file.
    vt::CmdRun run = Cli("check", "--table " + TableArg());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.find("block 0 string 1, line 14: the section has 2 text lines") !=
                 std::string::npos,
             run.out.c_str());
    QVERIFY(run.out.find("block 0 string 3, line 26: 33 codes") != std::string::npos);
    QVERIFY2(run.out.find("block 0 string 4, line 32") != std::string::npos &&
                 run.out.find("has no code") != std::string::npos,
             run.out.c_str());

    // Insert Translation refuses the block and writes nothing.
    const std::vector<uint8_t> before = state_->rom.file;
    QApplication::setActiveWindow(&w_->myForm);
    w_->myForm.findChild<QAction*>(u"InsertTranslation1"_s)->trigger();
    QCOMPARE(state_->rom.file, before);
    QListWidget* entries = w_->InsertForm.findChild<QListWidget*>(u"ListBox1"_s);
    QCOMPARE(entries->item(entries->count() - 1)->text(), u"Nothing was inserted: 3 errors."_s);

    // Mended as check --table asks, the block goes in whole.
    std::vector<std::string> mended = ScenarioTexts();
    mended[1] = "Hello there[NEWLINE]second line";
    mended[3] = std::string(32, 'A');
    mended[4] = "Cafe";
    vt::WriteFileText(Script(0x030000), Block0Script(mended));
    run = Cli("check", "--table " + TableArg());
    QCOMPARE(run.exitCode, 0);
    OpenDemo();
    LoadTable();
    for (int n = 0; n < kStrings; ++n) QVERIFY(Mark(n) != StringMark::DoesNotFit);
    w_->myForm.findChild<QAction*>(u"InsertTranslation1"_s)->trigger();
    QVERIFY(state_->rom.file != before);
    QVERIFY2(entries->item(entries->count() - 1)->text().startsWith(u"Inserted 11 of 12"_s),
             qPrintable(entries->item(entries->count() - 1)->text()));
  }

  // Script Check's list, in the lower box and through the table: an entry is
  // red exactly when its finding makes the string fail (an overflow, an
  // unknown code, a code insertion refuses); sections still to translate and
  // advice such as a UTF-8 character the table takes byte by byte are not.
  void checkEntriesAreRedExactlyWhenTheStringFails() {
    enum Entry { None, Red, Plain };
    struct Case {
      const char* text;
      Entry lowerBox, table;
    } const cases[] = {
        {"Welcome", None, None},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", Red, Red},
        {"A\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG", Red, Red},  // seven lines
        {"Hello [PLAYR]", Red, None},   // through the table the brackets are characters
        {"Caf\xC3\xA9", Plain, Plain},  // the file is Latin-1 (string 5): two bytes
        {"\xE9t\xE9", None, Red},       // no code in the table
        {"", Plain, Plain},             // empty section
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) texts.push_back(c.text);
    std::string script = Block0Script(texts);
    // String 11 without a section.
    script.erase(script.find(".STRING 11"));
    vt::WriteFileText(Script(0x030000), script);
    OpenDemo();
    const auto check = [&](bool throughTable) {
      Action("CheckScript1")->trigger();
      QListWidget* list = w_->workflow->CheckForm().List();
      std::vector<Entry> seen(kStrings, None);
      for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        const QString text = item->text();
        if (!text.startsWith(u"String# "_s)) continue;  // the table's own lines
        const int n = text.mid(8, 5).trimmed().toInt();
        const QBrush ink = item->foreground();
        const bool red = ink.style() != Qt::NoBrush && ink.color() == QColor(0xC0, 0x10, 0x10);
        QVERIFY2(red || ink.style() == Qt::NoBrush, qPrintable(text));
        // Past the table: empty sections, and string 11 with none.
        const Entry expected =
            n < int(std::size(cases)) ? (throughTable ? cases[n].table : cases[n].lowerBox) : Plain;
        QVERIFY2(expected == (red ? Red : Plain), qPrintable(text));
        QVERIFY2(seen[size_t(n)] == None || seen[size_t(n)] == (red ? Red : Plain),
                 qPrintable(text));
        seen[size_t(n)] = red ? Red : Plain;
      }
      for (int n = 0; n < int(std::size(cases)); ++n) {
        QCOMPARE(seen[size_t(n)], throughTable ? cases[n].table : cases[n].lowerBox);
      }
      for (int n = int(std::size(cases)); n < kStrings; ++n) QCOMPARE(seen[size_t(n)], Plain);
    };
    check(false);
    LoadTable();
    check(true);
  }

  // The upper box shows the section being typed as it will go in: the same
  // pixels as `varnel2 render --script --table`, per keystroke; without a
  // table the item asks for one first; off, the stored string again.
  void theGameFontPreviewIsWhatRenderWithTheTableDraws() {
    OpenDemo();
    QAction* item = Action("PreviewGameFont1");
    QVERIFY(item->isCheckable() && !item->isChecked());
    QCOMPARE(item->text(), u"Preview Translation in &Game Font"_s);
    const QImage stored = Picture().copy();

    // No table: the Load Table File dialog; cancelled, the item stays off.
    dialogs_->QueueCancel();
    item->trigger();
    QVERIFY(!item->isChecked());
    QCOMPARE(Picture(), stored);
    // Chosen there: the item is on.
    dialogs_->QueueOpen(Q(ws_ / "demo.tbl"));
    item->trigger();
    QVERIFY(item->isChecked());
    QCOMPARE(state_->tablePath, (ws_ / "demo.tbl").string());

    ClickString(0);
    QApplication::setActiveWindow(&w_->TxtForm);
    TypeInEditorAfter(u"Welcome"_s, u" A"_s);  // 32 codes
    const QImage typed = Picture().copy();
    QVERIFY(typed != stored);
    // What the command draws for the saved text.
    Action("SaveTextFile1")->trigger();
    const fs::path out = dir_->path() / "out.rgb565";
    const vt::CmdRun run = Cli("render", "0 0 --script " + ScriptArg() + " --table " + TableArg() +
                                             " -o '" + out.string() + "'");
    QVERIFY2(run.exitCode == 0, run.err.c_str());
    const vt::Bytes raw = vt::ReadFileBytes(out);
    QCOMPARE(raw.size(), size_t{320 * 256 * 2});
    for (int y = 0; y < 256; ++y) {
      QVERIFY2(std::memcmp(typed.constScanLine(y), raw.data() + y * 640, 640) == 0,
               qPrintable(u"row "_s + QString::number(y)));
    }
    // Each keystroke redraws it.
    QTest::keyClick(Memo(), Qt::Key_Backspace);
    QVERIFY(Picture() != typed);

    // Off: the upper box shows the stored string again, the lower box as before.
    item->trigger();
    QVERIFY(!item->isChecked());
    const QImage off = Picture().copy();
    for (int y = 0; y < 128; ++y) {
      QVERIFY(std::memcmp(off.constScanLine(y), stored.constScanLine(y), 640) == 0);
    }
  }

  // The caret entering another string's section selects that string and shows
  // it; the caret, its selection and the view stay; the item turns it off.
  void thePreviewFollowsTheCaret() {
    OpenDemo();
    QVERIFY(Action("FollowCaret1")->isChecked());
    ClickString(6);
    QApplication::setActiveWindow(&w_->TxtForm);
    Memo()->setFocus();
    const auto selected = [this] { return w_->cmForm.SelectedString(); };
    // A click (a caret put) into section 11 and a selection made there.
    QTextCursor c = Memo()->document()->find(u".STRING 11"_s);
    QVERIFY(!c.isNull());
    c.movePosition(QTextCursor::NextBlock);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // The line in view first, so that putting the caret there scrolls nothing.
    QScrollBar* v = Memo()->verticalScrollBar();
    v->setValue(std::min(c.blockNumber() - 1, v->maximum()));
    const int scroll = v->value();
    Memo()->setTextCursor(c);
    QCOMPARE(selected(), 11);
    QCOMPARE(w_->KanaForm.windowTitle(), u"Kana Text: String #11"_s);
    QCOMPARE(Memo()->textCursor().selectedText(), u"Yes"_s);
    QCOMPARE(Memo()->textCursor().position(), c.position());
    QCOMPARE(Memo()->verticalScrollBar()->value(), scroll);
    // Typing there keeps string 11 and the caret where it is typed.
    QTest::keyClicks(Memo(), u"Bye"_s);
    QCOMPARE(selected(), 11);
    QCOMPARE(Memo()->textCursor().block().text(), u"Bye"_s);
    // Arrow keys: up through the blank lines after section 10 (outside every
    // section: nothing changes) into section 10.
    for (int i = 0; i < 4; ++i) QTest::keyClick(Memo(), Qt::Key_Up);
    QCOMPARE(selected(), 11);
    for (int i = 0; i < 2; ++i) QTest::keyClick(Memo(), Qt::Key_Up);
    QCOMPARE(selected(), 10);
    // The kana and hex windows show string 10's bytes, as choosing it shows them.
    const auto kanaText = [this] {
      return w_->KanaForm.findChild<QPlainTextEdit*>(u"kanaEdit"_s)->toPlainText();
    };
    const QString followedKana = kanaText();
    const HexView followedHex = w_->HexForm.View();
    ClickString(10);
    QCOMPARE(followedKana, kanaText());
    QCOMPARE(followedHex.pageStart, w_->HexForm.View().pageStart);
    QVERIFY(followedHex.page == w_->HexForm.View().page);
    // Off: the selection stays.
    Action("FollowCaret1")->trigger();
    Memo()->setTextCursor(Memo()->document()->find(u"Welcome"_s));
    QCOMPARE(selected(), 10);
  }

  // Selecting a string shows its heading with the caret on it, however the
  // view was scrolled: the heading at the top where the text allows, near the
  // end as high as the last line lets it, and never left out of view sideways
  // (the translator would type into a heading they cannot see). Typing still
  // scrolls nothing.
  void selectingAStringShowsItsHeading() {
    OpenDemo();
    std::vector<std::string> texts = ScenarioTexts();
    texts[10] = "Rest" + std::string(200, '.');  // wider than the window
    texts[5].clear();
    for (int i = 1; i <= 30; ++i) texts[5] += "line " + std::to_string(i) + (i < 30 ? "\r\n" : "");
    vt::WriteFileText(Script(0x030000), Block0Script(texts));
    ClickBlock(1);
    ClickBlock(0);  // reads the file again
    QPlainTextEdit* memo = Memo();
    QScrollBar* v = memo->verticalScrollBar();
    QScrollBar* h = memo->horizontalScrollBar();
    const auto heading = [memo](int n) {
      QTextCursor c = memo->document()->find(u".STRING %1"_s.arg(n));
      c.setPosition(c.selectionStart());
      return c;
    };
    // The caret at the end of string 10's long line takes the view sideways.
    const auto caretOnTheLongLine = [&] {
      Activate(&w_->TxtForm);
      memo->setFocus();
      QTextCursor c = memo->document()->find(u"Rest...."_s);
      c.movePosition(QTextCursor::EndOfBlock);
      memo->setTextCursor(c);
    };
    for (const int n : {3, 11, 10}) {
      caretOnTheLongLine();
      QVERIFY(h->value() > 0);
      Activate(&w_->cmForm);
      ClickString(n);
      const QTextCursor at = heading(n);
      QCOMPARE(memo->textCursor().position(), at.position());
      QCOMPARE(v->value(), std::min(at.blockNumber(), v->maximum()));
      QVERIFY2(memo->viewport()->rect().contains(memo->cursorRect(at)),
               qPrintable(u"string "_s + QString::number(n)));
      QCOMPARE(Panel(1), u"Line {Kana, Ascii}: 0, 0"_s);
    }
    QVERIFY(heading(11).blockNumber() > v->maximum());  // the case near the end

    // Typing in a long section whose heading is out of view: the view stays.
    ClickString(5);
    Activate(&w_->TxtForm);
    memo->setFocus();
    QTextCursor c = memo->document()->find(u"line 30"_s);
    c.clearSelection();
    v->setValue(heading(5).blockNumber() + 20);
    const int line = v->value();
    const int caret = c.position();
    memo->setTextCursor(c);  // a line in view: nothing scrolls
    QCOMPARE(v->value(), line);
    QTest::keyClick(memo, Qt::Key_Q);
    QCOMPARE(v->value(), line);
    QCOMPARE(memo->textCursor().position(), caret + 1);
    QCOMPARE(w_->cmForm.SelectedString(), 5);
  }

  // The sample's data file names its table: loading it loads the table.
  // The table is read again when its file changes on disk, also when only the
  // modification time tells (the same size): the next keystroke fits through it.
  void theTableIsReadAgainWhenItsFileChanges() {
    OpenDemo();
    LoadTable();
    ClickString(0);
    Activate(&w_->TxtForm);
    QPlainTextEdit* memo = w_->TxtForm.Editor();
    QTextCursor c = memo->document()->find(u".STRING 0"_s);
    c.clearSelection();
    c.movePosition(QTextCursor::NextBlock);
    c.movePosition(QTextCursor::EndOfBlock);
    memo->setTextCursor(c);
    const fs::path file = ws_ / "demo.tbl";
    const std::string table = vt::ReadFileText(file);
    const size_t entry = table.find("\n41=A");
    QVERIFY(entry != std::string::npos);
    std::string changed = table;
    changed[entry + 4] = '~';  // 'A' has no code any more; the size stays
    const auto written = fs::last_write_time(file);
    const struct Step {
      const std::string* text;
      int seconds;
      bool noCode;
    } steps[] = {{&table, 0, false}, {&changed, 2, true}, {&table, 4, false}};
    for (const Step& step : steps) {
      if (step.seconds != 0) {
        vt::WriteFileText(file, *step.text);
        fs::last_write_time(file, written + std::chrono::seconds(step.seconds));
      }
      QTest::keyClicks(memo, u"A"_s);
      QVERIFY(CodesPanel()->isVisible());
      QCOMPARE(CodesPanel()->text().contains(u"\"A\" has no code in the table"_s), step.noCode);
    }
  }

  void theDemoWorkspaceNamesItsTable() {
    ws_ = dir_->path() / "with its table";
    QVERIFY(varnel::demo::WriteDemoWorkspace(ws_).ok);
    state_->startDir = ws_.string();
    OpenDemo();
    QCOMPARE(fs::path(state_->tablePath), ws_ / "demo.tbl");
    QVERIFY(CodesPanel()->isVisible());
    QCOMPARE(Mark(10), StringMark::Fits);  // too tall for the lower box, one game string
  }

  // The same random scripts through every place that says "fits": the marks,
  // Script Check, the selected string's panel, check --table and insert
  // --dry-run all agree with the one check.
  void everyPlaceAgreesOnRandomScripts() {
    OpenDemo();
    LoadTable();
    std::mt19937 rng(20261221);
    for (int round = 0; round < 6; ++round) {
      std::vector<std::string> texts;
      for (int n = 0; n < kStrings; ++n) texts.push_back(RandomText(rng));
      const std::string script = Block0Script(texts);
      vt::WriteFileText(Script(0x030000), script);
      ClickBlock(1);
      ClickBlock(0);  // reads the file again

      const std::vector<SectionCodes> fits = LibraryFits();

      std::set<int> failing;
      for (int n = 0; n < kStrings; ++n) {
        const SectionCodes& f = fits[static_cast<size_t>(n)];
        if (!f.errors.empty()) failing.insert(n);
        QCOMPARE(Mark(n), varnel::render::MarkOf(f));
        ClickString(n);
        QCOMPARE(CodesPanel()->styleSheet().contains(u"red"_s), !f.errors.empty());
      }
      std::set<int> checked;
      const QStringList lines = CheckLines();
      for (const QString& line : lines) {
        // "String# 3     string 3, line 29: ..." fails; warnings and missing or
        // empty sections do not.
        if (line.endsWith(u"(warning)"_s) || !line.mid(14).startsWith(u"string "_s)) continue;
        checked.insert(line.mid(8, 5).trimmed().toInt());
      }
      QCOMPARE(checked, failing);

      vt::CmdRun run = Cli("check", "--table " + TableArg() + " --json");
      QCOMPARE(run.exitCode, failing.empty() ? 0 : 1);
      const nlohmann::json j = nlohmann::json::parse(run.out);
      std::set<int> cliFailing;
      for (const auto& s : j["blocks"][0]["strings"]) {
        if (!s["errors"].empty()) cliFailing.insert(s["string"].get<int>());
      }
      QCOMPARE(cliFailing, failing);

      run = Cli("insert", TableArg() + " 0 " + ScriptArg() + " --dry-run");
      QCOMPARE(run.exitCode, failing.empty() ? 0 : 1);
      std::set<int> refused;
      std::istringstream err(run.err);
      for (std::string line; std::getline(err, line);) {
        const size_t at = line.find(": string ");
        if (at == std::string::npos || line.find("warning:") != std::string::npos) continue;
        refused.insert(std::stoi(line.substr(at + 9)));
      }
      QCOMPARE(refused, failing);
    }
  }
};

QTEST_MAIN(GameFitWindowTest)
#include "GameFitWindowTest.moc"
