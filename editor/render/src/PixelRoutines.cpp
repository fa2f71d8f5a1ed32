/*
 * Holds the pixel work under the preview: unpacking font bits into one byte per pixel, copying
 * 16-bit pixels with or without transparency, and drawing a box frame from 8 x 8 tiles. The frame
 * tiles and the byte table are built from constants and then only read. Drawing a tile map puts
 * the tiles down and gives their fill marker a colour that may darken from top to bottom. In the
 * two transparent copy modes a pixel of 0 means empty.
 */
#include "varnel/render/PixelRoutines.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace varnel::render {

namespace {

// The tiles as drawn: '.' black, 'g' grey, 'W' light grey, 'f' the fill marker.
constexpr const char* kFrameArt[kFrameTileCount][8] = {
    {"ffffffff", "ffffffff", "ffffffff", "ffffffff", "ffffffff", "ffffffff", "ffffffff",
     "ffffffff"},
    {".ggggggg", "ggWWWWWW", "gWWggggg", "gWgg....", "gWg.ffff", "gWg.ffff", "gWg.ffff",
     "gWg.ffff"},
    {"gggggggg", "WWWWWWWW", "gggggggg", "........", "ffffffff", "ffffffff", "ffffffff",
     "ffffffff"},
    {"gggggg..", "WWWWWgg.", "ggggWWg.", "...ggWg.", "ffffgWg.", "ffffgWg.", "ffffgWg.",
     "ffffgWg."},
    {"gWg.ffff", "gWg.ffff", "gWg.ffff", "gWg.ffff", "gWg.ffff", "gWg.ffff", "gWg.ffff",
     "gWg.ffff"},
    {"ffffgWg.", "ffffgWg.", "ffffgWg.", "ffffgWg.", "ffffgWg.", "ffffgWg.", "ffffgWg.",
     "ffffgWg."},
    {"gWg.ffff", "gWg.ffff", "gWg.ffff", "gWgg.fff", "gWWggggg", "ggWWWWWW", ".ggggggg",
     "........"},
    {"ffffffff", "ffffffff", "ffffffff", "ffffffff", "gggggggg", "WWWWWWWW", "gggggggg",
     "........"},
    {"ffffgWg.", "ffffgWg.", "ffffgWg.", "fffggWg.", "ggggWWg.", "WWWWWgg.", "gggggg..",
     "........"},
};

constexpr Pixel ArtPixel(char c) {
  return c == 'g' ? kFrameGrey : c == 'W' ? kFrameLight : c == 'f' ? kFillMarker : kFrameBlack;
}

constexpr std::array<FrameTile, kFrameTileCount> BuildTiles() {
  std::array<FrameTile, kFrameTileCount> t{};
  for (int k = 0; k < kFrameTileCount; ++k) {
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) t[k][r * 8 + c] = ArtPixel(kFrameArt[k][r][c]);
    }
  }
  return t;
}

// The bit position of the colour's field in a 5-6-5 pixel. Intensity 31 gives 0x001F for blue,
// 0x03E0 for green and 0xF800 for red; green has six bits, so 31 is about half its range.
int HueShift(BoxHue hue) {
  switch (hue) {
    case BoxHue::Green:
      return 5;
    case BoxHue::Red:
      return 11;
    case BoxHue::Blue:
      break;
  }
  return 0;
}

}  // namespace

const std::array<FrameTile, kFrameTileCount> FrameTiles = BuildTiles();

namespace {

// Turns each byte into eight bytes of 0 or 1, the leftmost pixel (bit 7) first in memory once the
// word is stored on a little-endian machine. So 0x80 becomes 1, and 0x01 becomes
// 0x0100000000000000.
constexpr std::array<uint64_t, 256> BuildByteSpread() {
  std::array<uint64_t, 256> t{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint8_t bytes[8] = {};
    for (int j = 0; j < 8; ++j) bytes[j] = static_cast<uint8_t>((b >> (7 - j)) & 1u);
    uint64_t v = 0;
    for (int j = 7; j >= 0; --j) {
      // Assemble in little-endian memory order.
      v = (v << 8) | bytes[j];
    }
    t[b] = v;
  }
  return t;
}

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

}  // namespace

