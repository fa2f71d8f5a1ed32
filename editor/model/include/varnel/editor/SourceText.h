#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "varnel/editor/CharTable.h"
#include "varnel/editor/GameString.h"

namespace varnel::editor {

struct EditorState;

// Shift-JIS as the game's tables store it, to UTF-8. The conversion is glibc's
// iconv for code page 932, where 5C and 7E stay the ASCII backslash and tilde
// that the tables' bracketed names use; a byte that starts no character
// becomes U+FFFD, so every input gives text.
class ShiftJisDecoder {
 public:
  ShiftJisDecoder();
  ~ShiftJisDecoder();
  ShiftJisDecoder(const ShiftJisDecoder&) = delete;
  ShiftJisDecoder& operator=(const ShiftJisDecoder&) = delete;

  // False when the system has no converter for code page 932.
  bool available() const;
  void Append(std::string_view shiftJis, std::string& utf8);

 private:
  void* cd_;
};

std::string ShiftJisToUtf8(std::string_view shiftJis);

// Whether a data file filled either character table with a text.
bool HasCharacterTable(const SingleByteTable& single, const DoubleByteTable& doubles);

// The source text of game strings: each code through the data file's tables
// (below 0x100 the single-byte table, otherwise the double-byte table by its
// 16-bit value), the entry's text read as Shift-JIS; a code without a text as
// "[$XX]" (single-byte) or "[$XXXX]", as the tables' placeholders read. Each
// code's text is converted once and kept, so a whole block costs one
// conversion per distinct code.
class SourceTextDecoder {
 public:
  SourceTextDecoder(const SingleByteTable& single, const DoubleByteTable& doubles);

  // The UTF-8 text of one code.
  const std::string& CodeText(uint16_t code);
  // The UTF-8 text of a string's codes; empty for a string that is not valid.
  std::string Decode(const GameString& string);

 private:
  const SingleByteTable& single_;
  const DoubleByteTable& doubles_;
  ShiftJisDecoder shiftJis_;
  std::unordered_map<uint16_t, std::string> texts_;
};

std::string DecodeSourceText(const GameString& string, const SingleByteTable& single,
                             const DoubleByteTable& doubles);

// The source text of the selected string (currentBlock, currentString) of the
// state; empty without a ROM, a block or a string inside the image.
std::string SelectedSourceText(const EditorState& state);

// The source text of every string of a block (its count's low 16 bits, as the
// string list shows); a string outside the image gives an empty text.
std::vector<std::string> BlockSourceTexts(const EditorState& state, uint32_t block);

}  // namespace varnel::editor
