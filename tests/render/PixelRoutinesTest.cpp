#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "varnel/editor/EditorState.h"
#include "varnel/render/PixelRoutines.h"

using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::render;

namespace varnel {
namespace {

struct DecodeCase {
  uint32_t bits;
  bool twoPlanes;
  std::array<uint8_t, 8> pixels;
};

TEST(DecodeGlyphRow, PutsTheMostSignificantBitLeftmost) {
  const DecodeCase cases[] = {
      {0x80, false, {1, 0, 0, 0, 0, 0, 0, 0}},
      {0x01, false, {0, 0, 0, 0, 0, 0, 0, 1}},
      {0xA5, false, {1, 0, 1, 0, 0, 1, 0, 1}},
      // Plane 0 in the low byte, plane 1 in the next: bytes 0x01, 0x80 of a glyph row.
      {0x8001, true, {2, 0, 0, 0, 0, 0, 0, 1}},
      {0xFFFF, true, {3, 3, 3, 3, 3, 3, 3, 3}},
      {0x0F33, true, {0, 0, 1, 1, 2, 2, 3, 3}},
  };
  for (const DecodeCase& c : cases) {
    std::array<uint8_t, 8> out{};
    out.fill(9);
    DecodeGlyphRow(out.data(), c.bits, 8, c.twoPlanes);
    EXPECT_EQ(out, c.pixels) << std::hex << c.bits;
  }
}

TEST(DecodeGlyphRow, WritesExactlyCountPixels) {
  // Beyond the eight bits of a plane the two-plane pixels are 0.
  std::vector<uint8_t> out(12, 9);
  DecodeGlyphRow(out.data(), 0xFFFF, 10, true);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 3, 3, 3, 3, 3, 3, 3, 3, 9, 9}));

  // One plane: pixel j is bit count - 1 - j, and bits past 31 read as 0.
  std::vector<uint8_t> wide(255, 9);
  DecodeGlyphRow(wide.data(), 0x80000001u, 255, false);
  EXPECT_EQ(wide[254], 1);
  EXPECT_EQ(wide[254 - 31], 1);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(std::count(wide.begin(), wide.end(), 1), 2);

  std::array<uint8_t, 2> none{9, 9};
  DecodeGlyphRow(none.data(), 0xFF, 0, false);
  EXPECT_EQ(none, (std::array<uint8_t, 2>{9, 9}));
}

TEST(CopyPixels16, FollowsTheCopyMode) {
  const Pixel src[2] = {0x0000, 0x1234};
  {
    Pixel dest[2] = {0xAAAA, 0xBBBB};
    CopyPixels16(dest, src, 2, CopyOver);
    EXPECT_EQ(dest[0], 0xAAAA);
    EXPECT_EQ(dest[1], 0x1234);
  }
  {
    Pixel dest[2] = {0x0000, 0xBBBB};
    CopyPixels16(dest, src, 2, CopyUnder);
    EXPECT_EQ(dest[0], 0x0000);
    EXPECT_EQ(dest[1], 0xBBBB);
  }
  {
    const Pixel under[2] = {0x5555, 0x1234};
    Pixel dest[2] = {0x0000, 0xBBBB};
    CopyPixels16(dest, under, 2, CopyUnder);
    EXPECT_EQ(dest[0], 0x5555);
    EXPECT_EQ(dest[1], 0xBBBB);
  }
  // Every other mode value copies plainly, zeros included; an odd count copies the last pixel.
  for (int8_t mode : {int8_t{CopyPlain}, int8_t{3}, int8_t{-1}, int8_t{127}}) {
    const Pixel odd[3] = {0x0000, 0x1234, 0x5678};
    Pixel dest[4] = {0xAAAA, 0xBBBB, 0xCCCC, 0xDDDD};
    CopyPixels16(dest, odd, 3, mode);
    EXPECT_EQ(dest[0], 0x0000) << int{mode};
    EXPECT_EQ(dest[1], 0x1234);
    EXPECT_EQ(dest[2], 0x5678);
    EXPECT_EQ(dest[3], 0xDDDD);
  }
}

