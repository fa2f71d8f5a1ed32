// Block and string selection, Save Text File, the scroll keys and the window
// arithmetic, without a window.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "varnel/demo/RomBuilder.h"
#include "varnel/editor/Navigation.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/Selection.h"
#include "varnel/render/TextboxRenderer.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;

// A block whose pointer table is at 0x030000 with its strings in bank 0x04:
// string 5 has the pointer 0x1234, so it is read at 0x041234.
class SelectionTest : public ::testing::Test {
 protected:
  // Fills the state by hand instead of opening a file. The image is built without a copier header,
  // so its offsets are also file offsets, and the same text is stored at each of the 16 pointers.
  void SetUp() override {
    demo::RomBuilder rom;
    const std::vector<uint8_t> text = demo::ByteString(demo::KanaCodes("AB"));
    for (uint16_t i = 0; i < 16; ++i) {
      // Pointer 5 stands out; the others are 16 bytes apart, for example 0x2000 + 0x10 * 12 =
      // 0x20C0 for string 12.
      const uint16_t pointer = i == 5 ? 0x1234 : static_cast<uint16_t>(0x2000 + 0x10 * i);
      // Entries are two bytes wide, so the pointer of string 5 lies at 0x030000 + 10 = 0x03000A,
      // the address its status text must show.
      rom.Put16(0x030000 + 2 * i, pointer);
      rom.Put(0x040000 + pointer, text);
    }
    state_.rom.file = rom.Build(false);
    state_.rom.romHeaderSize = 0;
    state_.blocks = {{0x030000, 0x040000, 0, 16}, {0x050000, 0x050000, 0, 70000}};
    state_.dataFileLoaded = true;
    state_.fontFormat = {144, 16, 8, 1, 8, 0, 1, 2, 3};
    state_.dumpsDir = dir_.string();
  }

  // Selects a string and then draws the preview, in the order the window uses. The drawing follows
  // the redraw flags of the result, so a refused selection passes through it as well.
  StringSelection Select(uint32_t j, std::string_view text,
                         SelectionTrigger trigger = SelectionTrigger::ListClick,
                         bool keepScrollRows = false) {
    StringSelectionRequest request;
    request.string = j;
    request.trigger = trigger;
    request.keepScrollRows = keepScrollRows;
    StringSelection selection = SelectString(state_, text, request);
    // As the window does: the preview draws what the selection asks for.
    render::DrawSelection(state_, preview_, selection.redraw);
    return selection;
  }

  testing::ScratchDir scratch_{"selection"};
  fs::path dir_ = scratch_.path();
  EditorState state_;
  render::PreviewBuffers preview_;
};

TEST_F(SelectionTest, NothingWithoutARomOrWorkArea) {
  EditorState empty;
  empty.blocks = state_.blocks;
  EXPECT_FALSE(SelectBlock(empty, 0, false).selected);
  EXPECT_EQ(empty.currentStringCount, 0);
  // Here the ROM is present and only the work area is gone; block and string selection must both
  // refuse.
  state_.workRam.reset();
  EXPECT_FALSE(SelectBlock(state_, 0, false).selected);
  EXPECT_FALSE(Select(0, "").selected);
}

TEST_F(SelectionTest, ABlockListsTheLow16BitsOfItsCount) {
  // 70000 is 0x11170; its low 16 bits are 0x1170, which is 4464.
  const BlockSelection b = SelectBlock(state_, 1, false);
  ASSERT_TRUE(b.selected);
  EXPECT_EQ(b.stringCount, 70000 - 65536);
  EXPECT_EQ(b.stringListHint, "4464 item(s)");
  EXPECT_EQ(state_.currentBlock, 1u);
  EXPECT_EQ(state_.currentPointerTable, 0x050000u);
  EXPECT_EQ(b.scriptPath, (dir_ / "00050000.txt").string());
  // SelectBlock only returns the new path; OpenBlockScript stores it. Until then scriptPath names
  // the old file, which is the one a question about saving is about.
  EXPECT_TRUE(state_.scriptPath.empty());  // the file shown so far stays named
  EXPECT_FALSE(SelectBlock(state_, 2, false).selected);
}

TEST_F(SelectionTest, TheQuestionOnlyForAModifiedTextOfAnExistingFile) {
  testing::WriteFileText(dir_ / "shown.txt", "x");
  struct Case {
    const char* shown;  // scriptPath before the selection
    bool modified;
    bool ask;
  } const cases[] = {
      {"", true, false},  // the first selection after start asks nothing
      {"shown.txt", true, true},
      {"shown.txt", false, false},
      {"missing.txt", true, false},
  };
  for (const Case& c : cases) {
    // An empty name has to stay empty: joined to dir_ it would give the folder itself, which
    // exists.
    state_.scriptPath = *c.shown ? (dir_ / c.shown).string() : std::string();
    // The question needs three things at once: a stored path, a file that exists there and a
    // modified text.
    EXPECT_EQ(SelectBlock(state_, 0, c.modified).askToSave, c.ask) << c.shown << c.modified;
  }
}

