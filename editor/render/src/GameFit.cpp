/*
 * Tests whether translated codes fit the upper box by moving a pen over them under the box's wrap
 * rule, and turns the outcome into string marks. A GameBox measures the font once, when it is
 * built, so a changed font or cell needs a new one. For a whole script, the sections are located
 * first and then encoded one by one with the box handed along.
 */
#include "varnel/render/GameFit.h"

#include <algorithm>
#include <cstdio>

#include "varnel/editor/TextSearch.h"

using namespace varnel::editor;

namespace varnel::render {

GameBox::GameBox(const std::vector<uint8_t>& font, uint8_t glyphRows, uint8_t glyphColumns,
                 bool variableWidth)
    : glyphRows_(glyphRows), variableWidth_(variableWidth) {
  for (uint32_t g = 0; g < inkColumns_.size(); ++g) {
    inkColumns_[g] = GameGlyphInkColumn(font, g, glyphRows, glyphColumns);
  }
}

namespace {
// The cell the upper box draws with: without a line width the first render
// stores the 16 x 16 defaults.
uint8_t CellRows(const FontFormat& f) {
  return f.lineWidth == 0 ? 16 : f.glyphRows;
}
uint8_t CellColumns(const FontFormat& f) {
  return f.lineWidth == 0 ? 16 : f.glyphColumns;
}
}  // namespace

GameBox::GameBox(const EditorState& state)
    : GameBox(state.gFONT, CellRows(state.fontFormat), CellColumns(state.fontFormat),
              state.view.variableWidth) {}

GameBox::Layout GameBox::LayOut(std::span<const uint16_t> codes) const {
  Layout out;
  uint32_t x = 0;
  uint32_t y = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    // With 16-row glyphs, lines at y 0, 32 and 64 fit the 96 rows, and y 96 does not. At the fixed
    // advance a line takes 264 / 8 = 33 glyphs, so of 100 codes the one at index 99 is the first
    // hidden.
    if (y + glyphRows_ > kTextWindowRows && out.firstHidden == kNoCode) {
      out.firstHidden = static_cast<uint32_t>(i);
    }
    // Set before the pen moves, so a wrap after the last code adds no line.
    out.lines = y / kGameBoxRule.lineStep + 1;
    const PenStep step = StepPen(x, kGameBoxRule, inkColumns_[codes[i] & 0x7FFu], variableWidth_);
    x = step.x;
    if (step.wrapped) y += kGameBoxRule.lineStep;
  }
  return out;
}

// A section that runs past the window becomes Refused and loses its codes, so look at the source
// before using them. The message counts the hidden code from 1.
void GameBox::Check(SectionCodes& section) const {
  if (section.source != StringSource::Translated) return;
  const Layout layout = LayOut(section.codes);
  if (layout.firstHidden == kNoCode) return;
  char text[160];
  std::snprintf(text, sizeof text, messages::kGameBoxPastLastLine,
                static_cast<unsigned>(kGameBoxLineCount), layout.firstHidden + 1,
                static_cast<unsigned>(layout.lines));
  section.errors.push_back({0, section.textLine, 0, text});
  section.source = StringSource::Refused;
  section.codes.clear();
}

SectionCodes FitThroughTable(const GameBox& box, const TableMap& table, std::string_view script,
                             uint32_t stringIndex, int64_t position, uint32_t lineNumber) {
  return EncodeSectionAt(table, script, stringIndex, position, lineNumber, &box);
}

bool FitsThroughTable(const SectionCodes& section) {
  return section.source == StringSource::Translated && section.errors.empty();
}

// Errors outrank warnings: a section with both is DoesNotFit.
StringMark MarkOf(const SectionCodes& section) {
  switch (section.source) {
    case StringSource::NoSection:
    case StringSource::Untranslated:
      return StringMark::Untranslated;
    case StringSource::Translated:
    case StringSource::Unchanged:
      if (!section.errors.empty()) return StringMark::DoesNotFit;
      return section.warnings.empty() ? StringMark::Fits : StringMark::UnknownCode;
    case StringSource::Refused:
      break;
  }
  return StringMark::DoesNotFit;
}

std::vector<SectionCodes> FitScriptThroughTable(const GameBox& box, const TableMap& table,
                                                std::string_view script, uint32_t count) {
  const std::vector<int32_t> positions = SectionPositions(script, count);
  // Line numbers of the sections, counted once over the text.
  std::vector<uint32_t> order(count);
  for (uint32_t n = 0; n < count; ++n) order[n] = n;
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return positions[a] < positions[b]; });
  std::vector<SectionCodes> out(count);
  size_t counted = 0;
  uint32_t line = 1;
  // Going by position lets each step count only the line breaks since the previous section.
  // Missing strings have negative positions and keep a default entry; out stays indexed by string
  // number.
  for (const uint32_t n : order) {
    if (positions[n] < 0) continue;
    const auto at = static_cast<size_t>(positions[n]);
    line += static_cast<uint32_t>(std::count(script.begin() + static_cast<ptrdiff_t>(counted),
                                             script.begin() + static_cast<ptrdiff_t>(at), '\n'));
    counted = at;
    out[n] = FitThroughTable(box, table, script, n, positions[n], line);
  }
  return out;
}

}  // namespace varnel::render
