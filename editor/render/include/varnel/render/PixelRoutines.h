#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "varnel/editor/PreviewOptions.h"

namespace varnel::render {

// The frame colour of a box, one of the preview options.
using editor::BoxHue;

// RGB565: red in bits 15-11, green 10-5, blue 4-0. 0x0000 is black and, for the
// copy modes that skip zero, transparent.
using Pixel = uint16_t;

// Copy modes. Any value other than CopyUnder and CopyOver copies plainly.
enum CopyMode : int8_t {
  CopyPlain = 0,
  CopyUnder = 1,  // write only where the destination is 0 (fills its holes)
  CopyOver = 2,   // write only where the source is not 0 (zero is transparent)
};

// The colours of the frame tiles.
inline constexpr Pixel kFrameBlack = 0x0000;
inline constexpr Pixel kFrameGrey = 0x8430;
inline constexpr Pixel kFrameLight = 0xE73C;
inline constexpr Pixel kFillMarker = 0x2114;  // replaced by the box colour

// The frame's nine 8 x 8 tiles, row by row: 0 fill, 1-3 top row (corner, edge,
// corner), 4 and 5 the sides, 6-8 the bottom row.
inline constexpr int kFrameTileCount = 9;
using FrameTile = std::array<Pixel, 64>;
extern const std::array<FrameTile, kFrameTileCount> FrameTiles;

// A frame of 8 x 8 tiles. A code's low 4 bits pick the tile.
struct TileMap {
  static constexpr size_t kSide = 128;
  std::array<uint8_t, kSide * kSide> codes{};  // row r starts at r x 128
  uint16_t rows = 0;
  uint16_t columns = 0;
  uint16_t cursorY = 0;  // pixel row of the next tile, from the drawing origin
  uint16_t cursorX = 0;  // pixel column of the next tile

  uint8_t& at(size_t row, size_t column) { return codes[row * kSide + column]; }
  uint8_t at(size_t row, size_t column) const { return codes[row * kSide + column]; }
};

// One row of glyph bits as `count` pixel values, most significant bit leftmost.
// One plane gives 0-1; two planes (plane 0 in the low byte, plane 1 in the next)
// give 0-3, and pixels left of the eight lowest bits are 0.
void DecodeGlyphRow(uint8_t* dest, uint32_t bits, uint8_t count, bool twoPlanes);

// The eight pixels of one plane byte as the bytes of a 64-bit word in memory
// order; two of them add without carries.
extern const std::array<uint64_t, 256> GlyphByteSpread;

// DecodeGlyphRow for the 8 pixels of every glyph row, kept inline for the
// renderer's inner loop.
inline void DecodeGlyphRow8(uint8_t* dest, uint32_t bits, bool twoPlanes) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t v = GlyphByteSpread[bits & 0xFFu];
    if (twoPlanes) v += 2 * GlyphByteSpread[(bits >> 8) & 0xFFu];
    std::memcpy(dest, &v, 8);
  } else {
    DecodeGlyphRow(dest, bits, 8, twoPlanes);
  }
}

void FillPixels16(Pixel* dest, Pixel value, int count);

// Does nothing when a pointer is absent or count is not positive.
void CopyPixels16(Pixel* dest, const Pixel* src, int count, int8_t mode);

// A rectangle whose source rows are packed (`columns` apart) onto destination
// rows `destStride` apart.
void BlitPixels16(Pixel* dest, const Pixel* src, int8_t rows, int8_t columns, ptrdiff_t destStride,
                  int8_t mode);

// Draws map.rows x map.columns tiles with their top-left corner at dest, then
// turns the fill marker into the box colour: one solid colour, or a vertical
// gradient that darkens by one step every (rows x 8) / 31 pixel rows.
void DrawTileMap(Pixel* dest, TileMap& map, ptrdiff_t destStride, int8_t mode, BoxHue hue,
                 bool solidFill);

}  // namespace varnel::render