TEST_F(SelectionTest, ANewBlockGetsItsSkeletonShownAtOnceAndAnOldFileIsKept) {
  state_.blocks[0].stringCount = 3;
  const BlockSelection b = SelectBlock(state_, 0, false);
  const BlockScript made = OpenBlockScript(state_, b.scriptPath);
  EXPECT_TRUE(made.created);
  EXPECT_EQ(state_.scriptPath, b.scriptPath);
  EXPECT_EQ(ReadFileText(b.scriptPath),
            "// Do not erase these: \r\n// .STRING #\r\n// .ENDS\r\n\r\n\r\n"
            ".STRING 0\r\n\r\n\r\n.ENDS\r\n\r\n\r\n\r\n"
            ".STRING 1\r\n\r\n\r\n.ENDS\r\n\r\n\r\n\r\n"
            ".STRING 2\r\n\r\n\r\n.ENDS\r\n\r\n\r\n\r\n");
  ASSERT_TRUE(made.text.has_value());
  EXPECT_EQ(*made.text, ScriptSkeleton(3));

  testing::WriteFileText(b.scriptPath, "mine\r\n.STRING 0\r\nHello\r\n");
  const BlockScript loaded = OpenBlockScript(state_, b.scriptPath);
  EXPECT_FALSE(loaded.created);
  EXPECT_EQ(*loaded.text, "mine\n.STRING 0\nHello\n");
  EXPECT_EQ(ReadFileText(b.scriptPath), "mine\r\n.STRING 0\r\nHello\r\n");

  // A skeleton that cannot be made: the editor keeps its text, nothing is said.
  const BlockScript none = OpenBlockScript(state_, (dir_ / "no" / "00030000.txt").string());
  EXPECT_FALSE(none.text.has_value());
  EXPECT_FALSE(none.unreadable);
}

TEST_F(SelectionTest, SaveTextFile) {
  // No block selected yet: nothing to save to, nothing written.
  const SaveTextResult none = SaveTextFile(state_, u"text");
  EXPECT_EQ(none.status, SaveTextStatus::NoFile);
  EXPECT_NE(none.message.find("select a block first"), std::string::npos);

  state_.scriptPath = (dir_ / "00030000.txt").string();
  testing::WriteFileText(state_.scriptPath, "old\r\n");
  const SaveTextResult kana = SaveTextFile(state_, u"ab\u2029cd\u3042e");
  EXPECT_EQ(kana.status, SaveTextStatus::CannotHoldChar);
  EXPECT_NE(kana.message.find("U+3042 at line 2, column 3."), std::string::npos) << kana.message;
  EXPECT_EQ(ReadFileText(state_.scriptPath), "old\r\n");

  // The length of 5 is given because the text contains a NUL, which would otherwise end it. U+2029
  // becomes CR LF, so 5 characters make 6 bytes.
  const SaveTextResult saved =
      SaveTextFile(state_, std::u16string_view(u"\u00FF\u0000x\u2029y", 5));
  EXPECT_TRUE(saved.saved());
  EXPECT_EQ(saved.message, "\"00030000.txt\" was saved successfully!");
  EXPECT_EQ(ReadFileText(state_.scriptPath), std::string("\xFF\0x\r\ny", 6));

  state_.scriptPath = (dir_ / "gone" / "00030000.txt").string();
  const SaveTextResult failed = SaveTextFile(state_, u"x");
  EXPECT_EQ(failed.status, SaveTextStatus::Failed);
  EXPECT_NE(failed.message.find("\"00030000.txt\""), std::string::npos);
}

