#pragma once

// The data file's lint: the parser reports what it reads, this class decides
// what of it looks unmeant and words the warning.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/editor/DataFile.h"

namespace varnel::editor::detail {

class DataFileLint {
 public:
  explicit DataFileLint(std::vector<DataFileWarning>& out) : out_(out) {}

  void SetLine(uint32_t line) { line_ = line; }

  // A line outside the sections that no directive took.
  void IgnoredLine(std::string_view line);
  // A line of a section that it did not read: no '=', no end marker.
  void IgnoredSectionLine(std::string_view line, bool table, uint32_t sectionStart);
  // A number word read by ParseNumber; `what` names it (".BLOCK pointer table").
  void Number(std::string_view word, const char* what);
  // The hexadecimal code before an entry's '='.
  void EntryCode(std::string_view field);
  // .FORMAT stopped reading at `at` before its value `value` (from 1).
  void FormatStop(std::string_view line, size_t at, int value);

 private:
  void Add(std::string text);

  std::vector<DataFileWarning>& out_;
  uint32_t line_ = 0;
};

}  // namespace varnel::editor::detail
