// Window tests of the editor's ROM tools: the patcher, the table file, the
// insertion commands, the dumps and the kana viewer, and the hex window; the
// seven real forms offscreen, with scripted dialogs.

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "DumpFixture.h"
#include "EditorWindowFixture.h"
#include "TestFiles.h"
#include "editor/window/EditorWindows.h"
#include "editor/window/KanaFont.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/editor/BpsPatch.h"
#include "varnel/editor/HexData.h"
#include "varnel/editor/Kana.h"
#include "varnel/render/TextboxRenderer.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::editor;
using namespace varnel::editor::window;
using namespace Qt::StringLiterals;
using varnel::testing::L;
using varnel::testing::Q;
using varnel::ui::ScriptedDialogs;
namespace fs = std::filesystem;
namespace vt = varnel::testing;
namespace dumps = varnel::testing::dumps;

namespace {

// String 0 of the sample's block 0: its header at 0x041000, the first code after it.
constexpr uint32_t kString0 = 0x041000;

// An IPS patch of plain records.
vt::Bytes Patch(const std::vector<std::pair<uint32_t, vt::Bytes>>& records) {
  vt::Bytes p = {'P', 'A', 'T', 'C', 'H'};
  for (const auto& [offset, bytes] : records) {
    p.push_back(static_cast<uint8_t>(offset >> 16));
    p.push_back(static_cast<uint8_t>(offset >> 8));
    p.push_back(static_cast<uint8_t>(offset));
    p.push_back(static_cast<uint8_t>(bytes.size() >> 8));
    p.push_back(static_cast<uint8_t>(bytes.size()));
    p.insert(p.end(), bytes.begin(), bytes.end());
  }
  p.insert(p.end(), {'E', 'O', 'F'});
  return p;
}

}  // namespace

class RomToolsWindowTest : public QObject, protected vt::EditorWindowFixture {
  Q_OBJECT

 private:
  MainWindow& Main() { return w_->myForm; }
  QPlainTextEdit* Memo(QWidget* form, const char* name) const {
    return form->findChild<QPlainTextEdit*>(L(name));
  }
  QListWidget* PtrBox() const { return w_->myForm.findChild<QListWidget*>(u"ptrBox"_s); }
  uint8_t RomByte(uint32_t offset) const {
    return state_->rom.file[state_->rom.romHeaderSize + offset];
  }

  void OpenRom(const fs::path& rom, const fs::path& data) {
    dialogs_->QueueOpen(Q(rom));
    if (data.empty()) {
      dialogs_->QueueCancel();
    } else {
      dialogs_->QueueOpen(Q(data));
    }
    Action("OpenBinaryTextData1")->trigger();
    QVERIFY(state_->rom.loaded());
    dialogs_->ClearShown();
  }
  void OpenDemo() { OpenRom(ws_ / "demo.smc", ws_ / "demo-data.txt"); }
  // The fixture whose font table ends with script data (block 1 marked).
  void OpenDumpFixture(bool withDataFile) {
    vt::WriteFileBytes(ws_ / "fixture.smc", dumps::Rom());
    vt::WriteFileText(ws_ / "fixture.txt", dumps::DataFile());
    OpenRom(ws_ / "fixture.smc", withDataFile ? ws_ / "fixture.txt" : fs::path());
  }
  void SelectBlock(int row) {
    w_->cmForm.SelectBlock(row);
    Main().ShowSelectedBlock();
  }
  void SelectString(int row) {
    w_->cmForm.SelectString(row);
    Main().ShowSelectedString(SelectionTrigger::ListClick);
  }
  void WritePatch(const std::string& name, const vt::Bytes& patch) {
    vt::WriteFileBytes(ws_ / name, patch);
  }
  fs::path Saved(const std::string& name) {
    dialogs_->QueueSave(Q(dir_->path() / name));
    return dir_->path() / name;
  }

