/*
 * Checks each string of a script against the translated box and words the results as findings. One
 * search finds all section positions, then each section is measured and described in turn, and the
 * totals of translated and faulty strings are added up on the way. Both text widths run through
 * the same template.
 */
#include "varnel/render/ScriptCheck.h"

#include <utility>

#include "varnel/common/Printf.h"
#include "varnel/editor/TextSearch.h"
#include "varnel/render/FitMessages.h"

using namespace varnel::editor;
using varnel::common::Printf;

namespace varnel::render {

namespace {

constexpr char kFitUtf8[] =
    "line %u holds a UTF-8 character (two bytes, two glyphs); save the file as Latin-1";

Finding Make(FindingKind kind, uint32_t line, uint32_t amount, std::string text) {
  return {kind, line, amount, std::move(text)};
}

template <typename Char>
ScriptCheck CheckScriptT(std::basic_string_view<Char> script, uint32_t stringCount,
                         bool variableWidth) {
  ScriptCheck check;
  const std::vector<int32_t> positions = SectionPositions(script, stringCount);
  check.strings.resize(stringCount);
  std::vector<LineFit> lines(16);
  for (uint32_t n = 0; n < stringCount; ++n) {
    StringCheck& s = check.strings[n];
    s.string = n;
    s.position = positions[n];
    s.fit = CheckSectionFit(script, n, s.position, variableWidth, lines);
    // The fit reports the full line count even when the buffer held fewer, so a 20-line section is
    // measured again with room for 20. The larger buffer serves the strings after it.
    if (s.fit.lines > lines.size()) {
      lines.resize(s.fit.lines);
      s.fit = CheckSectionFit(script, n, s.position, variableWidth, lines);
    }
    // Copies only this string's lines; entries beyond them may be left from an earlier string.
    s.lines.assign(lines.begin(), lines.begin() + s.fit.lines);
    s.findings = DescribeFit(s.fit, n, s.lines);
    check.translated += s.fit.translated() ? 1 : 0;
    check.faulty += s.fit.faulty() ? 1 : 0;
  }
  return check;
}

}  // namespace

std::vector<Finding> DescribeFit(const TextFit& fit, uint32_t stringIndex,
                                 std::span<const LineFit> lines) {
  namespace m = messages;
  std::vector<Finding> out;
  switch (fit.section) {
    case SectionState::Missing:
      if (fit.otherString != kNoLine) {
        out.push_back(Make(FindingKind::OtherSection, kNoLine, 0,
                           Printf(m::kFitOtherSection, stringIndex, fit.otherString)));
      } else {
        out.push_back(
            Make(FindingKind::NoSection, kNoLine, 0, Printf(m::kFitNoSection, stringIndex)));
      }
      return out;
    // Does not return, unlike a missing section: lines of spaces alone can still be too wide.
    case SectionState::Empty:
      out.push_back(Make(FindingKind::EmptySection, kNoLine, 0, std::string(m::kFitEmptySection)));
      break;
    case SectionState::Present:
      break;
  }
  // A caller may pass fewer lines than the section has; the rest get no TooWide finding.
  const size_t named = std::min<size_t>(lines.size(), fit.lines);
  for (uint32_t i = 0; i < named; ++i) {
    const uint32_t pixels = lines[i].overflow();
    if (pixels == 0) continue;
    out.push_back(Make(FindingKind::TooWide, i, pixels,
                       Printf(m::kFitTooWide, i + 1, pixels, pixels == 1 ? "" : "s")));
  }
  // Counts box lines, so wrapping adds to them: six written lines of which one wraps once take 7
  // against the 6 shown.
  if (fit.tooManyLines()) {
    out.push_back(Make(FindingKind::TooManyLines, kNoLine, fit.boxLines,
                       Printf(m::kFitTooManyLines, fit.boxLines, kTranslatedBoxLines)));
  }
  if (fit.emptyLineAfter != kNoLine) {
    out.push_back(Make(FindingKind::EmptyLine, fit.emptyLineAfter, 0,
                       Printf(m::kFitEmptyLine, fit.emptyLineAfter + 1)));
  }
  if (fit.unknownCodes > 0) {
    const std::string code(fit.firstUnknownCode());
    out.push_back(fit.unknownCodes == 1
                      ? Make(FindingKind::UnknownCode, fit.firstUnknownLine, 1,
                             Printf(m::kFitUnknownCode, code.c_str(), fit.firstUnknownLine + 1))
                      : Make(FindingKind::UnknownCode, fit.firstUnknownLine, fit.unknownCodes,
                             Printf(m::kFitUnknownCodes, code.c_str(), fit.firstUnknownLine + 1,
                                    fit.unknownCodes)));
  }
  if (fit.truncated)
    out.push_back(Make(FindingKind::Truncated, kNoLine, 0, std::string(m::kFitTruncated)));
  if (fit.utf8Line != kNoLine) {
    out.push_back(Make(FindingKind::Utf8, fit.utf8Line, 0, Printf(kFitUtf8, fit.utf8Line + 1)));
  }
  return out;
}

ScriptCheck CheckScript(std::string_view script, uint32_t stringCount, bool variableWidth) {
  return CheckScriptT(script, stringCount, variableWidth);
}
ScriptCheck CheckScript(std::u16string_view script, uint32_t stringCount, bool variableWidth) {
  return CheckScriptT(script, stringCount, variableWidth);
}

}  // namespace varnel::render
