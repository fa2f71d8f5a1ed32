#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnel::editor {

// One entry of a table file: "hh=text" gives an 8-bit code, "hhhh=text" a
// 16-bit one. Texts are raw bytes.
struct TableMapEntry {
  uint16_t code = 0;
  bool wide = false;  // a four-digit entry
  std::string text;
  uint32_t line = 0;  // line of the table file, from 1
};

// A table file read both ways, with every code kept whole (the editor's three
// tables keep only 256 slots each): texts to codes for insertion, where the
// longest text that matches wins, and codes to texts for reading strings back.
class TableMap {
 public:
  // Entries with an empty text are kept but never match.
  void Add(TableMapEntry entry);

  // The entry with the longest text that `text` begins with; among entries of
  // the same text the first of the file. Null when none matches.
  const TableMapEntry* LongestMatch(std::string_view text) const;

  // The first entry of the file with this code and a text; null when none.
  const TableMapEntry* TextOf(uint16_t code) const;

  const std::vector<TableMapEntry>& entries() const { return entries_; }

  // Lines that look like entries but are not read as written, each once:
  // "line 70: the code is not a hexadecimal number; ...".
  struct LineProblem {
    uint32_t line = 0;  // from 1
    std::string text;
  };
  std::vector<LineProblem> lineProblems;

  // Why the text is no table file (a data file, no entry, mostly other lines);
  // empty when it is one. The entries are read all the same.
  std::string refusal;

 private:
  static constexpr int32_t kNoEntry = -1;

  std::vector<TableMapEntry> entries_;
  // The texts as a trie, so that a match costs one step per byte of the
  // longest text and a table of many texts sharing their start stays fast:
  // node 0 is the empty text; each node holds the first entry of the file
  // whose text ends there, and its children are found by (node, next byte).
  std::vector<int32_t> nodeEntry_{kNoEntry};
  std::unordered_map<uint64_t, uint32_t> children_;
  std::unordered_map<uint16_t, uint32_t> byCode_;  // the first entry with a text
};

// Reads the entries of a table file's text by the table file's line rules.
TableMap ReadTableMap(std::string_view text);

// Reads the table file at `path`; empty when it cannot be read, or when it is
// refused as no table file (then `refusal`, if given, says why).
std::optional<TableMap> LoadTableMap(const std::filesystem::path& path,
                                     std::string* refusal = nullptr);

// A problem in a line of text, at a column counted in bytes from 0.
struct TextProblem {
  uint32_t column = 0;
  std::string message;
};

struct TableEncoding {
  std::vector<uint16_t> codes;
  std::vector<TextProblem> problems;  // in the order of the line
  bool ok() const { return problems.empty(); }
};

// Turns one line of text into game codes: at each position a raw glyph number
// written "[#1B1]" (one to four hexadecimal digits) is that code; otherwise the
// longest table text that matches there gives its code. The preview's own
// codes ("[PLAYER]", "[NEWLINE]", "[$..]", any letter case) are codes only when
// the table has an entry for the text as written; otherwise they are problems,
// so that they never reach the game as letters. Every stretch of text the table
// cannot encode is one problem.
TableEncoding EncodeThroughTable(const TableMap& table, std::string_view line);

// The text of a string's codes through the table, such that encoding it gives
// the same codes back: a code without a text, or one whose text would read
// differently beside its neighbours, is written as a raw glyph number.
std::string DecodeThroughTable(const TableMap& table, std::span<const uint16_t> codes);

}  // namespace varnel::editor
