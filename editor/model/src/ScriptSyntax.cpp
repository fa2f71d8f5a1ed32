#include "varnel/editor/ScriptSyntax.h"

#include <algorithm>
#include <type_traits>

#include "TextLines.h"
#include "varnel/common/TextRules.h"

namespace varnel::editor {

namespace {

using detail::BeginsNoCase;
using detail::TrimmedEquals;

template <typename Char>
unsigned long Code(Char c) {
  return static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
}

// ".STRING " and a digit: where ".STRING %d" of some number matches.
template <typename Char>
bool HoldsStringLine(std::basic_string_view<Char> piece) {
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
  if (inSection && (BeginsNoCase(piece, ".ENDS") || TrimmedEquals(piece, ".ENDS"))) {
    // It closes the open section; the search may still begin another one here.
    line.kind = ScriptLineKind::SectionEnd;
    line.inSectionAfter = HoldsStringLine(piece);
  } else if (HoldsStringLine(piece)) {
    line.kind = ScriptLineKind::SectionStart;
    line.inSectionAfter = true;
  } else {
    line.kind = inSection ? ScriptLineKind::SectionText : ScriptLineKind::Outside;
    line.inSectionAfter = inSection;
  }
  return line;
}

template <typename Char>
bool IsNameChar(Char c, bool first) {
  const unsigned long u = Code(c);
  const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  return first ? letter : letter || (u >= '0' && u <= '9') || u == '_';
}

// The encoder's rules, step by step as it takes the characters.
template <typename Char>
size_t ScanCodesT(std::basic_string_view<Char> piece, std::span<CodeSpan> out) {
  constexpr std::string_view kNamed[] = {"[PLAYER]", "[NEWLINE]"};
  constexpr size_t kMaxName = 32;  // letters, digits and '_' the encoder reports at most
  size_t count = 0;
  auto put = [&](size_t start, size_t length, CodeKind kind) {
    if (count < out.size()) {
      out[count++] = {static_cast<uint16_t>(start), static_cast<uint16_t>(length), kind};
    }
  };
  size_t i = 0;
  while (i < piece.size()) {
    if (Code(piece[i]) != '[') {
      ++i;
      continue;
    }
    const std::basic_string_view<Char> rest = piece.substr(i);
    size_t named = 0;
    for (std::string_view name : kNamed) {
      if (BeginsNoCase(rest, name)) {
        named = name.size();
        break;
      }
    }
    if (named) {
      put(i, named, CodeKind::Named);
      i += named;
      continue;
    }
    if (rest.size() > 1 && Code(rest[1]) == '$') {
      // Two characters make a byte, so a ']' ends the group only where a pair
      // would start; otherwise the pair takes it and the group goes on.
      size_t j = 2;
      bool good = true;
      while (j < rest.size() && Code(rest[j]) != ']') {
        const size_t end = std::min(j + 2, rest.size());
        if (end - j < 2) good = false;
        for (size_t k = j; k < end; ++k) {
          if (common::HexDigitValue(rest[k]) < 0) good = false;
        }
        j = end;
      }
      if (j < rest.size()) {
        ++j;  // the ']'
      } else {
        good = false;  // the line ended first
      }
      put(i, j, good ? CodeKind::HexGroup : CodeKind::BadHexGroup);
      i += j;
      continue;
    }
    size_t j = 1;
    while (j < rest.size() && j - 1 < kMaxName && IsNameChar(rest[j], j == 1)) ++j;
    if (j > 1 && j < rest.size() && Code(rest[j]) == ']') {
      put(i, j + 1, CodeKind::UnknownCode);
      i += j + 1;
      continue;
    }
    ++i;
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
