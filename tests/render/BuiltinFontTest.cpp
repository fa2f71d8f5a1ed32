/*
 * Checks the built-in font's bitmaps, two glyphs bit by bit and the rest by measured rules: which
 * codes have ink, where it starts and how wide it is. Rows fetches a glyph as 16 bytes, one per
 * row with the leftmost column in the top bit, and the measuring helpers work on that copy.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "varnel/render/BuiltinFont.h"

using namespace varnel::render;

namespace varnel {
namespace {

std::array<uint8_t, 16> Rows(uint8_t b) {
  std::array<uint8_t, 16> rows{};
  const auto glyph = BuiltinGlyph(b);
  std::copy(glyph.begin(), glyph.end(), rows.begin());
  return rows;
}

// The expected set, written out apart from the font's own data. From 0xD0 to 0xF6 only even codes
// count: 0xD2 is covered, 0xD3 is not.
bool Covered(int b) {
  if (b >= 0x21 && b <= 0x7F) return b != 0x25;
  if (b == 0xC2 || b == 0xC4 || b == 0xC6 || b == 0xC8 || b == 0xCB || b == 0xCE) return true;
  if (b >= 0xD0 && b <= 0xF6) return b % 2 == 0;
  return b == 0xFA || b == 0xFE;
}

// Columns from the first to the last that hold ink in any row.
int InkWidth(uint8_t b) {
  // Merging the rows leaves one bit per used column. For 'A', 0x60, 0x90 and 0xF0 merge to 0xF0,
  // so the last column is 3 and the width 4; a blank glyph gives 0.
  uint8_t all = 0;
  for (uint8_t row : Rows(b)) all |= row;
  int last = -1;
  for (int c = 0; c < 8; ++c) {
    if (all & (0x80 >> c)) last = c;
  }
  return last + 1;
}

// Returns -1 for a blank glyph, which no real row can equal.
int FirstInkRow(uint8_t b) {
  const auto rows = Rows(b);
  for (int r = 0; r < 16; ++r) {
    if (rows[r] != 0) return r;
  }
  return -1;
}

TEST(BuiltinFont, SampleGlyphsAreExact) {
  EXPECT_EQ(Rows('A'), (std::array<uint8_t, 16>{0x00, 0x00, 0x60, 0x90, 0x90, 0x90, 0x90, 0xF0,
                                                0x90, 0x90, 0x90, 0x90, 0x90, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Rows('0'), (std::array<uint8_t, 16>{0x00, 0x00, 0x60, 0x90, 0x90, 0x90, 0x90, 0x90,
                                                0x90, 0x90, 0x90, 0x90, 0x60, 0x00, 0x00, 0x00}));
}

TEST(BuiltinFont, CoversTheListedCodesAndNoOthers) {
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(InkWidth(static_cast<uint8_t>(b)) > 0, Covered(b)) << std::hex << b;
  }
}

TEST(BuiltinFont, InkStartsInColumnZero) {
  for (int b = 0; b < 256; ++b) {
    if (!Covered(b)) continue;
    uint8_t all = 0;
    for (uint8_t row : Rows(static_cast<uint8_t>(b))) all |= row;
    EXPECT_TRUE(all & 0x80) << std::hex << b;
  }
}

TEST(BuiltinFont, CapitalsAndDigitsStandOnRowTwo) {
  const std::string tall = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (char ch : tall) {
    EXPECT_EQ(FirstInkRow(static_cast<uint8_t>(ch)), 2) << ch;
    // They end on the baseline, row 12 (Q's tail included).
    EXPECT_EQ(Rows(static_cast<uint8_t>(ch))[13], 0) << ch;
    EXPECT_NE(Rows(static_cast<uint8_t>(ch))[12], 0) << ch;
  }
}

TEST(BuiltinFont, WidthsSuitTheVariableAdvance) {
  for (char ch : std::string("Ii|l!.:")) EXPECT_EQ(InkWidth(static_cast<uint8_t>(ch)), 1) << ch;
  for (char ch : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdeghknopqsuvwxyz")) {
    // The one-column 'I' is already checked above.
    if (ch == 'I') continue;
    const int w = InkWidth(static_cast<uint8_t>(ch));
    EXPECT_GE(w, 4) << ch;
    EXPECT_LE(w, 5) << ch;
  }
  // Nothing reaches past column 5, so the one-pixel shadow stays inside the cell.
  for (int b = 0; b < 256; ++b) EXPECT_LE(InkWidth(static_cast<uint8_t>(b)), 5) << std::hex << b;
}

}  // namespace
}  // namespace varnel
