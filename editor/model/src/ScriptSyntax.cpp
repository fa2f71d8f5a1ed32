/*
 * Classifies a piece of a script line as section start, section text, section end or outside, and
 * finds the bracket codes in a piece. Both jobs are templates over the character type, so the
 * 8-bit and UTF-16 overloads follow the same rules. Nothing is remembered between calls: the
 * caller passes in whether a section is open and hands inSectionAfter on to the next call.
 */
#include "varnel/editor/ScriptSyntax.h"

#include <algorithm>
#include <type_traits>

#include "BracketCodes.h"
#include "TextLines.h"
#include "varnel/common/TextRules.h"

namespace varnel::editor {

namespace {

using detail::BeginsNoCase;
using detail::TrimmedEquals;

// Going through the unsigned type keeps a byte such as E9 at 0xE9 where char is signed, instead of
// extending its sign.
template <typename Char>
unsigned long Code(Char c) {
  return static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
}

// ".STRING " and a digit: where ".STRING %d" of some number matches.
template <typename Char>
bool HoldsStringLine(std::basic_string_view<Char> piece) {
  // The key may stand anywhere in the piece: "// .STRING 5" matches, ".STRING #" does not.
  constexpr std::string_view kKey = ".STRING ";
  if (piece.size() <= kKey.size()) return false;
  for (size_t i = 0; i + kKey.size() < piece.size(); ++i) {
    if (Code(piece[i]) != '.') continue;
    if (!BeginsNoCase(piece.substr(i), kKey)) continue;
    const unsigned long d = Code(piece[i + kKey.size()]);
    if (d >= '0' && d <= '9') return true;
  }
  return false;
}

template <typename Char>
ScriptLine ClassifyT(std::basic_string_view<Char> piece, bool inSection) {
  ScriptLine line;
  // Tested first, and only while a section is open; elsewhere .ENDS has no effect of its own.
  if (inSection && (BeginsNoCase(piece, ".ENDS") || TrimmedEquals(piece, ".ENDS"))) {
    // It closes the open section; the search may still begin another one here.
    line.kind = ScriptLineKind::SectionEnd;
    line.inSectionAfter = HoldsStringLine(piece);
  } else if (HoldsStringLine(piece)) {
    // Also reached inside an open section, so a new .STRING line needs no .ENDS before it.
    line.kind = ScriptLineKind::SectionStart;
    line.inSectionAfter = true;
  } else {
    line.kind = inSection ? ScriptLineKind::SectionText : ScriptLineKind::Outside;
    line.inSectionAfter = inSection;
  }
  return line;
}

// The codes as the preview's encoder reads them, left to right.
template <typename Char>
size_t ScanCodesT(std::basic_string_view<Char> piece, std::span<CodeSpan> out) {
  // Codes beyond the capacity of out are scanned but dropped, so a count equal to out.size() can
  // mean that there were more.
  size_t count = 0;
  auto put = [&](size_t start, size_t length, CodeKind kind) {
    if (count < out.size()) {
      out[count++] = {static_cast<uint16_t>(start), static_cast<uint16_t>(length), kind};
    }
  };
  size_t i = 0;
  while (i < piece.size()) {
    const detail::BracketCode code = detail::ScanBracketCode(piece.substr(i));
    switch (code.kind) {
      case detail::BracketKind::Player:
      case detail::BracketKind::Newline:
        put(i, code.length, CodeKind::Named);
        break;
      case detail::BracketKind::HexGroup:
        put(i, code.length, code.wellFormed ? CodeKind::HexGroup : CodeKind::BadHexGroup);
        break;
      case detail::BracketKind::Name:
        put(i, code.length, CodeKind::UnknownCode);
        break;
      case detail::BracketKind::RawGlyph:  // letters to the preview
      case detail::BracketKind::None:
        // Moves on by a single character, since a code may begin at the next one. The continue
        // skips the step by code.length below.
        ++i;
        continue;
    }
    // Relies on a length above zero for real codes; otherwise the loop would not move on.
    i += code.length;
  }
  return count;
}

}  // namespace

ScriptLine ClassifyScriptLine(std::u16string_view piece, bool inSection) {
  return ClassifyT(piece, inSection);
}
ScriptLine ClassifyScriptLine(std::string_view piece, bool inSection) {
  return ClassifyT(piece, inSection);
}

size_t ScanCodes(std::u16string_view piece, std::span<CodeSpan> out) {
  return ScanCodesT(piece, out);
}
size_t ScanCodes(std::string_view piece, std::span<CodeSpan> out) {
  return ScanCodesT(piece, out);
}

}  // namespace varnel::editor