TEST(CopyPixels16, CountZeroOrAbsentPointersChangeNothing) {
  const Pixel src[1] = {0x1234};
  for (int8_t mode : {int8_t{CopyPlain}, int8_t{CopyUnder}, int8_t{CopyOver}}) {
    Pixel dest[1] = {0x0000};
    CopyPixels16(dest, src, 0, mode);
    CopyPixels16(dest, nullptr, 1, mode);
    CopyPixels16(nullptr, src, 1, mode);
    EXPECT_EQ(dest[0], 0x0000) << int{mode};
  }
}

TEST(BlitPixels16, CopiesPackedRowsToStridedRows) {
  const Pixel src[6] = {1, 2, 3, 4, 0, 6};
  std::vector<Pixel> dest(4 * 3, 0xEEEE);
  BlitPixels16(dest.data() + 1, src, 2, 3, 4, CopyOver);
  EXPECT_EQ(dest, (std::vector<Pixel>{0xEEEE, 1, 2, 3, 0xEEEE, 4, 0xEEEE, 6, 0xEEEE, 0xEEEE, 0xEEEE,
                                      0xEEEE}));
  FillPixels16(dest.data(), 7, 3);
  EXPECT_EQ(dest[2], 7);
  EXPECT_EQ(dest[3], 3);
}

// The box frame as the renderer writes it: corners, edges, fill inside.
TileMap FrameMap(uint16_t rows, uint16_t columns) {
  TileMap map;
  map.rows = rows;
  map.columns = columns;
  for (uint16_t r = 0; r < rows; ++r) {
    for (uint16_t c = 0; c < columns; ++c) {
      const bool top = r == 0, bottom = r + 1 == rows, left = c == 0, right = c + 1 == columns;
      uint8_t code = 0;
      if (top)
        code = left ? 1 : right ? 3 : 2;
      else if (bottom)
        code = left ? 6 : right ? 8 : 7;
      else if (left)
        code = 4;
      else if (right)
        code = 5;
      map.at(r, c) = code;
    }
  }
  return map;
}

TEST(DrawTileMap, SolidRedReplacesOnlyTheFillMarker) {
  constexpr int kStride = 300;
  TileMap map = FrameMap(14, 35);
  std::vector<Pixel> dest(kStride * 120, 0x7777);
  DrawTileMap(dest.data() + kStride + 2, map, kStride, CopyPlain, BoxHue::Red, true);
  EXPECT_EQ(map.cursorY, 112);
  EXPECT_EQ(map.cursorX, 0);
  for (int y = 0; y < 112; ++y) {
    for (int x = 0; x < 280; ++x) {
      const Pixel tilePixel = FrameTiles[map.at(y / 8, x / 8)][(y % 8) * 8 + x % 8];
      const Pixel expected = tilePixel == kFillMarker ? Pixel{0xF800} : tilePixel;
      ASSERT_EQ(dest[(y + 1) * kStride + x + 2], expected) << x << "," << y;
    }
  }
  // Outside the drawn area nothing changed.
  EXPECT_EQ(dest[0], 0x7777);
  EXPECT_EQ(dest[kStride + 1], 0x7777);
  EXPECT_EQ(dest[kStride + 282], 0x7777);
  EXPECT_EQ(dest[113 * kStride + 2], 0x7777);
  // The corner rows as tabled: row 0 of the top-left tile, row 3 of the bottom-right.
  EXPECT_EQ(dest[kStride + 2], kFrameBlack);
  EXPECT_EQ(dest[kStride + 3], kFrameGrey);
  EXPECT_EQ(dest[2 * kStride + 4], kFrameLight);
  EXPECT_EQ(dest[(1 + 107) * kStride + 2 + 272 + 3], kFrameGrey);
  EXPECT_EQ(dest[(1 + 107) * kStride + 2 + 272 + 2], Pixel{0xF800});
}

