#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "RenderFixture.h"
#include "varnel/editor/Selection.h"

using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::render;

namespace varnel {
namespace {

using testing::CountingPresenter;
using testing::ExpectSameBuffers;

// Selections drawn twice over the same random changes: once with the game box
// always drawn, once leaving it when unchanged. Each change is one the typing
// path can meet without a render of the game box in between (the translation,
// the scroll rows, every option, the font format and its cell, the ROM's
// pointer, string and font bytes, the shown codes, another string, a foreign
// write into the picture). Pictures, buffers and the state the render writes
// must come out the same every time.
TEST(GameBoxReuse, EndsAsAWholeRenderOverRandomChanges) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    testing::TwinRenders twin(seed);
    auto pick = [&twin](uint32_t n) { return twin.Pick(n); };
    EditorState& state = twin.state;
    PreviewBuffers& whole = twin.whole;
    PreviewBuffers& kept = twin.other;
    CountingPresenter& wholeShown = twin.wholeShown;
    CountingPresenter& keptShown = twin.otherShown;
    std::string translation = "Hello";
    int keeps = 0;
    for (int step = 0; step < 300; ++step) {
      const uint32_t change = pick(17);
      switch (change) {
        case 0:
          state.scrollRows[pick(2)] = static_cast<uint16_t>(16 * pick(4));
          break;
        case 1:
        case 2:
        case 3:
          twin.ChangeOption(change - 1);
          break;
        case 4: {
          // Cells of 128 values or fewer, and wider ones that read the cell
          // buffer's upper half (left there by the lower box's last glyph).
          static constexpr uint8_t kCells[][2] = {{16, 8}, {16, 16}, {12, 8}, {24, 8}, {8, 12}};
          const auto& cell = kCells[pick(5)];
          state.fontFormat.glyphRows = cell[0];
          state.fontFormat.glyphColumns = cell[1];
          break;
        }
        case 5:
          state.fontFormat.lineWidth = pick(4) == 0 ? 0 : 144;
          break;
        case 6: {
          // A byte of the string's pointer, header or codes.
          const BlockDescriptor& block = state.blocks[state.currentBlock];
          const size_t pointerAt = block.pointerTable + 2 * state.currentString;
          const size_t at =
              pick(3) == 0
                  ? pointerAt + pick(2)
                  : (block.textBank & 0xFF0000u) +
                        (state.rom.file[pointerAt] | (state.rom.file[pointerAt + 1] << 8)) +
                        pick(6);
          if (at < state.rom.file.size()) state.rom.file[at] ^= static_cast<uint8_t>(1 + pick(255));
          break;
        }
        case 7:
          state.gFONT[pick(static_cast<uint32_t>(std::min<size_t>(state.gFONT.size(), 0x2000)))] ^=
              static_cast<uint8_t>(1 + pick(255));
          break;
        case 8: {
          // The game-font preview's codes, the same in both.
          whole.gameCodes.active = pick(2) == 0;
          whole.gameCodes.count = pick(33);
          for (uint16_t& code : whole.gameCodes.codes) code = static_cast<uint16_t>(pick(0x100));
          kept.gameCodes = whole.gameCodes;
          break;
        }
        case 9:
          state.currentString = pick(state.blocks[state.currentBlock].stringCount);
          break;
        case 10: {
          // Someone else writes into the upper box's rows.
          const int y = 8 + static_cast<int>(pick(112));
          const int x = static_cast<int>(pick(320));
          const auto p = static_cast<Pixel>(pick(0x10000));
          whole.videoBitmap->row(y)[x] = p;
          kept.videoBitmap->row(y)[x] = p;
          break;
        }
        case 11:
          state.view.hideCodes = !state.view.hideCodes;
          break;
        case 12: {
          // The cell buffer's upper half, which only a cell wider than 128
          // values reads, holding game-font values.
          const size_t at = kGlyphCellSize / 2 + pick(kGlyphCellSize / 2);
          const auto v = static_cast<uint8_t>(pick(4));
          whole.glyphCell[at] = v;
          kept.glyphCell[at] = v;
          break;
        }
        default:
          // Typing: the translation alone changes (as its section is encoded).
          if (!translation.empty() && pick(2) == 0) {
            translation.pop_back();
          } else {
            translation.push_back(static_cast<char>(pick(3) == 0 ? '\n' : 'A' + pick(58)));
          }
          break;
      }
      testing::SetTranslation(state, translation);
      const PreviewRedraw redraw{.gameBox = true, .translatedBox = pick(5) != 0};

      const FontFormat format = state.fontFormat;
      const uint16_t pointer = state.currentStringPointer;
      const int before = keptShown.shown;
      const int wholeBefore = wholeShown.shown;
      DrawSelection(state, whole, redraw, GameBoxReuse::Redraw);
      const FontFormat wholeFormat = state.fontFormat;
      const uint16_t wholePointer = state.currentStringPointer;
      state.fontFormat = format;
      // A render that stops at the format's defaults leaves the pointer alone.
      state.currentStringPointer = format.lineWidth == 0 ? pointer : 0xFFFF;
      DrawSelection(state, kept, redraw, GameBoxReuse::KeepWhenUnchanged);
      if (keptShown.shown - before < wholeShown.shown - wholeBefore) ++keeps;
      // Something drawn is shown.
      ASSERT_EQ(keptShown.shown > before, wholeShown.shown > wholeBefore) << "step " << step;
      ASSERT_EQ(state.fontFormat, wholeFormat) << "step " << step;
      ASSERT_EQ(state.currentStringPointer, wholePointer) << "step " << step;
      ASSERT_NO_FATAL_FAILURE(ExpectSameBuffers(whole, kept, step));
    }
    // The test is about the kept box: it must have been kept often.
    EXPECT_GT(keeps, 50);
  }
}

}  // namespace
}  // namespace varnel