 private slots:
  void init() {
    WriteDemoWithoutTable("rom-tools-ui");
    StartWindows();
  }
  void cleanup() {
    const DialogsLeft left = TearDownLeaving();
    QCOMPARE(left.unanswered, 0);
    QVERIFY(!left.queued);
  }

  // --- PATCH Rom File --------------------------------------------------------

  void patchOneFile() {
    // Without a ROM: nothing, not even the dialog.
    Action("PATCHRomFile1")->trigger();
    QVERIFY(dialogs_->shown().empty());

    OpenDemo();
    Action("ViewHexData1")->trigger();
    QCOMPARE(w_->HexForm.View().page[1], RomByte(kString0 + 1));
    const uint8_t before = RomByte(kString0 + 1);
    WritePatch("a.ips", Patch({{kString0 + 1, {0x41}}, {0x1FFFFE, {1, 2, 3, 4}}}));
    Main().Open1.fileName = u"left over"_s;
    dialogs_->QueueOpen(QStringList{Q(ws_ / "a.ips")});
    Action("PATCHRomFile1")->trigger();

    const auto& shown = dialogs_->shown();
    QCOMPARE(shown.size(), size_t{2});
    QCOMPARE(shown[0].kind, ScriptedDialogs::Kind::Open);  // no question: not modified
    QCOMPARE(shown[0].caption, u"Select PATCH file(s)..."_s);
    QCOMPARE(shown[0].open.filter, u"IPS files (*.ips)|*.ips|BPS files (*.bps)|*.bps"_s);
    QCOMPARE(shown[0].open.initialDir, Q(ws_));
    QCOMPARE(shown[0].open.fileName, QString());
    QVERIFY(shown[0].open.multiSelect);
    QCOMPARE(dialogs_->Messages(),
             QStringList{u"Patching is complete! Remember to SAVE the changes!"_s});
    QVERIFY(!Main().Open1.multiSelect);
    QVERIFY(state_->rom.romModified);
    QCOMPARE(RomByte(kString0 + 1), uint8_t{0x41});
    QCOMPARE(state_->rom.file.size(), size_t{0x200002});  // grown by the last record
    QCOMPARE(vt::ReadFileBytes(ws_ / "demo.smc")[kString0 + 1], before);  // on disk: unchanged

    // The hex window keeps the bytes it showed until the next selection reads
    // the patched image.
    QCOMPARE(w_->HexForm.View().page[1], before);
    SelectString(0);
    QCOMPARE(w_->HexForm.View().page[1], uint8_t{0x41});
  }

  void patchTwoFiles_data() {
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << u"missing.ips"_s
                             << u"File not found or is invalid. No patching performed."_s;
    QTest::newRow("not a patch") << u"bad.ips"_s << u"Not a valid \"PATCH\" file!"_s;
    QTest::newRow("both apply, in order")
        << u"c.ips"_s << u"Patching is complete! Remember to SAVE the changes!"_s;
  }
  void patchTwoFiles() {
    QFETCH(QString, second);
    QFETCH(QString, message);
    OpenDemo();
    WritePatch("b.ips", Patch({{kString0 + 1, {0x42}}, {kString0 + 2, {0x43}}}));
    WritePatch("c.ips", Patch({{kString0 + 2, {0x44}}}));  // over b's second byte
    vt::WriteFileText(ws_ / "bad.ips", "PATCX");
    const vt::Bytes image = state_->rom.file;
    dialogs_->QueueOpen(QStringList{Q(ws_ / "b.ips"), Q(ws_ / second.toStdString())});
    Action("PATCHRomFile1")->trigger();
    const bool allApplied = second == u"c.ips"_s;
    QStringList messages{message};
    if (!allApplied) {
      messages << second +
                      u" was not applied, so none of the 2 patches was: the image is as it "
                      "was before PATCH Rom File."_s;
    }
    QCOMPARE(dialogs_->Messages(), messages);
    // All or nothing: a failure withdraws the first file too.
    if (allApplied) {
      QCOMPARE(RomByte(kString0 + 1), uint8_t{0x42});
      QCOMPARE(RomByte(kString0 + 2), uint8_t{0x44});
    } else {
      QVERIFY(state_->rom.file == image);
    }
    QCOMPARE(state_->rom.romModified, allApplied);
    QVERIFY(!Main().Open1.multiSelect);
  }

