#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

// The lower box's frame rows of the picture.
constexpr int kLowerFrameTop = 136;
constexpr int kLowerFrameEnd = kLowerFrameTop + 112;

// A picture that counts the lower box's rows handed out for writing: a whole
// render of that box asks for every one of its 112 rows.
class CountingPicture final : public PictureRows {
 public:
  CountingPicture(int width, int height) : buffer_(width, height) {}
  int width() const override { return buffer_.width(); }
  int height() const override { return buffer_.height(); }
  Pixel* row(int y) override {
    if (y >= kLowerFrameTop && y < kLowerFrameEnd) ++lowerRowsWritten;
    return buffer_.row(y);
  }
  const Pixel* row(int y) const override { return buffer_.row(y); }
  int lowerRowsWritten = 0;

 private:
  PictureBuffer buffer_;
};

CountingPicture* UseCountingPicture(PreviewBuffers& buffers, int width, int height) {
  auto picture = std::make_unique<CountingPicture>(width, height);
  CountingPicture* shown = picture.get();
  buffers.UsePicture(std::move(picture));
  return shown;
}

// Selections drawn twice over the same random changes: once with both boxes
// drawn whole, once letting the translated box draw again only the lines of
// text and the picture rows that can have changed. The changes are those a
// keystroke can meet: edits anywhere in the text (line breaks, lines that
// wrap, any byte, texts longer than the window and than a smaller canvas), the
// lower box's scroll row (to the end of the canvas store), frame hue and fill,
// variable width, the format's defaults, a foreign write into the lower box's
// rows, a new picture, a selection drawn whole in between, and selections that
// leave one box alone. Pictures and buffers must come out the same every time.
TEST(TranslatedBoxRows, EndsAsAWholeRenderOverRandomEdits) {
  static constexpr int kSizes[][2] = {{320, 256}, {296, 248}, {333, 261}};
  for (uint32_t seed = 1; seed <= 9; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    testing::TwinRenders twin(seed);
    auto pick = [&twin](uint32_t n) { return twin.Pick(n); };
    EditorState& state = twin.state;
    PreviewBuffers& whole = twin.whole;
    PreviewBuffers& rows = twin.other;
    const int width = kSizes[seed % 3][0];
    const int height = kSizes[seed % 3][1];
    UseCountingPicture(whole, width, height);
    CountingPicture* picture = UseCountingPicture(rows, width, height);
    const CountingPresenter& wholeShown = twin.wholeShown;
    const CountingPresenter& rowsShown = twin.otherShown;
    std::string translation = "Hello";
    int partial = 0;
    for (int step = 0; step < 400; ++step) {
      GameBoxReuse reuse = GameBoxReuse::KeepWhenUnchanged;
      const uint32_t change = pick(21);
      switch (change) {
        case 0: {
          static constexpr uint16_t kScrolls[] = {0, 16, 48, 96, 672, 700, 760};
          state.scrollRows[1] = kScrolls[pick(7)];
          break;
        }
        case 1:
        case 2:
        case 3:
          twin.ChangeOption(change - 1);
          break;
        case 4:
          state.fontFormat.lineWidth = 0;
          break;
        case 5: {
          // Someone else writes into the lower box's rows.
          const int y = kLowerFrameTop + static_cast<int>(pick(112));
          const int x = static_cast<int>(pick(static_cast<uint32_t>(width)));
          const auto p = static_cast<Pixel>(pick(0x10000));
          whole.videoBitmap->row(y)[x] = p;
          rows.videoBitmap->row(y)[x] = p;
          break;
        }
        case 6: {
          // A new picture, cleared or holding what the old one showed; the
          // frame buffer is cleared with it.
          const bool copy = pick(2) == 0;
          for (PreviewBuffers* b : {&whole, &rows}) {
            const PictureRows& old = *b->videoBitmap;
            auto next = std::make_unique<CountingPicture>(width, height);
            for (int y = 0; copy && y < height; ++y) std::copy_n(old.row(y), width, next->row(y));
            if (b == &rows) picture = next.get();
            b->UsePicture(std::move(next));
          }
          break;
        }
        case 7:
          // Another string chosen from the list: drawn whole.
          reuse = GameBoxReuse::Redraw;
          break;
        case 8:
          state.scrollRows[0] = static_cast<uint16_t>(16 * pick(4));
          break;
        case 9: {
          // A canvas of fewer rows: long texts reach its end, where the pen
          // goes back to the top.
          static constexpr uint16_t kRows[] = {TextCanvas::kRows, 100, 40};
          const uint16_t canvasRows = kRows[pick(3)];
          whole.canvases[1].rows = canvasRows;
          rows.canvases[1].rows = canvasRows;
          break;
        }
        default: {
          // Typing at any place of the text, now and then several keys.
          const size_t keys = pick(4) == 0 ? 1 + pick(30) : 1;
          for (size_t k = 0; k < keys; ++k) {
            const size_t at = pick(static_cast<uint32_t>(translation.size() + 1));
            if (!translation.empty() && pick(3) == 0) {
              translation.erase(std::min(at, translation.size() - 1), 1);
            } else if (translation.size() < 700) {
              // Mostly letters, now and then any byte the text can hold.
              const uint32_t kind = pick(12);
              const char c = kind < 2    ? '\n'
                             : kind == 2 ? static_cast<char>(pick(0xFE))
                                         : static_cast<char>('A' + pick(58));
              translation.insert(at, 1, c);
            }
          }
          break;
        }
      }
      testing::SetTranslation(state, translation);
      const PreviewRedraw redraw{.gameBox = pick(8) != 0, .translatedBox = pick(8) != 0};

      const FontFormat format = state.fontFormat;
      const int wholeBefore = wholeShown.shown;
      DrawSelection(state, whole, redraw, GameBoxReuse::Redraw);
      const FontFormat wholeFormat = state.fontFormat;
      state.fontFormat = format;
      const int written = picture->lowerRowsWritten;
      const int shownBefore = rowsShown.shown;
      DrawSelection(state, rows, redraw, reuse);
      ASSERT_EQ(state.fontFormat, wholeFormat) << "step " << step;
      // Something drawn is shown (a kept game box is shown with the lower one).
      ASSERT_EQ(rowsShown.shown > shownBefore, wholeShown.shown > wholeBefore) << "step " << step;
      ASSERT_NO_FATAL_FAILURE(ExpectSameBuffers(whole, rows, step));
      const int lowerRows = picture->lowerRowsWritten - written;
      if (redraw.translatedBox && lowerRows < 112) ++partial;
    }
    // The test is about the rows left alone: they must have been often.
    EXPECT_GT(partial, 150);
  }
}

}  // namespace
}  // namespace varnel
