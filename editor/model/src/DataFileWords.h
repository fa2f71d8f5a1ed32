#pragma once

// The words of the text block data file, shared by its parser and its lint.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnel::editor::detail {

// The keywords the parser looks for at the start of a line outside the
// sections, compared without regard to case over their length, in its order.
inline constexpr std::string_view kTextboxKey = ".textbox";
inline constexpr std::string_view kFontKey = ".Font";
inline constexpr std::string_view kTransTextKey = ".TransText";
inline constexpr std::string_view kControlCodesKey = ".CONTROLCODES";
inline constexpr std::string_view kVwfKey = ".VWF";
inline constexpr std::string_view kTextWindowKey = ".TextWindow";
inline constexpr std::string_view kHexWindowKey = ".HexWindow";
inline constexpr std::string_view kKanaWindowKey = ".KanaWindow";
inline constexpr std::string_view kFormatKey = ".FORMAT";
inline constexpr std::string_view kBlockKey = ".BLOCK";
inline constexpr std::string_view kColorKey = ".COLOR";  // .COLORTABLE, of which 6 are compared
inline constexpr std::string_view kTableKey = ".TABLE";
// Ours (see FORMATS.md): no described directive begins this way.
inline constexpr std::string_view kGlossaryKey = ".GLOSSARY";
inline constexpr std::string_view kInsertTableKey = ".INSERTTABLE";
// The ends of the sections, found anywhere in a line without '=', letter case significant.
inline constexpr std::string_view kEndColorMarker = ".ENDCOLOR";
inline constexpr std::string_view kEndTableMarker = ".ENDTABLE";

inline bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Directives are recognised by their first characters only, without regard to case.
inline bool StartsNoCase(std::string_view line, std::string_view key) {
  return line.size() >= key.size() && EqualsNoCase(line.substr(0, key.size()), key);
}

inline bool IsBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), IsSpace);
}

// Up to `max` white-space separated words; returns how many there are (at most max).
inline size_t SplitWords(std::string_view line, std::string_view* out, size_t max) {
  size_t n = 0;
  size_t i = 0;
  while (n < max) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i == line.size()) break;
    const size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    out[n++] = line.substr(start, i - start);
  }
  return n;
}

inline std::string_view FirstWord(std::string_view text) {
  std::string_view w;
  return SplitWords(text, &w, 1) ? w : std::string_view();
}

// How a number word was read: its value, how many of its characters the
// reading took (0: none, the word holds no number) and the base (16, 10, or 0
// for the code of a character after an apostrophe).
struct NumberRead {
  uint32_t value = 0;
  size_t used = 0;
  int base = 10;
};

// ParseNumber, telling where the reading stopped (DataFile.cpp).
NumberRead ReadNumber(std::string_view word);

// The unsigned conversion of TextToU32, telling where the digits end (0 when
// there is none).
uint32_t TextToU32Until(std::string_view text, int base, size_t& end);

}  // namespace varnel::editor::detail
