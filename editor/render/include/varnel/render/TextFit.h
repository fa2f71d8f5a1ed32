#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "varnel/editor/TranslatedText.h"
#include "varnel/render/TextLayout.h"

namespace varnel::render {

// The translated box lays its text out by kTranslatedBoxRule (16-pixel lines,
// wrap at 216); its text window shows six lines unscrolled.
inline constexpr uint32_t kTranslatedWrapX = kTranslatedBoxRule.wrapX;
inline constexpr uint32_t kTranslatedBoxLines = kTextWindowRows / kTranslatedBoxRule.lineStep;
inline constexpr uint32_t kNoLine = 0xFFFFFFFF;

// A line as written: the glyphs between two line breaks (0xFE), that is a text
// line of the section or a part of one that "[NEWLINE]" cuts off.
struct LineFit {
  uint32_t width = 0;         // the pen after its last glyph, were the box never to wrap
  uint32_t firstBoxLine = 0;  // box line (from 0) it starts on
  uint32_t lastBoxLine = 0;   // box line of its last glyph (firstBoxLine without glyphs)
  bool endsOnWrap = false;    // its last glyph took the pen to the wrap point

  // The box moved some of its glyphs to a later line.
  bool tooWide() const { return lastBoxLine > firstBoxLine; }
  // How far it runs past the wrap point: that much narrower, it stays on one line.
  uint32_t overflow() const { return tooWide() ? width - kTranslatedWrapX : 0; }
};

enum class SectionState : uint8_t {
  Missing,  // string selection finds no ".STRING n" line for the string
  Empty,    // found, but it holds no glyph other than spaces
  Present,
};

// Whether a string's translated section fits the translated box, laid out as
// RenderTextbox lays it out after string selection (the 8 x 16 cell of the
// built-in font, fixed 8-pixel or variable advance). Lines are counted in the
// box: a line the box wraps takes two or more, and a line whose last glyph
// reaches the wrap point is followed by an empty box line when a line break comes
// after it (the wrap and the break both move down).
struct TextFit {
  SectionState section = SectionState::Missing;
  // Missing because the search stops at the line of another string whose number
  // begins with this one's (".STRING 10" for string 1); that number.
  uint32_t otherString = kNoLine;
  uint32_t lines = 0;       // lines as written: line breaks + 1 (0 when missing)
  uint32_t boxLines = 0;    // box lines up to the last holding a glyph other than a space
  uint32_t widestLine = 0;  // index of the widest line, from 0
  uint32_t widestWidth = 0;
  uint32_t tooWideLines = 0;
  uint32_t firstTooWideLine = kNoLine;
  uint32_t emptyLineAfter = kNoLine;  // first line that ends on the wrap point before a break
  uint32_t unknownCodes = 0;
  uint32_t firstUnknownLine = kNoLine;
  std::array<char, editor::kMaxUnknownCodeText> firstUnknownCodeText{};
  uint8_t firstUnknownCodeLength = 0;
  bool truncated = false;  // the encoding was cut at the size of translatedText
  // The first line (from 0) holding two bytes that are one UTF-8 character
  // ("é" saved by a UTF-8 editor shows as two glyphs); kNoLine when none.
  uint32_t utf8Line = kNoLine;

  std::string_view firstUnknownCode() const {
    return {firstUnknownCodeText.data(), firstUnknownCodeLength};
  }
  bool translated() const { return section == SectionState::Present; }
  bool tooManyLines() const { return boxLines > kTranslatedBoxLines; }
  bool overflows() const { return tooWideLines > 0 || tooManyLines(); }
  // What makes a string fail the check: it does not fit, or it names a code that
  // the encoder writes out letter by letter.
  bool faulty() const { return overflows() || unknownCodes > 0; }
  bool fits() const { return translated() && !faulty(); }
};

// The fit of the section whose ".STRING" line holds `position` (as string
// selection found it; negative: no section) for string `stringIndex`. Fills
// `lines` with the first lines.size() lines. Allocates nothing.
TextFit CheckSectionFit(std::string_view script, uint32_t stringIndex, int64_t position,
                        bool variableWidth, std::span<LineFit> lines = {});
TextFit CheckSectionFit(std::u16string_view script, uint32_t stringIndex, int64_t position,
                        bool variableWidth, std::span<LineFit> lines = {});

// The same after string selection's search from the top of the script.
TextFit CheckStringFit(std::string_view script, uint32_t stringIndex, bool variableWidth,
                       std::span<LineFit> lines = {});
TextFit CheckStringFit(std::u16string_view script, uint32_t stringIndex, bool variableWidth,
                       std::span<LineFit> lines = {});

}  // namespace varnel::render
