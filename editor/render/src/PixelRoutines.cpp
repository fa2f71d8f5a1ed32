#include "varnel/render/PixelRoutines.h"

#include <algorithm>

#include "varnel/editor/EditorState.h"

namespace varnel {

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

void DecodeGlyphRow(uint8_t* dest, uint32_t bits, uint8_t count, bool twoPlanes) {
  if (dest == nullptr) return;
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
      dest[count - 1 - i] = i < 32 ? static_cast<uint8_t>((bits >> i) & 1u) : 0;
    }
  }
}

void FillPixels16(Pixel* dest, Pixel value, int count) {
  if (dest == nullptr || count <= 0) return;
  std::fill_n(dest, count, value);
}

void CopyPixels16(Pixel* dest, const Pixel* src, int count, int8_t mode) {
  if (dest == nullptr || src == nullptr || count <= 0) return;
  switch (mode) {
    case CopyUnder:
      for (int i = 0; i < count; ++i) {
        if (dest[i] == 0) dest[i] = src[i];
      }
      break;
    case CopyOver:
      for (int i = 0; i < count; ++i) {
        if (src[i] != 0) dest[i] = src[i];
      }
      break;
    default:
      std::copy_n(src, count, dest);
      break;
  }
}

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
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < columns; ++c) {
      // Codes 9-15 have no tile of their own; they draw as the fill, so that a
      // stray code leaves no hole in the box.
      const uint8_t code = map.at(r, c) & 0x0F;
      const FrameTile& tile = FrameTiles[code < kFrameTileCount ? code : 0];
      BlitPixels16(dest + map.cursorY * destStride + map.cursorX, tile.data(), 8, 8, destStride,
                   mode);
      map.cursorX = static_cast<uint16_t>(map.cursorX + 8);
    }
    map.cursorY = static_cast<uint16_t>(map.cursorY + 8);
    map.cursorX = 0;
  }

  const size_t pixelRows = rows * 8;
  const size_t pixelColumns = columns * 8;
  const uint16_t step = static_cast<uint16_t>(pixelRows / 31);
  uint16_t counter = step;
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

}  // namespace varnel
