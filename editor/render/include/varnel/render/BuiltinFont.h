#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace varnel::render {

// The editor's own 8 x 16 font for the translated text: 256 glyphs of 16 rows,
// one byte per row, most significant bit leftmost. Every glyph's ink starts in
// column 0. It covers printable ASCII (0x25 is empty), a hatched block for 0x7F
// and, at the codes the table fills above 0xC1, the Latin-1 letters of those codes
// (0xC4 is 'Ä', 0xE9 stays empty, ...).
inline constexpr int kBuiltinGlyphRows = 16;
inline constexpr int kBuiltinGlyphCount = 256;

extern const std::array<uint8_t, kBuiltinGlyphCount * kBuiltinGlyphRows> BuiltinFont;

// The 16 rows of the glyph for byte b.
inline std::span<const uint8_t, kBuiltinGlyphRows> BuiltinGlyph(uint8_t b) {
  return std::span<const uint8_t, kBuiltinGlyphRows>(BuiltinFont.data() + b * kBuiltinGlyphRows,
                                                     kBuiltinGlyphRows);
}

// The ink column of every byte's glyph in the 8 x 16 cell: the rightmost
// column with ink, ink in column 0 alone counting as column 1, 0 without ink
// (as the translated box finds it while drawing).
const std::array<uint8_t, kBuiltinGlyphCount>& BuiltinInkColumns();

}  // namespace varnel::render
