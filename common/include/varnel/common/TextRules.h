#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace varnel::common {

// Every text file of the toolkit is read through a fixed line buffer: a line
// longer than the buffer holds is read as several lines. The data file, the
// script sections and the block lists take 255 characters at a time, table
// files 254.
inline constexpr size_t kTextLinePiece = 255;

// Calls `take` with each piece of `line` of at most `limit` characters, in order;
// an empty line is one empty piece. What a piece means is the caller's rule.
template <typename Char, typename Take>
void ForEachLinePiece(std::basic_string_view<Char> line, size_t limit, Take&& take) {
  do {
    const std::basic_string_view<Char> piece = line.substr(0, limit);
    line.remove_prefix(piece.size());
    take(piece);
  } while (!line.empty());
}

// The value of a hexadecimal digit (either case), -1 for any other character.
template <typename Char>
constexpr int HexDigitValue(Char c) {
  const auto u = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
  if (u >= '0' && u <= '9') return static_cast<int>(u - '0');
  if (u >= 'a' && u <= 'f') return static_cast<int>(u - 'a' + 10);
  if (u >= 'A' && u <= 'F') return static_cast<int>(u - 'A' + 10);
  return -1;
}

}  // namespace varnel::common
