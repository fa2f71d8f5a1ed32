#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace varnel::editor {

// One row of a character table of the text block data file.
struct CharTableEntry {
  uint16_t textLength = 0;  // bytes of `text` set by the last defining line
  uint8_t colour = 15;      // colour index; 15 until a colour section sets it
  uint8_t isPlaceholder = 0;
  bool hasText = false;  // the code has been defined (the text is not "null")
  std::string text;      // raw bytes; may hold 0 bytes (textLength tells the length)
};

// A table indexed directly by code: 256 rows for single bytes, 65,536 for pairs.
template <size_t N>
struct CharTable {
  static constexpr size_t kSize = N;
  std::vector<CharTableEntry> entries = std::vector<CharTableEntry>(N);

  CharTableEntry& operator[](size_t code) { return entries[code]; }
  const CharTableEntry& operator[](size_t code) const { return entries[code]; }
  size_t size() const { return N; }
};

using SingleByteTable = CharTable<256>;
using DoubleByteTable = CharTable<65536>;

}  // namespace varnel::editor