  void aBpsPatchAppliesToThisRomOnly() {
    OpenDemo();
    const vt::Bytes file = state_->rom.file;
    vt::Bytes image(file.begin() + state_->rom.romHeaderSize, file.end());
    vt::Bytes changed = image;
    changed[kString0 + 1] = 0x42;
    WritePatch("a.bps", MakeBpsPatch(image, changed));
    vt::Bytes other = image;
    other[5] ^= 1;
    WritePatch("other.bps", MakeBpsPatch(other, changed));
    // A patch for another ROM: its message, and the image as it was.
    dialogs_->QueueOpen(QStringList{Q(ws_ / "other.bps")});
    Action("PATCHRomFile1")->trigger();
    QVERIFY2(dialogs_->Messages().last().startsWith(u"other.bps was made for a ROM with CRC32 "_s),
             qPrintable(dialogs_->Messages().last()));
    QVERIFY(state_->rom.file == file);
    QVERIFY(!state_->rom.romModified);
    dialogs_->QueueOpen(QStringList{Q(ws_ / "a.bps")});
    Action("PATCHRomFile1")->trigger();
    QCOMPARE(dialogs_->Messages().last(), u"Patching is complete! Remember to SAVE the changes!"_s);
    QCOMPARE(RomByte(kString0 + 1), uint8_t{0x42});
    QVERIFY(state_->rom.romModified);
  }

