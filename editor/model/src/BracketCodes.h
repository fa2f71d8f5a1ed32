#pragma once

// The bracketed codes a script line can hold, read one way for every reader:
// the preview's encoder, the text editor's colours and the table encoder each
// decide for themselves what a code means to them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "TextLines.h"
#include "varnel/common/TextRules.h"

namespace varnel::detail {

enum class BracketKind : uint8_t {
  None,      // no code starts here
  Player,    // "[PLAYER]", any letter case
  Newline,   // "[NEWLINE]", any letter case
  HexGroup,  // "[$" and pairs of characters up to a ']' where a pair would start
  RawGlyph,  // "[#" and one to four hexadecimal digits and ']' (malformed: see wellFormed)
  Name,      // "[PLAYR]": a letter, then letters, digits or '_' (at most 32), then ']'
};

struct BracketCode {
  BracketKind kind = BracketKind::None;
  size_t length = 0;  // characters, brackets included
  // HexGroup: every pair is two hexadecimal digits and a ']' closes it.
  // RawGlyph: one to four digits and the ']'; otherwise the length runs to the
  // first ']' (or the end of the line).
  bool wellFormed = true;
  bool closed = true;     // HexGroup: a ']' ends it (not the end of the line)
  uint16_t rawGlyph = 0;  // RawGlyph: the number written
};

inline constexpr size_t kMaxBracketName = 32;

template <typename Char>
unsigned long BracketChar(Char c) {
  return static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <typename Char>
bool IsBracketNameChar(Char c, bool first) {
  const unsigned long u = BracketChar(c);
  const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  return first ? letter : letter || (u >= '0' && u <= '9') || u == '_';
}

// The code that begins at the start of `s`, or None. The names are tried before
// the groups, as the preview's encoder tries them.
template <typename Char>
BracketCode ScanBracketCode(std::basic_string_view<Char> s) {
  BracketCode code;
  if (s.empty() || BracketChar(s[0]) != '[') return code;
  if (BeginsNoCase(s, "[PLAYER]")) return {BracketKind::Player, 8};
  if (BeginsNoCase(s, "[NEWLINE]")) return {BracketKind::Newline, 9};
  if (s.size() > 1 && BracketChar(s[1]) == '$') {
    // Two characters make a byte, so a ']' ends the group only where a pair
    // would start; otherwise the pair takes it and the group goes on.
    code.kind = BracketKind::HexGroup;
    size_t j = 2;
    while (j < s.size() && BracketChar(s[j]) != ']') {
      const size_t end = std::min(j + 2, s.size());
      if (end - j < 2) code.wellFormed = false;
      for (size_t k = j; k < end; ++k) {
        if (common::HexDigitValue(s[k]) < 0) code.wellFormed = false;
      }
      j = end;
    }
    code.closed = j < s.size();
    if (code.closed) {
      ++j;
    } else {
      code.wellFormed = false;
    }
    code.length = j;
    return code;
  }
  if (s.size() > 1 && BracketChar(s[1]) == '#') {
    code.kind = BracketKind::RawGlyph;
    size_t i = 2;
    uint32_t value = 0;
    while (i < s.size() && i < 6 && common::HexDigitValue(s[i]) >= 0) {
      value = value * 16 + static_cast<uint32_t>(common::HexDigitValue(s[i]));
      ++i;
    }
    if (i > 2 && i < s.size() && BracketChar(s[i]) == ']') {
      code.length = i + 1;
      code.rawGlyph = static_cast<uint16_t>(value);
      return code;
    }
    code.wellFormed = false;
    size_t close = 2;
    while (close < s.size() && BracketChar(s[close]) != ']') ++close;
    code.length = close < s.size() ? close + 1 : s.size();
    return code;
  }
  size_t j = 1;
  while (j < s.size() && j - 1 < kMaxBracketName && IsBracketNameChar(s[j], j == 1)) ++j;
  if (j > 1 && j < s.size() && BracketChar(s[j]) == ']') return {BracketKind::Name, j + 1};
  return code;
}

}  // namespace varnel::detail
