#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "varnel/editor/EditorState.h"
#include "varnel/editor/TableMap.h"
#include "varnel/editor/TextInsertion.h"
#include "varnel/render/StringMarks.h"
#include "varnel/render/TextLayout.h"

namespace varnel::render {

namespace messages {
// Wordings of the game box's fit, beside the insertion's own.
inline constexpr const char* kGameBoxPastLastLine =
    "the game's box shows %u lines; the string's code %u starts line %u";
}  // namespace messages

// The upper box's text window holds three of its 32-row lines.
inline constexpr uint32_t kGameBoxLineCount = kTextWindowRows / kGameBoxRule.lineStep;

// The game's box as the upper box lays a string out: glyphs of the game's font
// from the ROM in the data file's cell (glyphRows x glyphColumns; 16 x 16 while
// the format has no line width, as the box then draws), fixed 8-pixel or
// variable advance, wrapping by kGameBoxRule. As a check of the insertion it
// refuses a string that runs past the box's last line.
class GameBox final : public editor::SectionCheck {
 public:
  GameBox(const std::vector<uint8_t>& font, uint8_t glyphRows, uint8_t glyphColumns,
          bool variableWidth);
  // From the state's font, format and width mark.
  explicit GameBox(const editor::EditorState& state);

  struct Layout {
    uint32_t lines = 0;              // box lines the codes take (0 without codes)
    uint32_t firstHidden = kNoCode;  // the first code drawn past the last line
  };
  static constexpr uint32_t kNoCode = 0xFFFFFFFF;
  Layout LayOut(std::span<const uint16_t> codes) const;

  void Check(editor::SectionCodes& section) const override;

 private:
  std::array<uint8_t, 2048> inkColumns_{};
  uint8_t glyphRows_ = 16;
  bool variableWidth_ = false;
};

// Whether string n fits the game with the table: every character encodes
// through the table (raw "[#...]" codes included), the section is one game
// string (one text line; blank lines are passed over) of at most 32 codes, and
// the game's box shows all of it. Exactly what insertion accepts, since
// insertion checks each section with the same GameBox. `position` is where
// string selection's search found ".STRING n" (negative: no section),
// `lineNumber` that line's number from 1.
editor::SectionCodes FitThroughTable(const GameBox& box, const editor::TableMap& table,
                                     std::string_view script, uint32_t stringIndex,
                                     int64_t position, uint32_t lineNumber);

bool FitsThroughTable(const editor::SectionCodes& section);
StringMark MarkOf(const editor::SectionCodes& section);

// The fit of strings 0 .. count - 1, as string selection from the top of the
// text finds their sections.
std::vector<editor::SectionCodes> FitScriptThroughTable(const GameBox& box,
                                                        const editor::TableMap& table,
                                                        std::string_view script, uint32_t count);

}  // namespace varnel::render
