/*
 * Builds one PNG sheet from many pictures while holding a single row of cells in memory. The
 * constructor fixes the geometry and begins the PNG, Add draws label and picture into the next
 * cell of the band, and a full band is widened and written at once. Finish writes a partly filled
 * band and ends the PNG, but refuses unless exactly count_ pictures were added. A failed write
 * stays in ok_ and stops the later calls.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cstdio>

#include "varnel/render/BuiltinFont.h"

using namespace varnel::render;

namespace varnel::cli {

namespace {

constexpr Pixel kLabelBackground = 0x4208;  // dark grey: it parts the black picture borders
constexpr Pixel kLabelInk = 0xFFFF;
constexpr Pixel kEmptyCell = 0x2104;
constexpr int kLabelLeft = 8;  // under the frames' left edge

}  // namespace

// A short sheet shrinks to its pictures: 5 pictures at 16 columns give 5 columns, and 0 pictures
// still give 1. `columns` must be at least 1, or the clamp has no valid range.
ContactSheet::ContactSheet(uint32_t count, int columns, int scale, int pictureWidth,
                           int pictureHeight)
    : count_(count),
      columns_(static_cast<int>(std::clamp<uint32_t>(count, 1, static_cast<uint32_t>(columns)))),
      scale_(scale),
      cellWidth_(pictureWidth),
      cellHeight_(kLabelRows + pictureHeight),
      band_(static_cast<size_t>(columns_) * cellWidth_ * cellHeight_, kEmptyCell),
      line_(static_cast<size_t>(columns_) * cellWidth_ * scale * 3) {
  // Rounds up: 20 pictures in 16 columns give (20 + 15) / 16 = 2 bands.
  const uint32_t bands = (std::max<uint32_t>(count, 1) + columns_ - 1) / columns_;
  ok_ = png_.Begin(static_cast<uint32_t>(columns_ * cellWidth_ * scale),
                   bands * static_cast<uint32_t>(cellHeight_ * scale));
}

bool ContactSheet::Add(uint32_t number, const PictureRows& picture) {
  if (!ok_ || added_ >= count_) return false;
  const int sheetWidth = columns_ * cellWidth_;
  Pixel* cell = band_.data() + static_cast<size_t>(added_ % columns_) * cellWidth_;

  // The label: the number in the editor's own font, as the picture files name it.
  for (int y = 0; y < kLabelRows; ++y) {
    std::fill_n(cell + static_cast<size_t>(y) * sheetWidth, cellWidth_, kLabelBackground);
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(number));
  for (int i = 0; digits[i] != '\0'; ++i) {
    const auto rows = BuiltinGlyph(static_cast<uint8_t>(digits[i]));
    for (int y = 0; y < kBuiltinGlyphRows && y < kLabelRows; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int column = kLabelLeft + 8 * i + x;
        // Bit 7 is the leftmost pixel. The column test keeps a long number out of the neighbouring
        // cell.
        if (column < cellWidth_ && (rows[y] & (0x80 >> x))) {
          cell[static_cast<size_t>(y) * sheetWidth + column] = kLabelInk;
        }
      }
    }
  }

  const int width = std::min(picture.width(), cellWidth_);
  for (int y = 0; y < cellHeight_ - kLabelRows; ++y) {
    Pixel* to = cell + static_cast<size_t>(kLabelRows + y) * sheetWidth;
    if (y < picture.height()) {
      std::copy_n(picture.row(y), width, to);
      std::fill(to + width, to + cellWidth_, kEmptyCell);
    } else {
      std::fill_n(to, cellWidth_, kEmptyCell);
    }
  }

  ++added_;
  if (added_ % columns_ == 0) ok_ = WriteBand();
  return ok_;
}

bool ContactSheet::WriteBand() {
  const int sheetWidth = columns_ * cellWidth_;
  for (int y = 0; y < cellHeight_; ++y) {
    WidenRgb565Row(band_.data() + static_cast<size_t>(y) * sheetWidth, sheetWidth, scale_,
                   line_.data());
    for (int k = 0; k < scale_; ++k) {
      if (!png_.WriteRow(line_)) return false;
    }
  }
  std::fill(band_.begin(), band_.end(), kEmptyCell);
  return true;
}

bool ContactSheet::Finish() {
  if (!ok_ || added_ != count_) return false;
  // An empty sheet still needs its one band, since the constructor announced that height to the
  // PNG.
  if (added_ == 0 || added_ % columns_ != 0) ok_ = WriteBand();
  return ok_ && png_.Finish();
}

}  // namespace varnel::cli