// A save that fails says the file is unchanged, why, and what to do next: the
// text is still in the text editor.
TEST_F(SelectionTest, AFailedSaveSaysTheWayOut) {
  namespace fs = std::filesystem;
  const fs::path script = dir_ / "00030000.txt";
  testing::WriteFileText(script, "old\r\n");
  // With no permission bits set, an ordinary user can neither read nor write the file. They are
  // given back before the checks, because ReadFileText has to open it.
  fs::permissions(script, fs::perms::none, fs::perm_options::replace);
  state_.scriptPath = script.string();
  const SaveTextResult locked = SaveTextFile(state_, u"new");
  fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  EXPECT_EQ(locked.status, SaveTextStatus::Failed);
  EXPECT_EQ(locked.message,
            "The text was not saved; the file on disk is unchanged: \"00030000.txt\" (the file is "
            "write-protected). Make the file writable and save again, or save the text to another "
            "file with File > Save Text File As...");
  EXPECT_EQ(ReadFileText(script), "old\r\n");

  // Another reason: the folder is gone.
  state_.scriptPath = (dir_ / "gone" / "00030000.txt").string();
  const SaveTextResult gone = SaveTextFile(state_, u"new");
  EXPECT_EQ(gone.status, SaveTextStatus::Failed);
  const std::string way =
      ". Mend the cause and save again, or save the text to another file with File > Save Text "
      "File As...";
  // Checked first, because the subtraction below is unsigned and would wrap around for a message
  // shorter than the ending.
  ASSERT_GE(gone.message.size(), way.size());
  EXPECT_EQ(gone.message.substr(gone.message.size() - way.size()), way) << gone.message;
}

TEST_F(SelectionTest, StatusTextsAndCaption) {
  SelectBlock(state_, 0, false);
  StringSelection s = Select(5, "");
  ASSERT_TRUE(s.selected);
  // The pointer in the bank of the pointer table, not of the text bank.
  EXPECT_EQ(OffsetStatusText(state_), "Offset: 031234 | PTR: 1234 -> 03000A");
  EXPECT_EQ(state_.currentStringPointer, 0x1234);
  EXPECT_EQ(s.kanaCaption, "Kana Text: String #5");
  EXPECT_EQ(s.lineStatus, "Line {Kana, Ascii}: 0, 0");
  EXPECT_TRUE(s.focusStringList);
  EXPECT_FALSE(s.sectionFound);

  s = Select(12, "", SelectionTrigger::Programmatic);
  EXPECT_EQ(s.kanaCaption, "Kana Text: String #12");
  EXPECT_FALSE(s.focusStringList);
  s = Select(16, "");  // beyond the list: nothing to draw either
  EXPECT_FALSE(s.selected);
  EXPECT_FALSE(s.redraw.gameBox || s.redraw.translatedBox);
}

TEST_F(SelectionTest, TheSectionIsEncodedAndAMissingOneKeepsTheLastTranslation) {
  SelectBlock(state_, 0, false);
  const std::string text = "// x\n.STRING 1\nHi\n.ENDS\n.STRING 10\nNo\n.ENDS\n";
  state_.view.translatedTextMark = true;  // as "Display Translated Text" leaves it
  StringSelection s = Select(1, text);
  ASSERT_TRUE(s.sectionFound);
  EXPECT_TRUE(s.redraw.gameBox && s.redraw.translatedBox);
  EXPECT_EQ(s.find.caret, 5);
  EXPECT_EQ(s.find.scrollBy, 1);
  EXPECT_EQ(state_.foundLine, 1);
  EXPECT_EQ(state_.translatedText[0], 'H');
  EXPECT_EQ(state_.translatedText[1], 'i');
  EXPECT_EQ(state_.translatedText[2], 0xFF);
  EXPECT_FALSE(state_.view.translatedTextMark);

  s = Select(2, text);  // no section: the game box only
  EXPECT_FALSE(s.sectionFound);
  EXPECT_TRUE(s.redraw.gameBox);
  EXPECT_FALSE(s.redraw.translatedBox);
  EXPECT_EQ(state_.foundLine, -1);
  // The buffer still holds the text of string 1 and the translated box is not redrawn; a foundLine
  // of -1 is the sign that string 2 has no section.
  EXPECT_EQ(state_.translatedText[0], 'H');
  EXPECT_EQ(s.kanaCaption, "Kana Text: String #2");

  // Editing: found, but the editor is not scrolled.
  s = Select(10, text, SelectionTrigger::Editing);
  EXPECT_TRUE(s.sectionFound);
  EXPECT_EQ(s.find.scrollBy, 0);
  EXPECT_EQ(state_.translatedText[0], 'N');
}

TEST_F(SelectionTest, ScrollRowsResetUnlessTheTextEditorIsActive) {
  SelectBlock(state_, 0, false);
  state_.scrollRows = {32, 0};
  StringSelection s = Select(0, "", SelectionTrigger::Editing, true);
  EXPECT_EQ(s.lineStatus, "Line {Kana, Ascii}: 2, 0");
  EXPECT_EQ(state_.scrollRows[0], 32);
  s = Select(1, "", SelectionTrigger::ListClick, false);
  EXPECT_EQ(state_.scrollRows[0], 0);
  EXPECT_EQ(s.lineStatus, "Line {Kana, Ascii}: 0, 0");
}

