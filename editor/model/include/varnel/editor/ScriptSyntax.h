#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace varnel::editor {

// How string selection and the encoder read a line of a script text file,
// for showing it: the ".STRING" lines the search finds, the ".ENDS" lines
// that close a section, the text lines of sections (encoded into the box) and
// the text outside sections, which nothing reads. Lines are taken in pieces
// of at most 255 characters, as everywhere in the editor's files.
enum class ScriptLineKind : uint8_t {
  Outside,       // outside every section: the editor ignores it
  SectionStart,  // holds ".STRING " and a digit (any case): the search can stop here
  SectionEnd,    // the first ".ENDS" line after a ".STRING" line
  SectionText,   // a text line of a section
};

// The kind of a piece, given whether the piece before it lay inside a section
// (after a ".STRING" line, before its ".ENDS"), and whether this one leaves the
// next piece inside one. A ".STRING" line inside a section starts a section of
// its own for the search, but the open section goes on through it.
struct ScriptLine {
  ScriptLineKind kind = ScriptLineKind::Outside;
  bool inSectionAfter = false;
};
ScriptLine ClassifyScriptLine(std::u16string_view piece, bool inSection);
ScriptLine ClassifyScriptLine(std::string_view piece, bool inSection);

enum class CodeKind : uint8_t {
  Named,        // "[PLAYER]" or "[NEWLINE]" (any case): one byte
  HexGroup,     // "[$" and pairs of hexadecimal digits up to a ']' where a pair starts
  BadHexGroup,  // a "[$" group with an odd count or a character that is no hex digit
  UnknownCode,  // "[PLAYR]": a bracketed name the encoder writes out letter by letter
};

struct CodeSpan {
  uint16_t start = 0;
  uint16_t length = 0;
  CodeKind kind = CodeKind::Named;
};

// A piece holds at most this many codes (each takes three characters or more).
inline constexpr size_t kMaxCodesPerPiece = 86;

// The codes of a section's text piece as the encoder reads them, left to right,
// into `out` (kMaxCodesPerPiece entries hold every piece of 255 characters);
// the count found. Characters outside the spans are written as they are.
size_t ScanCodes(std::u16string_view piece, std::span<CodeSpan> out);
size_t ScanCodes(std::string_view piece, std::span<CodeSpan> out);

}  // namespace varnel::editor