const std::array<uint64_t, 256> GlyphByteSpread = BuildByteSpread();

void DecodeGlyphRow(uint8_t* dest, uint32_t bits, uint8_t count, bool twoPlanes) {
  if (dest == nullptr) return;
  if (count == 8 && kLittleEndian) {
    // Every glyph row of the renderer: one table look-up per plane.
    DecodeGlyphRow8(dest, bits, twoPlanes);
    return;
  }
  // The low byte is plane 0 and the next byte plane 1; a pixel is plane 0's bit plus twice plane
  // 1's. Bits 0x0180 over eight pixels give 1 in the first and 2 in the last. Bit 0 lands in the
  // last pixel, so a shorter row keeps the low bits and a longer one starts with zeros.
  if (twoPlanes) {
    const uint32_t plane0 = bits & 0xFFu;
    const uint32_t plane1 = (bits >> 8) & 0xFFu;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t v =
          i < 8 ? static_cast<uint8_t>(((plane0 >> i) & 1u) | (((plane1 >> i) & 1u) << 1)) : 0;
      dest[count - 1 - i] = v;
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      // The test against 32 keeps the shift within the word, since count can go up to 255.
      dest[count - 1 - i] = i < 32 ? static_cast<uint8_t>((bits >> i) & 1u) : 0;
    }
  }
}

void FillPixels16(Pixel* dest, Pixel value, int count) {
  if (dest == nullptr || count <= 0) return;
  std::fill_n(dest, count, value);
}

namespace {

// Four pixels at a time: a lane mask of the non-zero pixels of a 64-bit word.
inline uint64_t NonZeroLanes(uint64_t v) {
  constexpr uint64_t kLow15 = 0x7FFF7FFF7FFF7FFFull;
  constexpr uint64_t kHigh = 0x8000800080008000ull;
  // Adding 0x7FFF to a lane's low 15 bits sets its top bit when any of them is set, and the OR
  // catches a lane of 0x8000. The sum is at most 0xFFFE, so nothing carries into the next lane.
  // The multiplication then widens each flag to 0xFFFF.
  const uint64_t top = (((v & kLow15) + kLow15) | v) & kHigh;
  return (top >> 15) * 0xFFFF;
}

void CopyOverRun(Pixel* dest, const Pixel* src, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    uint64_t s;
    // memcpy loads the word without needing 8-byte alignment. Source and destination load in the
    // same byte order, so the lanes match on any machine.
    std::memcpy(&s, src + i, 8);
    if (s == 0) continue;
    uint64_t d;
    std::memcpy(&d, dest + i, 8);
    const uint64_t m = NonZeroLanes(s);
    d = (d & ~m) | (s & m);
    std::memcpy(dest + i, &d, 8);
  }
  for (; i < count; ++i) {
    if (src[i] != 0) dest[i] = src[i];
  }
}

}  // namespace

void CopyPixels16(Pixel* dest, const Pixel* src, int count, int8_t mode) {
  if (dest == nullptr || src == nullptr || count <= 0) return;
  switch (mode) {
    case CopyUnder:
      for (int i = 0; i < count; ++i) {
        if (dest[i] == 0) dest[i] = src[i];
      }
      break;
    case CopyOver:
      CopyOverRun(dest, src, count);
      break;
    default:
      std::copy_n(src, count, dest);
      break;
  }
}

// The source rows are packed with no gap, columns pixels apart, while destStride counts pixels of
// the destination.
void BlitPixels16(Pixel* dest, const Pixel* src, int8_t rows, int8_t columns, ptrdiff_t destStride,
                  int8_t mode) {
  if (dest == nullptr || src == nullptr) return;
  for (int y = 0; y < rows; ++y) {
    CopyPixels16(dest + y * destStride, src + y * columns, columns, mode);
  }
}

