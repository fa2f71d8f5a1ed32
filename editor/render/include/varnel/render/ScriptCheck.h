#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/render/TextFit.h"

namespace varnel::render {

enum class FindingKind : uint8_t {
  NoSection,
  OtherSection,  // the search stops at the section of a longer number
  EmptySection,
  TooWide,
  TooManyLines,
  EmptyLine,  // a line ends on the wrap point and a line break follows it
  UnknownCode,
  Truncated,
  Utf8,  // a line holds a UTF-8 character: advice, the check still passes
};

struct Finding {
  FindingKind kind = FindingKind::NoSection;
  uint32_t line = kNoLine;  // the line it names, from 0
  uint32_t amount = 0;      // pixels too wide, box lines, unknown codes
  std::string text;         // "line 2 is 3 pixels too wide"

  // Overflows and unknown codes fail the check; the rest is progress or advice.
  bool failing() const {
    return kind == FindingKind::TooWide || kind == FindingKind::TooManyLines ||
           kind == FindingKind::UnknownCode;
  }
};

// The findings of one string, as a translator works through them: the section,
// each line too wide, the line count, empty lines the wrap leaves, unknown codes.
// `lines` holds the string's lines as CheckSectionFit gave them (too-wide lines
// beyond them are not named one by one).
std::vector<Finding> DescribeFit(const TextFit& fit, uint32_t stringIndex,
                                 std::span<const LineFit> lines);

struct StringCheck {
  uint32_t string = 0;
  int32_t position = -1;  // where string selection's search finds the section
  TextFit fit;
  std::vector<LineFit> lines;  // every line of the section as written
  std::vector<Finding> findings;
};

struct ScriptCheck {
  std::vector<StringCheck> strings;
  uint32_t translated = 0;
  uint32_t faulty = 0;  // strings that overflow or hold an unknown code
};

// Every string 0 .. stringCount - 1 of a block against its script text.
ScriptCheck CheckScript(std::string_view script, uint32_t stringCount, bool variableWidth);
ScriptCheck CheckScript(std::u16string_view script, uint32_t stringCount, bool variableWidth);

}  // namespace varnel::render
