#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/common/Outcome.h"
#include "varnel/common/TextRules.h"
#include "varnel/compressor/UtilityState.h"

namespace varnel::comp {

// What a block list line asks for, decided on the raw line's first five
// characters, not on its scanned first word.
enum class BlockKind : uint8_t {
  None,  // skipped without an entry
  Comp,  // the data file holds the block's whole data
  Font,  // the line names GlyphRecord `glyphIndex` of the data file
};

// The six fields of a BlockListFile line. A line that does not supply a field
// keeps the value of the line before; these are the values before the first
// line: no file (its entry says it cannot be opened), start and end 0 (a block
// outside any image, refused), type 3 (the only one the compressor writes) and
// glyph 0.
struct BlockListFields {
  std::string kindWord;
  std::string dataFile;
  uint32_t start = 0;
  uint32_t end = 0;
  int32_t type = 3;
  int32_t glyphIndex = 0;

  bool operator==(const BlockListFields&) const = default;
};

// Longest line piece of a block list; the rest of a longer line is read as the
// next line, as with every text file the programs read.
inline constexpr size_t kListLineLimit = common::kTextLinePiece;

// The pieces a list text is read as: lines of at most 255 characters, CR LF or
// LF ends removed, a line of exactly 255 characters followed by an empty piece
// (its line end), no piece after a final line end.
std::vector<std::string> SplitListLines(std::string_view text);

// Reads a whole block list; false for a folder or a file that cannot be read.
bool ReadBlockList(const std::filesystem::path& path, std::vector<uint8_t>& bytes);

BlockKind KindOfLine(std::string_view rawLine);

// The data files the .COMP and .FONT lines of a list name, in order, relative
// paths counted from the list's folder as the runs read them (repeats kept).
// Empty when the list cannot be read.
std::vector<std::filesystem::path> DataFilesOfList(const std::filesystem::path& listPath);

// Scans one line with the pattern "%s %s %X %X %d %d" as the C library does:
// fields are taken in order until one does not match; those taken replace the
// values in `fields`, the others keep theirs. Returns how many were taken.
//
// Our own change: list lines hold the data file's full path, which
// the pattern cuts at its first blank. When a line has more than six words and
// its last four read as start, end, type and glyph index, the path is all the
// text between the first word and those four, so lists of folders with blanks
// read back. Lines we write keep the old format.
int ScanBlockListLine(std::string_view line, BlockListFields& fields);

// One ".FONT" line in the format the utility writes (with its CR LF).
std::string FormatFontLine(std::string_view dataPath, uint32_t start, uint32_t end, uint8_t type,
                           uint32_t glyphIndex);

// The data file's name without its folder, as the entries show it.
std::string DataFileName(std::string_view path);

}  // namespace varnel::comp
