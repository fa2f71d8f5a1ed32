/*
 * Turns the character codes of the game's strings into UTF-8 text. SourceTextDecoder looks each
 * code up in the single-byte or double-byte table and passes the Shift-JIS text found there
 * through one iconv converter. It remembers the text of each code, so a whole block converts a
 * code only once. The functions that take an EditorState build a new decoder at each call, so
 * remembered texts do not outlast a change of the tables.
 */
#include "varnel/editor/SourceText.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "varnel/editor/EditorState.h"

namespace varnel::editor {

namespace {

// iconv_open reports failure with this value, not with a null pointer.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

// A failed open raises no error here; Append then falls back to plain ASCII.
ShiftJisDecoder::ShiftJisDecoder() : cd_(iconv_open("UTF-8", "CP932")) {}

ShiftJisDecoder::~ShiftJisDecoder() {
  if (available()) iconv_close(static_cast<iconv_t>(cd_));
}

bool ShiftJisDecoder::available() const {
  return static_cast<iconv_t>(cd_) != kNoConverter;
}

// Adds to out and keeps what is already there. Bytes that cannot be converted become U+FFFD, so
// bad input never stops the decoding.
void ShiftJisDecoder::Append(std::string_view in, std::string& out) {
  if (!available()) {
    // No converter: ASCII as it is, every other byte unreadable.
    for (char c : in)
      out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : "\xEF\xBF\xBD";
    return;
  }
  const iconv_t cd = static_cast<iconv_t>(cd_);
  // Puts the converter back in its initial state, since it is shared by successive calls.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // iconv takes a non-const input pointer; it only reads through it.
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char buf[256];
  // iconv moves inPtr and inLeft itself. A full buffer (E2BIG) is no error: the next round goes on
  // where it stopped.
  while (inLeft > 0) {
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Comes before the error test, so the characters converted ahead of a bad byte are kept. A
    // lone lead byte 0x82 at the end, for example, adds one U+FFFD after them and ends the loop.
    out.append(buf, static_cast<size_t>(outPtr - buf));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // An invalid or cut-off sequence: one byte is unreadable, go on after it.
      out += "\xEF\xBF\xBD";
      ++inPtr;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

// Opens and closes a converter for each call; for many texts one ShiftJisDecoder is cheaper.
std::string ShiftJisToUtf8(std::string_view shiftJis) {
  ShiftJisDecoder decoder;
  std::string out;
  decoder.Append(shiftJis, out);
  return out;
}

bool HasCharacterTable(const SingleByteTable& single, const DoubleByteTable& doubles) {
  for (const CharTableEntry& e : single.entries)
    if (e.textLength != 0) return true;
  for (const CharTableEntry& e : doubles.entries)
    if (e.textLength != 0) return true;
  return false;
}

SourceTextDecoder::SourceTextDecoder(const SingleByteTable& single, const DoubleByteTable& doubles)
    : single_(single), doubles_(doubles) {}

// The slot is inserted empty and then filled through the iterator; a later call with the same code
// returns it at once.
const std::string& SourceTextDecoder::CodeText(uint16_t code) {
  auto [it, added] = texts_.try_emplace(code);
  if (!added) return it->second;
  const CharTableEntry& entry = code < 0x100 ? single_[code] : doubles_[code];
  if (entry.textLength != 0) {
    shiftJis_.Append(std::string_view(entry.text).substr(0, entry.textLength), it->second);
  } else {
    // A code without a table text stays visible as its number: 0x05 gives "[$05]" and 0x1A2 gives
    // "[$01A2]".
    char text[16];
    std::snprintf(text, sizeof text, code < 0x100 ? "[$%02X]" : "[$%04X]", unsigned{code});
    it->second = text;
  }
  return it->second;
}

std::string SourceTextDecoder::Decode(const GameString& string) {
  std::string text;
  if (!string.valid) return text;
  for (uint8_t i = 0; i < string.count; ++i) text += CodeText(string.codes[i]);
  return text;
}

std::string DecodeSourceText(const GameString& string, const SingleByteTable& single,
                             const DoubleByteTable& doubles) {
  SourceTextDecoder decoder(single, doubles);
  return decoder.Decode(string);
}

std::string SelectedSourceText(const EditorState& state) {
  if (!state.rom.loaded() || state.currentBlock >= state.blocks.size()) return {};
  const GameString s =
      ReadGameString(state.rom.view(), state.blocks[state.currentBlock], state.currentString);
  return DecodeSourceText(s, state.singleByteTable, state.doubleByteTable);
}

// Entry i belongs to string i. An invalid string still gets an entry, an empty one, so the
// numbering holds.
std::vector<std::string> BlockSourceTexts(const EditorState& state, uint32_t block) {
  std::vector<std::string> texts;
  if (!state.rom.loaded() || block >= state.blocks.size()) return texts;
  const BlockDescriptor& b = state.blocks[block];
  SourceTextDecoder decoder(state.singleByteTable, state.doubleByteTable);
  // The same 16-bit mask as in SelectBlock, so the list is as long as the current string count
  // when a skeleton is made.
  const uint32_t count = b.stringCount & 0xFFFF;
  texts.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    texts.push_back(decoder.Decode(ReadGameString(state.rom.view(), b, i)));
  return texts;
}

}  // namespace varnel::editor