TEST(DrawTileMap, GradientDarkensOneStepEveryThreeRows) {
  constexpr int kStride = 280;
  TileMap map = FrameMap(14, 35);
  std::vector<Pixel> dest(kStride * 112, 0);
  DrawTileMap(dest.data(), map, kStride, CopyPlain, BoxHue::Blue, false);
  // Column 20 lies in the fill on rows 4-107.
  EXPECT_EQ(dest[4 * kStride + 20], 0x001E);
  EXPECT_EQ(dest[5 * kStride + 20], 0x001E);
  EXPECT_EQ(dest[6 * kStride + 20], 0x001D);
  EXPECT_EQ(dest[92 * kStride + 20], 0x0001);
  EXPECT_EQ(dest[93 * kStride + 20], 0x0000);
  EXPECT_EQ(dest[100 * kStride + 20], 0x0000);
  // The left edge's fill starts at column 4 and follows the same rows.
  EXPECT_EQ(dest[10 * kStride + 4], 0x001C);

  TileMap green = FrameMap(14, 35);
  DrawTileMap(dest.data(), green, kStride, CopyPlain, BoxHue::Green, false);
  EXPECT_EQ(dest[4 * kStride + 20], 30 << 5);
  DrawTileMap(dest.data(), green, kStride, CopyPlain, BoxHue::Green, true);
  EXPECT_EQ(dest[100 * kStride + 20], 0x03E0);
}

TEST(DrawTileMap, PlainCopyMatchesBlittingThenColouring) {
  // Onto a black destination CopyOver leaves exactly the tiles, and it takes the
  // blit-then-colour path; the plain copy colours while it draws.
  for (BoxHue hue : {BoxHue::Blue, BoxHue::Green, BoxHue::Red}) {
    for (bool solid : {false, true}) {
      for (uint16_t rows : {uint16_t{14}, uint16_t{5}, uint16_t{40}}) {
        TileMap a = FrameMap(rows, 29);
        TileMap b = FrameMap(rows, 29);
        a.at(1, 1) = 0x1B;
        b.at(1, 1) = 0x1B;
        std::vector<Pixel> plain(240 * rows * 8, 0x5555), over(240 * rows * 8, 0);
        for (size_t y = 0; y < rows * 8u; ++y) std::fill_n(plain.begin() + y * 240, 232, Pixel{0});
        DrawTileMap(plain.data(), a, 240, CopyPlain, hue, solid);
        DrawTileMap(over.data(), b, 240, CopyOver, hue, solid);
        for (size_t y = 0; y < rows * 8u; ++y) {
          std::fill_n(over.begin() + y * 240 + 232, 8, Pixel{0x5555});
        }
        EXPECT_EQ(plain, over) << static_cast<int>(hue) << solid << rows;
        EXPECT_EQ(a.cursorY, b.cursorY);
      }
    }
  }
}

TEST(DrawTileMap, ShortMapsKeepFullIntensity) {
  // Under 31 pixel rows the step is 0 and the 16-bit counter never comes back to 0.
  TileMap map;
  map.rows = 3;
  map.columns = 2;
  std::vector<Pixel> dest(16 * 24, 0);
  DrawTileMap(dest.data(), map, 16, CopyPlain, BoxHue::Red, false);
  for (Pixel p : dest) ASSERT_EQ(p, 0xF800);
}

TEST(DrawTileMap, UsesTheLowFourBitsOfACode) {
  TileMap map;
  map.rows = 1;
  map.columns = 2;
  map.at(0, 0) = 0x12;  // tile 2
  map.at(0, 1) = 0x0C;  // no tile of its own: drawn as the fill
  std::vector<Pixel> dest(16 * 8, 0x7777);
  DrawTileMap(dest.data(), map, 16, CopyPlain, BoxHue::Blue, true);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const Pixel t = FrameTiles[2][y * 8 + x];
      EXPECT_EQ(dest[y * 16 + x], t == kFillMarker ? Pixel{0x001F} : t);
      EXPECT_EQ(dest[y * 16 + 8 + x], 0x001F);
    }
  }
}

TEST(DrawTileMap, BlitsUnderTheGivenMode) {
  // CopyOver leaves the destination where a tile pixel is black.
  TileMap map;
  map.rows = 1;
  map.columns = 1;
  map.at(0, 0) = 7;  // bottom edge: black last row
  std::vector<Pixel> dest(8 * 8, 0x7777);
  DrawTileMap(dest.data(), map, 8, CopyOver, BoxHue::Blue, true);
  EXPECT_EQ(dest[7 * 8], 0x7777);
  EXPECT_EQ(dest[4 * 8], kFrameGrey);
}

}  // namespace
}  // namespace varnel
