#pragma once

// The lines of a table file, read once for the editor's three tables and once
// for the inserter's map of texts to codes, so both see the same entries.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "varnel/common/TextRules.h"
#include "varnel/editor/TableFile.h"

#include "DataFileWords.h"

namespace varnel::editor::detail {

struct TableFileEntry {
  uint32_t code = 0;
  bool wide = false;      // a four-digit entry ("hhhh=text")
  std::string_view text;  // everything after the '=', possibly empty
  uint32_t line = 0;      // line of the file, from 1 (pieces of a long line share it)
};

// The code field as an unsigned hexadecimal number: leading white space, an
// optional '+', an optional 0x, digits up to the first non-digit; no digits
// read as 0. A minus sign would wrap the number round to a huge code, so a
// field with one has no code at all and its line is skipped.
inline std::optional<uint32_t> ParseTableCode(std::string_view field, uint32_t limit) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  size_t i = 0;
  while (i < field.size() && space(field[i])) ++i;
  if (i < field.size() && field[i] == '-') return std::nullopt;
  if (i < field.size() && field[i] == '+') ++i;
  if (i + 2 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X') &&
      common::HexDigitValue(field[i + 2]) >= 0) {
    i += 2;
  }
  uint32_t value = 0;
  for (; i < field.size(); ++i) {
    const int d = common::HexDigitValue(field[i]);
    if (d < 0) break;
    value = value * 16 + static_cast<uint32_t>(d);
    if (value > limit) return std::nullopt;
  }
  return value;
}

// Why a line that looks like an entry gives none, or not the one written:
// the code field is no clean hexadecimal number (it reads as what its digits
// give, "G1" as 0), has a minus sign (skipped), or the '=' stands where no
// entry has it after hexadecimal digits only ("ABC=xy", skipped). Null for
// every other line: entries as written, and comments (no '=' after digits).
inline const char* UnreadLineReason(std::string_view piece) {
  auto hex = [](char c) { return common::HexDigitValue(c) >= 0; };
  const size_t eq = piece.find('=');
  if (eq == std::string_view::npos || eq == 0) return nullptr;
  const std::string_view field = piece.substr(0, eq);
  if (eq == 2 || eq == 4) {
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i < field.size() && field[i] == '-')
      return "the code has a minus sign; the line is skipped";
    if (i < field.size() && field[i] == '+') ++i;
    if (i + 1 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X')) {
      i += 2;
    }
    const size_t digits = i;
    while (i < field.size() && hex(field[i])) ++i;
    if (i == field.size() && i > digits) return nullptr;
    return "the code is not a hexadecimal number; the line is read as the code its leading "
           "digits give (none: 0)";
  }
  if (std::all_of(field.begin(), field.end(), hex)) {
    return "an entry has a code of two or four hexadecimal digits before the '='; the line is "
           "skipped";
  }
  return nullptr;
}

// What the lines of a table file are, for the test whether it is one at all
// (TableFileRefusal).
struct TableLineTally {
  uint32_t entryLines = 0;  // lines that give an entry
  uint32_t otherLines = 0;  // lines that are no entry, not blank and no comment
  uint32_t firstOther = 0;  // the first of those, from 1; 0: none
  // The first line a text block data file reads as its .BLOCK or .TABLE
  // directive; 0: none.
  uint32_t dataFileLine = 0;
  std::string_view dataFileWord;  // that line's first word
};

// A comment of a table file, for the tally: a line whose first character
// after blanks is '#' or ';', or that begins with "//".
inline bool IsTableComment(std::string_view line) {
  while (!line.empty() && detail::IsSpace(line.front())) line.remove_prefix(1);
  return !line.empty() && (line.front() == '#' || line.front() == ';' || line.starts_with("//"));
}

// Calls visit(entry) for every entry line of the file's text, in file order:
// "hh=text" (the '=' third) and "hhhh=text" (the '=' fifth). Line ends are LF
// or CR LF; a line is read in pieces of kTableLinePiece bytes, each a line of its
// own; a 0 byte ends a piece (the texts are kept zero-terminated).
template <typename Visit, typename Unread>
TableLineTally ForEachTableFileEntry(std::string_view text, Visit&& visit, Unread&& unread) {
  TableLineTally tally;
  size_t pos = 0;
  uint32_t lineNumber = 0;
  while (pos < text.size()) {
    ++lineNumber;
    size_t end = text.find('\n', pos);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    bool entryLine = false;
    common::ForEachLinePiece(line, kTableLinePiece, [&](std::string_view piece) {
      piece = piece.substr(0, std::min(piece.find('\0'), piece.size()));
      if (const char* reason = UnreadLineReason(piece)) unread(lineNumber, reason);
      TableFileEntry entry;
      entry.line = lineNumber;
      std::optional<uint32_t> code;
      if (piece.size() >= 3 && piece[2] == '=') {
        code = ParseTableCode(piece.substr(0, 2), 0xFF);
        entry.text = piece.substr(3);
      } else if (piece.size() >= 5 && piece[4] == '=') {
        code = ParseTableCode(piece.substr(0, 4), 0xFFFF);
        entry.wide = true;
        entry.text = piece.substr(5);
      }
      if (code) {
        entry.code = *code;
        entryLine = true;
        visit(entry);
      }
    });
    if (entryLine) {
      ++tally.entryLines;
    } else if (!detail::IsBlank(line) && !IsTableComment(line)) {
      ++tally.otherLines;
      if (tally.firstOther == 0) tally.firstOther = lineNumber;
      if (tally.dataFileLine == 0 && (detail::StartsNoCase(line, detail::kBlockKey) ||
                                      detail::StartsNoCase(line, detail::kTableKey))) {
        tally.dataFileLine = lineNumber;
        tally.dataFileWord = detail::FirstWord(line);
      }
    }
    pos = next;
  }
  return tally;
}

// Why a file is refused as a table file, empty when it is taken: it reads as
// a text block data file, it holds no entry, or more of its lines are no
// entry (not blank, no comment) than are entries.
std::string TableFileRefusal(const TableLineTally& tally);

template <typename Visit>
TableLineTally ForEachTableFileEntry(std::string_view text, Visit&& visit) {
  return ForEachTableFileEntry(text, std::forward<Visit>(visit), [](uint32_t, const char*) {});
}

}  // namespace varnel::editor::detail