  void theSaveQuestionBeforePatching_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes saves first") << true;
    QTest::newRow("No goes on") << false;
  }
  void theSaveQuestionBeforePatching() {
    QFETCH(bool, yes);
    OpenDemo();
    const vt::Bytes onDisk = vt::ReadFileBytes(ws_ / "demo.smc");
    state_->rom.file[0x100] ^= 0xFF;  // an unsaved change
    state_->rom.romModified = true;
    WritePatch("a.ips", Patch({{kString0 + 1, {0x41}}}));
    dialogs_->QueueAnswer(yes);
    dialogs_->QueueOpen(Q(ws_ / "a.ips"));
    Action("PATCHRomFile1")->trigger();

    const auto& shown = dialogs_->shown();
    QVERIFY(!shown.empty());
    QCOMPARE(shown[0].kind, ScriptedDialogs::Kind::Question);
    QCOMPARE(shown[0].text, u"Rom has been modified. Save these changes?"_s);
    QCOMPARE(shown[0].caption, u" IPS Patcher..."_s);
    QStringList expected;
    if (yes) expected << u"ROM File saved successfully!"_s;
    expected << u"Patching is complete! Remember to SAVE the changes!"_s;
    QCOMPARE(dialogs_->Messages(), expected);
    // Saved before the patch: the change is on disk, the patch is not.
    const vt::Bytes after = vt::ReadFileBytes(ws_ / "demo.smc");
    QCOMPARE(after[0x100] != onDisk[0x100], yes);
    QCOMPARE(after[kString0 + 1], onDisk[kString0 + 1]);
    QCOMPARE(RomByte(kString0 + 1), uint8_t{0x41});
    QVERIFY(state_->rom.romModified);
  }

  void theOpenDialogsSettings() {
    OpenDemo();
    // A cancelled patch dialog withdraws the multiple selection.
    dialogs_->QueueCancel();
    Action("PATCHRomFile1")->trigger();
    QVERIFY(dialogs_->shown()[0].open.multiSelect);
    QVERIFY(!Main().Open1.multiSelect);
    QVERIFY(dialogs_->Messages().isEmpty());

    // Load Table File sets its title, filter and folder and keeps the file
    // name field and the options as they are.
    Main().Open1.fileName = u"mine.tbl"_s;
    dialogs_->QueueCancel();
    Action("LoadTableFile1")->trigger();
    const ScriptedDialogs::Shown& table = dialogs_->shown()[1];
    QCOMPARE(table.caption, u"Open TABLE File"_s);
    QCOMPARE(table.open.filter, u"Table File | *.tbl"_s);
    QCOMPARE(table.open.initialDir, Q(ws_));
    QCOMPARE(table.open.fileName, u"mine.tbl"_s);
    QVERIFY(!table.open.multiSelect);
    QVERIFY(state_->tablePath.empty());  // cancelled: nothing changes
  }

  // --- Load Table File and the insertion commands -----------------------------

  void aTableFileThatCannotBeRead() {
    OpenDemo();
    // Without a table the insertion commands refuse.
    Action("Insert1")->trigger();
    Main().InsertCompressionIntoRom();
    QCOMPARE(dialogs_->Messages(), (QStringList{u"Error: Must load a table file first!"_s,
                                                u"Error: Must load a table file first!"_s}));
    QVERIFY(!w_->InsertForm.isVisible());

    dialogs_->ClearShown();
    dialogs_->QueueOpen(Q(ws_ / "demo.tbl"));
    Action("LoadTableFile1")->trigger();
    QVERIFY(dialogs_->Messages().isEmpty());
    QCOMPARE(state_->tablePath, (ws_ / "demo.tbl").string());
    const TableFileTexts shortTexts = state_->TableFileShortTexts;
    const TableFileTexts longTexts = state_->TableFileLongTexts;
    const TableFileTexts wordTexts = state_->TableFileWordTexts;
    int filled = 0;
    for (const auto* table : {&shortTexts, &longTexts, &wordTexts}) {
      for (const auto& slot : *table) filled += slot.has_value();
    }
    QVERIFY(filled > 0);

    dialogs_->QueueOpen(Q(ws_ / "missing.tbl"));
    Action("LoadTableFile1")->trigger();
    QCOMPARE(dialogs_->Messages(), QStringList{u"Could not load the table file..."_s});
    QCOMPARE(state_->tablePath, (ws_ / "missing.tbl").string());
    QVERIFY(state_->TableFileShortTexts == shortTexts);
    QVERIFY(state_->TableFileLongTexts == longTexts);
    QVERIFY(state_->TableFileWordTexts == wordTexts);

    // The table test passes all the same.
    dialogs_->ClearShown();
    Action("Insert1")->trigger();
    QVERIFY(dialogs_->Messages().isEmpty());
    QVERIFY(w_->InsertForm.isVisible());
    QCOMPARE(w_->InsertForm.windowTitle(), u"Building Pointer Table..."_s);
  }

  // The data file chosen as the table: the described text, then ours naming
  // the file and why; the tables keep the last table file's entries.
  void aDataFileChosenAsTheTableIsRefused() {
    OpenDemo();
    dialogs_->QueueOpen(Q(ws_ / "demo.tbl"));
    Action("LoadTableFile1")->trigger();
    const TableFileTexts shortTexts = state_->TableFileShortTexts;
    dialogs_->ClearShown();
    dialogs_->QueueOpen(Q(ws_ / "demo-data.txt"));
    Action("LoadTableFile1")->trigger();
    QCOMPARE(dialogs_->Messages(),
             QStringList{u"Could not load the table file...\ndemo-data.txt: line 17 holds the "
                         "text block data file's directive \".BLOCK\": this is a data file, not a "
                         "table file; choose the table file (the one the data file names with "
                         ".INSERTTABLE)"_s});
    QCOMPARE(state_->tablePath, (ws_ / "demo-data.txt").string());
    QVERIFY(state_->TableFileShortTexts == shortTexts);
  }

  void insertSetsTheGauge() {
    // Without a ROM: nothing, not even the table message.
    state_->tablePath = "chosen.tbl";
    Action("Insert1")->trigger();
    QVERIFY(dialogs_->shown().empty());
    QVERIFY(!w_->InsertForm.isVisible());

    // A ROM without a data file: no block selected, no strings.
    OpenRom(ws_ / "demo.smc", fs::path());
    QCOMPARE(state_->currentStringCount, uint16_t{0});
    PtrBox()->addItem(u"old pointer"_s);
    w_->InsertForm.List()->addItem(u"old entry"_s);
    Action("Insert1")->trigger();
    ProgressGauge* gauge = w_->InsertForm.Gauge();
    QCOMPARE(gauge->MaxValue(), -1);
    QCOMPARE(gauge->MinValue(), 0);
    QCOMPARE(gauge->value(), 0);  // 0 percent
    QVERIFY(w_->InsertForm.isVisible());
    QCOMPARE(w_->InsertForm.windowTitle(), u"Building Pointer Table..."_s);
    QCOMPARE(w_->InsertForm.List()->count(), 0);
    QCOMPARE(PtrBox()->count(), 0);
    QVERIFY(PtrBox()->isHidden());
    QVERIFY(dialogs_->shown().empty());

    // With the first block's 12 strings, run again; the bar shows percent
    // whatever range another command gave it.
    OpenDemo();
    gauge->setRange(0, 0);
    Action("Insert1")->trigger();
    QCOMPARE(gauge->MaxValue(), 11);
    QCOMPARE(gauge->MinValue(), 0);
    QCOMPARE(gauge->maximum(), 100);
    QCOMPARE(gauge->value(), 0);
    gauge->SetProgress(11);
    QCOMPARE(gauge->value(), 100);
  }

  void insertCompressionShowsNothingWithATable() {
    state_->tablePath = "chosen.tbl";
    Main().InsertCompressionIntoRom();  // no ROM: nothing
    OpenDemo();
    const vt::Bytes image = state_->rom.file;
    Main().InsertCompressionIntoRom();
    QVERIFY(dialogs_->shown().empty());
    QVERIFY(!w_->InsertForm.isVisible());
    QVERIFY(state_->rom.file == image);
    QVERIFY(!state_->rom.romModified);
    QVERIFY(!Action("InsertCOMPRESSIONintoROM1")->isEnabled());
  }

  // --- The dumps -------------------------------------------------------------

  void theMemoryDump() {
    // Before any ROM: the work area exists, nothing was decoded yet.
    Main().FSave.fileName = u"left over"_s;
    const fs::path empty = Saved("empty.bin");
    Main().DumpMemoryToFile();
    const auto& shown = dialogs_->shown();
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].kind, ScriptedDialogs::Kind::Save);
    QCOMPARE(shown[0].caption, u"Dump Working RAM to file..."_s);
    QCOMPARE(shown[0].save.initialDir, Q(ws_));
    QCOMPARE(shown[0].save.fileName, QString());
    QVERIFY(fs::exists(empty));
    QCOMPARE(fs::file_size(empty), uintmax_t{0});

    // After the ROM open: the font's last block, as long as the decoder made it.
    OpenDemo();
    const fs::path dump = Saved("dump.bin");
    Main().DumpMemoryToFile();
    QVERIFY(dialogs_->Messages().isEmpty());
    const vt::Bytes lastGlyph(state_->gFONT.end() - 32, state_->gFONT.end());
    QCOMPARE(vt::ReadFileBytes(dump), lastGlyph);

    // Cancelled: nothing written; a file that cannot be made: the message.
    dialogs_->QueueSave(QString());
    Main().DumpMemoryToFile();
    dialogs_->QueueSave(Q(dir_->path() / "no such folder" / "dump.bin"));
    Main().DumpMemoryToFile();
    QCOMPARE(dialogs_->Messages(), QStringList{u"Error: Could not open file for saving..."_s});
    QVERIFY(!fs::exists(dir_->path() / "no such folder"));
  }

  void theKanaDumpOfAnUnmarkedAndAMarkedBlock() {
    // Without a ROM neither command does anything.
    Main().DumpKanaToFile();
    Main().ShowKanaDump();
    QVERIFY(dialogs_->shown().empty());
    QVERIFY(!w_->viewKana.isVisible());

    OpenDumpFixture(true);
    const fs::path unmarked = Saved("unmarked.txt");
    Main().DumpKanaToFile();
    QCOMPARE(dialogs_->shown()[0].caption, u"Dump Working RAM to file..."_s);
    QCOMPARE(dialogs_->shown()[0].save.initialDir, Q(ws_));
    QCOMPARE(dialogs_->Messages(), QStringList{u"Text Data dumped to the file!"_s});
    QCOMPARE(vt::ReadFileText(unmarked), dumps::kUnmarkedDump);

    SelectBlock(1);
    // The kana window's memo holds the selected string's source text; the
    // dumps leave it as it was, and shown.
    QPlainTextEdit* kanaEdit = Memo(&w_->KanaForm, "kanaEdit");
    const QString before = kanaEdit->toPlainText();
    QVERIFY(!before.isEmpty());
    const fs::path marked = Saved("marked.txt");
    Main().DumpKanaToFile();
    QCOMPARE(vt::ReadFileText(marked), dumps::kMarkedDump);
    QCOMPARE(dialogs_->Messages().size(), 2);

    dialogs_->QueueSave(Q(dir_->path() / "no such folder" / "k.txt"));
    Main().DumpKanaToFile();
    QCOMPARE(dialogs_->Messages().last(), u"Error: Could not open file for saving..."_s);
    QCOMPARE(kanaEdit->toPlainText(), before);
    QVERIFY(!kanaEdit->isHidden());
  }

  void theKanaViewer() {
    OpenDumpFixture(true);
    Main().ShowKanaDump();
    QVERIFY(w_->viewKana.isVisible());
    QVERIFY(dialogs_->shown().empty());
    QPlainTextEdit* memo = Memo(&w_->viewKana, "kanaMemo");
    QVERIFY(!memo->isReadOnly());
    QVERIFY(!memo->isHidden());
    QVERIFY(JapaneseFontInstalled());
    QCOMPARE(QFontInfo(memo->font()).family(), u"IPAGothic"_s);
    // Decoded from Shift-JIS: 82 A0 is U+3042. Each item a line, the items of
    // line breaks adding empty lines.
    QCOMPARE(memo->toPlainText(),
             u".STRING 0\n\n\n\u3042AB\n[Pause$05]\n.ENDS\n\n\n\n"
             ".STRING 1\nNON-TEXT DATA\n.ENDS\n\n\n"
             ".STRING 2\n\n\n.ENDS\n\n\n\n"_s);

    // A second run replaces the listing; the user's edits go.
    memo->setPlainText(u"edited"_s);
    SelectBlock(1);
    Main().ShowKanaDump();
    QVERIFY(memo->toPlainText().startsWith(
        u".STRING 0\nBlock is in english already.\n.ENDS\n\n\n.STRING 1\n"_s));
    QVERIFY(dialogs_->shown().empty());
  }

  void beforeABlockIsSelected() {
    OpenDumpFixture(false);
    QCOMPARE(state_->currentStringCount, uint16_t{0});
    const fs::path file = Saved("none.txt");
    Main().DumpKanaToFile();
    QVERIFY(fs::exists(file));
    QCOMPARE(fs::file_size(file), uintmax_t{0});
    QCOMPARE(dialogs_->Messages(), QStringList{u"Text Data dumped to the file!"_s});
    Main().ShowKanaDump();
    QVERIFY(w_->viewKana.isVisible());
    QVERIFY(Memo(&w_->viewKana, "kanaMemo")->toPlainText().isEmpty());
  }

  void withoutAJapaneseFontTheCodesShow() {
    // Characters the screen cannot draw show as their codes, never as boxes.
    const DrawableCharacter ascii = [](char16_t c) { return c < 0x80; };
    const KanaListing listing = KanaListingText({"\x82\xA0"
                                                 "AB",
                                                 "\x83\x41"},
                                                ascii);
    QCOMPARE(listing.text, u"{82A0}AB\n{8341}\n"_s);
    QVERIFY(listing.codesShown);
    const KanaListing drawn = KanaListingText({"\x82\xA0"
                                               "AB"},
                                              {});
    QCOMPARE(drawn.text, u"\u3042AB\n"_s);
    QVERIFY(!drawn.codesShown);
    // With a Japanese font installed (as here) every character is drawn.
    QVERIFY(!DrawableIn(Memo(&w_->viewKana, "kanaMemo")->font()));

    // The viewer says so once.
    OpenDumpFixture(true);
    w_->viewKana.SetDrawable(ascii);
    Main().ShowKanaDump();
    QVERIFY(Memo(&w_->viewKana, "kanaMemo")->toPlainText().contains(u"{82A0}AB"_s));
    QCOMPARE(dialogs_->Messages().size(), 1);
    QVERIFY(dialogs_->Messages()[0].contains(u"fonts-ipafont-gothic"_s));
    Main().ShowKanaDump();
    QCOMPARE(dialogs_->Messages().size(), 1);
  }

  void theKanaDumpCommandWritesWhatTheMenuWrites() {
    OpenDemo();
    const fs::path menu = Saved("menu.txt");
    Main().DumpKanaToFile();
    const fs::path cli = dir_->path() / "cli.txt";
    const vt::CmdRun run =
        vt::RunProgram(VARNEL2_EXE,
                       "kana-dump '" + (ws_ / "demo.smc").string() + "' '" +
                           (ws_ / "demo-data.txt").string() + "' 0 -o '" + cli.string() + "'",
                       dir_->path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!vt::ReadFileBytes(menu).empty());
    QCOMPARE(vt::ReadFileBytes(cli), vt::ReadFileBytes(menu));
  }

  // --- Hex Data -------------------------------------------------------------

  void theHexWindowFollowsSelections() {
    OpenDemo();
    HexDataWindow& hex = w_->HexForm;
    Action("ViewHexData1")->trigger();
    QVERIFY(hex.isVisible());
    const HexView& v = hex.View();
    QVERIFY(v.filled);
    QCOMPARE(v.pageStart, kString0);
    QCOMPARE(v.columns, kHexColumns);
    QVERIFY(v.rows >= 8);  // as many as the window's height holds
    // What the model shows for the selected string.
    HexView expected;
    SetHexGrid(expected, v.columns, v.rows);
    FillHexView(expected, *state_);
    const std::vector<HexRow> rows = HexRows(v);
    QCOMPARE(rows.size(), size_t{v.rows});
    QCOMPARE(rows[0].text.substr(0, 10), std::string("041000: 10"));
    QCOMPARE(rows[0].stringFirst, uint8_t{0});
    QCOMPARE(rows[0].stringEnd, uint8_t{16});
    for (size_t r = 0; r < rows.size(); ++r) QCOMPARE(rows[r].text, HexRows(expected)[r].text);

    // Typing in the text editor never refills it; a selection does.
    const int fills = hex.fills();
    QApplication::setActiveWindow(&w_->TxtForm);
    QPlainTextEdit* script = Memo(&w_->TxtForm, "TDMemo");
    script->setFocus();
    QTest::keyClicks(script, u"typed"_s);
    QCOMPARE(hex.fills(), fills);
    SelectString(1);
    QCOMPARE(hex.fills(), fills + 1);
    QCOMPARE(v.pageStart, uint32_t{0x041012});
  }

  void theHexCursorAtThePageEdges() {
    OpenDemo();
    HexDataWindow& hex = w_->HexForm;
    Action("ViewHexData1")->trigger();
    QApplication::setActiveWindow(&hex);
    const HexView& v = hex.View();
    auto key = [&](Qt::Key k, int times = 1) {
      for (int i = 0; i < times; ++i) QTest::keyClick(&hex, k);
    };
    auto firstOffset = [&] { return HexRows(v)[0].text.substr(0, 7); };

    // At the top left of the page nothing moves back.
    key(Qt::Key_Up);
    key(Qt::Key_Left);
    QCOMPARE(v.pageOffset, 0u);
    QCOMPARE(v.cursorRow, uint8_t{0});
    QCOMPARE(v.cursorColumn, uint8_t{0});
    QCOMPARE(firstOffset(), std::string("041000:"));

    // Down to the last row, then once more: the page moves on by a row.
    key(Qt::Key_Down, v.rows - 1);
    QCOMPARE(v.cursorRow, uint8_t(v.rows - 1));
    QCOMPARE(v.pageOffset, 0u);
    key(Qt::Key_Down);
    QCOMPARE(v.pageOffset, 16u);
    QCOMPARE(v.cursorRow, uint8_t(v.rows - 1));
    QCOMPARE(firstOffset(), std::string("041010:"));
    // Right from the last cell wraps to the next row, which scrolls again.
    key(Qt::Key_Right, 15);
    QCOMPARE(v.cursorColumn, uint8_t{15});
    key(Qt::Key_Right);
    QCOMPARE(v.cursorColumn, uint8_t{0});
    QCOMPARE(v.pageOffset, 32u);
    // Up to the first row and on: the page steps back to its start, no further.
    key(Qt::Key_Up, v.rows - 1);
    key(Qt::Key_Up, 3);
    QCOMPARE(v.pageOffset, 0u);
    QCOMPARE(v.cursorRow, uint8_t{0});
    QCOMPARE(firstOffset(), std::string("041000:"));
    // Left from the first cell of a row wraps to the last cell of the row above.
    key(Qt::Key_Down);
    key(Qt::Key_Left);
    QCOMPARE(v.cursorRow, uint8_t{0});
    QCOMPARE(v.cursorColumn, uint8_t{15});

    // The same string selected again keeps the cursor; chPic shows the glyph
    // under it (a code of the string), magnified eight times.
    key(Qt::Key_Up);        // nothing above
    key(Qt::Key_Left, 14);  // column 1: the first code
    QCOMPARE(v.cursorColumn, uint8_t{1});
    SelectString(0);
    QCOMPARE(v.cursorColumn, uint8_t{1});
    const std::optional<uint16_t> glyph = HexCursorGlyph(v);
    QCOMPARE(glyph, std::optional<uint16_t>(0x0D6));
    std::array<varnel::render::Pixel, 128> pixels{};
    varnel::render::DrawGlyphPicture(state_->gFONT, glyph, pixels);
    const QImage& bitmap = hex.GlyphBitmap();
    int ink = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const auto p = reinterpret_cast<const varnel::render::Pixel*>(bitmap.constScanLine(y))[x];
        QCOMPARE(p, pixels[size_t(y * 8 + x)]);
        ink += p != 0;
      }
    }
    QVERIFY(ink > 0);
    QWidget* chPic = hex.findChild<QWidget*>(u"chPic"_s);
    const QImage shown = chPic->grab().toImage().convertToFormat(QImage::Format_RGB16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const QPoint at(32 + x * 8 + 4, y * 8 + 4);
        QCOMPARE(
            reinterpret_cast<const varnel::render::Pixel*>(shown.constScanLine(at.y()))[at.x()],
            pixels[size_t(y * 8 + x)]);
      }
    }
  }
};

QTEST_MAIN(RomToolsWindowTest)
#include "RomToolsWindowTest.moc"
