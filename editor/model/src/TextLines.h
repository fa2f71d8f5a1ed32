#pragma once

// Line walking shared by the search, the section collection and the encoder.

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace varnel::detail {

template <typename Char>
constexpr bool IsLineBreak(Char c) {
  if constexpr (sizeof(Char) > 1) {
    return c == Char('\n') || c == Char(0x2029);
  } else {
    return c == '\n';
  }
}

template <typename Char>
constexpr bool IsBlankChar(Char c) {
  return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\v') ||
         c == Char('\f') || c == Char('\n');
}

// A character of the text against one of an ASCII key, letter case ignored.
template <typename Char>
constexpr bool SameNoCase(Char c, char k) {
  const auto u = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
  auto v = static_cast<unsigned long>(static_cast<unsigned char>(k));
  if (u == v) return true;
  if (v >= 'A' && v <= 'Z') v += 'a' - 'A';
  return (u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u) == v;
}

// Whether `s` begins with the ASCII text `key`, letter case ignored.
template <typename Char>
bool BeginsNoCase(std::basic_string_view<Char> s, std::string_view key) {
  if (s.size() < key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    if (!SameNoCase(s[i], key[i])) return false;
  }
  return true;
}

template <typename Char>
bool TrimmedEquals(std::basic_string_view<Char> s, std::string_view key) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  if (e - b != key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    if (s[b + i] != Char(static_cast<unsigned char>(key[i]))) return false;
  }
  return true;
}

// Walks the lines of a text from `pos`, each cut into pieces of at most
// `maxPiece` characters (the rest of a long line follows as the next line).
template <typename Char>
class LineCursor {
 public:
  LineCursor(std::basic_string_view<Char> text, size_t pos, size_t maxPiece)
      : text_(text), pos_(pos > text.size() ? text.size() : pos), max_(maxPiece) {}

  // A line break ends its line: the lines of a script file all end with CR LF, so
  // a text that ends in a break has no empty line after it (the editor control
  // shows one, but nothing was written there). False after the last line.
  bool Next(std::basic_string_view<Char>& piece) {
    if (done_) return false;
    size_t end = pos_;
    while (end < text_.size() && !IsLineBreak(text_[end]) && end - pos_ < max_) ++end;
    piece = text_.substr(pos_, end - pos_);
    if (end < text_.size() && IsLineBreak(text_[end])) {
      pos_ = end + 1;
      if (pos_ == text_.size()) done_ = true;
    } else if (end == text_.size()) {
      done_ = true;
    } else {
      pos_ = end;  // a piece cut at max_: the line goes on
    }
    return true;
  }

 private:
  std::basic_string_view<Char> text_;
  size_t pos_;
  size_t max_;
  bool done_ = false;
};

// Start of the line that holds position `pos`.
template <typename Char>
size_t LineStart(std::basic_string_view<Char> text, size_t pos) {
  if (pos > text.size()) pos = text.size();
  while (pos > 0 && !IsLineBreak(text[pos - 1])) --pos;
  return pos;
}

// Calls visit(line) for each text line of the section whose first line holds
// `position`.
template <typename Char, typename Visit>
void ForEachSectionLine(std::basic_string_view<Char> text, size_t position, size_t maxPiece,
                        Visit&& visit) {
  LineCursor<Char> cursor(text, LineStart(text, position), maxPiece);
  std::basic_string_view<Char> line;
  if (!cursor.Next(line)) return;  // the ".STRING" line itself
  while (cursor.Next(line)) {
    if (BeginsNoCase(line, ".ENDS") || TrimmedEquals(line, ".ENDS")) return;
    visit(line);
  }
}

}  // namespace varnel::detail