void DrawTileMap(Pixel* dest, TileMap& map, ptrdiff_t destStride, int8_t mode, BoxHue hue,
                 bool solidFill) {
  if (dest == nullptr) return;
  map.cursorY = 0;
  map.cursorX = 0;
  const int shift = HueShift(hue);
  int intensity = 31;
  const Pixel solid = static_cast<Pixel>(31 << shift);

  const size_t rows = std::min<size_t>(map.rows, TileMap::kSide);
  const size_t columns = std::min<size_t>(map.columns, TileMap::kSide);
  const size_t pixelRows = rows * 8;
  const size_t pixelColumns = columns * 8;
  // Rows per intensity level. A 96-row box gets 3: rows 0 to 2 draw at 31, rows 3 to 5 at 30, and
  // rows 93 to 95 at 0. At 56 rows the step is 1, so 0 is reached at row 31 and the clamp holds it
  // there.
  const uint16_t step = static_cast<uint16_t>(pixelRows / 31);
  uint16_t counter = step;

  // Codes 9-15 have no tile of their own; they draw as the fill, so that a stray
  // code leaves no hole in the box.
  auto tileOf = [&](size_t r, size_t c) -> const FrameTile& {
    const uint8_t code = map.at(r, c) & 0x0F;
    return FrameTiles[code < kFrameTileCount ? code : 0];
  };

  if (mode != CopyUnder && mode != CopyOver) {
    // A plain copy leaves exactly the tiles' pixels in the drawn area, so the
    // fill can be coloured while each pixel row is written: one pass instead
    // of a blit and a scan.
    for (size_t py = 0; py < pixelRows; ++py) {
      const Pixel colour = solidFill ? solid : static_cast<Pixel>(intensity << shift);
      // The current pixel row of each tile with its fill already coloured; it must be rebuilt for
      // each row, as both the tile row and the colour can change.
      std::array<std::array<Pixel, 8>, kFrameTileCount> coloured;
      for (int k = 0; k < kFrameTileCount; ++k) {
        const Pixel* src = FrameTiles[k].data() + (py % 8) * 8;
        for (int x = 0; x < 8; ++x) coloured[k][x] = src[x] == kFillMarker ? colour : src[x];
      }
      Pixel* row = dest + static_cast<ptrdiff_t>(py) * destStride;
      for (size_t c = 0; c < columns; ++c) {
        const uint8_t code = map.at(py / 8, c) & 0x0F;
        std::memcpy(row + c * 8, coloured[code < kFrameTileCount ? code : 0].data(), 16);
      }
      counter = static_cast<uint16_t>(counter - 1);
      if (counter == 0) {
        counter = step;
        intensity = std::max(intensity - 1, 0);
      }
    }
    // Leaves the cursor where the tile-by-tile path below ends.
    map.cursorY = static_cast<uint16_t>(rows * 8);
    map.cursorX = 0;
    return;
  }

  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < columns; ++c) {
      BlitPixels16(dest + map.cursorY * destStride + map.cursorX, tileOf(r, c).data(), 8, 8,
                   destStride, mode);
      map.cursorX = static_cast<uint16_t>(map.cursorX + 8);
    }
    map.cursorY = static_cast<uint16_t>(map.cursorY + 8);
    map.cursorX = 0;
  }

  // Colouring has to wait until the tiles are down. With CopyUnder the marker lands only on pixels
  // that were 0, so what was already drawn stays in front of the fill.
  for (size_t py = 0; py < pixelRows; ++py) {
    const Pixel colour = solidFill ? solid : static_cast<Pixel>(intensity << shift);
    Pixel* row = dest + static_cast<ptrdiff_t>(py) * destStride;
    for (size_t px = 0; px < pixelColumns; ++px) {
      if (row[px] == kFillMarker) row[px] = colour;
    }
    // A step of 0 (boxes under 31 rows) wraps the 16-bit counter, so the
    // intensity stays at 31.
    counter = static_cast<uint16_t>(counter - 1);
    if (counter == 0) {
      counter = step;
      intensity = std::max(intensity - 1, 0);
    }
  }
}

}  // namespace varnel::render