TEST(ScrollKeys, EdgesAndModifiers) {
  struct Press {
    bool shift, ctrl;
    ScrollKey key;
  };
  struct Case {
    const char* name;
    uint16_t gameFrom, textFrom;
    std::vector<Press> presses;
    KeyOutcome last;
    uint16_t game, text;
  };
  const Press shiftDown{true, false, ScrollKey::Down};
  // Each press moves by 16 within 0 to 672. Shift moves the game box, Ctrl the text box, and with
  // both held Ctrl wins: the text goes from 32 to 16 and the game box stays at 32. A Shift press
  // that moves nothing, at a limit or with another key, is Consumed; a key without modifiers gives
  // Redraw and moves nothing.
  const std::vector<Case> cases = {
      {"Shift+Down x 6", 0, 0, std::vector<Press>(6, shiftDown), KeyOutcome::Redraw, 96, 0},
      {"Down at 672", 672, 0, {shiftDown}, KeyOutcome::Consumed, 672, 0},
      {"Shift+Up at 0", 0, 0, {{true, false, ScrollKey::Up}}, KeyOutcome::Consumed, 0, 0},
      {"Ctrl+Shift+Up", 32, 32, {{true, true, ScrollKey::Up}}, KeyOutcome::Redraw, 32, 16},
      {"Ctrl+Down", 0, 656, {{false, true, ScrollKey::Down}}, KeyOutcome::Redraw, 0, 672},
      {"Shift+A", 16, 0, {{true, false, ScrollKey::Other}}, KeyOutcome::Consumed, 16, 0},
      {"an arrow alone", 16, 16, {{false, false, ScrollKey::Down}}, KeyOutcome::Redraw, 16, 16},
      {"a letter alone", 16, 16, {{false, false, ScrollKey::Other}}, KeyOutcome::Redraw, 16, 16},
  };
  for (const Case& c : cases) {
    EditorState state;
    state.scrollRows = {c.gameFrom, c.textFrom};
    KeyOutcome outcome = KeyOutcome::Consumed;
    // Only the outcome of the last press is kept; each case has at least one, so the starting
    // value is always replaced.
    for (const Press& p : c.presses) outcome = PreviewScrollKey(state, p.shift, p.ctrl, p.key);
    EXPECT_EQ(outcome, c.last) << c.name;
    EXPECT_EQ(state.scrollRows[0], c.game) << c.name;
    EXPECT_EQ(state.scrollRows[1], c.text) << c.name;
    if (std::string(c.name) == "Shift+Down x 6") {
      EXPECT_EQ(LineStatusText(state), "Line {Kana, Ascii}: 6, 0");
    }
  }
}

TEST(WindowArithmetic, SatellitesSizesAndLists) {
  const WindowRect main{4, 3, 328, 329};
  const WindowRect txt{0, 0, 420, 300};
  const WindowRect cm{0, 0, 420, 160};
  // Windows are set 2 apart: TxtForm.left is 4 + 328 + 2 = 334, cmForm.top is 3 + 300 + 2 = 305
  // and KanaForm.top is 3 + 329 + 2 = 334.
  SatellitePlaces p = ArrangeSatellites(main, txt, cm, true);
  EXPECT_EQ(p.TxtForm.left, 334);
  EXPECT_EQ(p.TxtForm.top, 3);
  EXPECT_EQ(p.cmForm.left, 334);
  EXPECT_EQ(p.cmForm.top, 305);
  EXPECT_EQ(p.KanaForm.left, 4);
  EXPECT_EQ(p.KanaForm.top, 334);
  // With false, KanaForm moves to the right column under cmForm: 305 + 160 + 2 = 467.
  p = ArrangeSatellites(main, txt, cm, false);  // after a zoom: below "List Data"
  EXPECT_EQ(p.KanaForm.left, 334);
  EXPECT_EQ(p.KanaForm.top, 467);

  EditorState state;
  state.defaultClientWidth = 320;
  state.defaultClientHeight = 275;
  // The width doubles, but the height grows by 256, from 275 to 531, where doubling would give
  // 550.
  EXPECT_EQ(ZoomedClientSize(state).width, 640);
  EXPECT_EQ(ZoomedClientSize(state).height, 531);
  EXPECT_EQ(DefaultClientSize(state).height, 275);

  // Each list gets half the width rounded down: 201 / 2 = 100, which leaves the last pixel column
  // unused.
  const ListLayout odd = ListDataLayout(201, 150);
  EXPECT_EQ(odd.bList.width, 100);
  EXPECT_EQ(odd.pList.width, 100);
  EXPECT_EQ(odd.pList.left, 100);
  EXPECT_EQ(odd.pList.height, 150);
}

}  // namespace
}  // namespace varnel
