/*
 * Gives each of a script's first `count` strings one mark. All section positions are fetched in
 * one call, then each section is laid out at its position and the resulting TextFit is reduced to
 * a single mark. Both character types share one template.
 */
#include "varnel/render/StringMarks.h"

#include "varnel/editor/TextSearch.h"

using namespace varnel::editor;

namespace varnel::render {

namespace {

template <typename Char>
void MarkScriptT(std::basic_string_view<Char> script, uint32_t count, bool variableWidth,
                 std::vector<StringMark>& marks) {
  const std::vector<int32_t> positions = SectionPositions(script, count);
  marks.resize(count);
  for (uint32_t n = 0; n < count; ++n) {
    marks[n] = MarkOf(CheckSectionFit(script, n, positions[n], variableWidth));
  }
}

}  // namespace

StringMark MarkOf(const TextFit& fit) {
  // The first match wins, so a string that overflows and also holds unknown codes is marked
  // DoesNotFit.
  if (!fit.translated()) return StringMark::Untranslated;
  if (fit.overflows()) return StringMark::DoesNotFit;
  if (fit.unknownCodes > 0) return StringMark::UnknownCode;
  return StringMark::Fits;
}

void MarkScript(std::u16string_view script, uint32_t count, bool variableWidth,
                std::vector<StringMark>& marks) {
  MarkScriptT(script, count, variableWidth, marks);
}
void MarkScript(std::string_view script, uint32_t count, bool variableWidth,
                std::vector<StringMark>& marks) {
  MarkScriptT(script, count, variableWidth, marks);
}

}  // namespace varnel::render
