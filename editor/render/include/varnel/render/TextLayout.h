#pragma once

#include <cstdint>
#include <vector>

namespace varnel::render {

// How a box moves its pen along a line of text: after each glyph the pen
// advances, and when it has reached `wrapX` it goes back to column 0 and down
// `lineStep` rows. The test follows the advance, so the glyph that reaches the
// wrap point stays on its line.
struct LineRule {
  uint16_t wrapX = 0;
  uint16_t lineStep = 0;
};

// The two boxes: the upper box wraps at its 280-pixel line width less 16 and
// moves two text lines down; the lower box wraps at 29 tiles x 8 - 16 and moves
// one line down (also for its explicit line break, 0xFE).
inline constexpr uint16_t kGameBoxTileColumns = 35;
inline constexpr uint16_t kTranslatedBoxTileColumns = 29;
inline constexpr LineRule kGameBoxRule{kGameBoxTileColumns * 8 - 16, 32};
inline constexpr LineRule kTranslatedBoxRule{kTranslatedBoxTileColumns * 8 - 16, 16};
// Rows of the text window of either box (six 16-pixel lines).
inline constexpr uint16_t kTextWindowRows = 96;

// The advance of a glyph whose ink reached column `inkColumn` (0: no ink; ink
// in column 0 alone counts as column 1): with variable width the ink plus 2,
// 6 for a glyph without ink; otherwise 8.
constexpr uint32_t GlyphAdvance(uint8_t inkColumn, bool variableWidth) {
  if (!variableWidth) return 8;
  return (inkColumn == 0 ? 4u : inkColumn) + 2u;
}

struct PenStep {
  uint32_t x = 0;        // the pen's column after the glyph
  bool wrapped = false;  // it went back to column 0; the line moves down lineStep
};

// The pen after a glyph drawn at column `x`.
constexpr PenStep StepPen(uint32_t x, const LineRule& rule, uint8_t inkColumn, bool variableWidth) {
  const uint32_t next = x + GlyphAdvance(inkColumn, variableWidth);
  if (next >= rule.wrapX) return {0, true};
  return {next, false};
}

// The ink column (as above) of glyph `glyph` of the game's font in a cell of
// `rows` x `columns`, as the upper box reads the cell; pixel values 2 and 3 are ink.
uint8_t GameGlyphInkColumn(const std::vector<uint8_t>& font, uint32_t glyph, uint8_t rows,
                           uint8_t columns);

}  // namespace varnel::render
