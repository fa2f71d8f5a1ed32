/*
 * Reads the text lists that name blocks and their data files, and builds their .FONT lines. The
 * bytes of a list go through SplitListLines, then each piece is looked at twice: KindOfLine judges
 * its first five characters, and ScanBlockListLine converts its columns with a private Scanner
 * that follows sscanf. Columns the scan does not reach keep their old values, so a caller that
 * reuses one BlockListFields sees those of earlier lines.
 */
#include "varnel/compressor/BlockListFile.h"
#include "varnel/common/FileIo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <limits>

#include "varnel/common/BlockCodec.h"
#include "varnel/common/TextRules.h"
#include "varnel/compressor/Encoder.h"
#include "varnel/compressor/Messages.h"

using namespace varnel::common;

namespace varnel::comp {

namespace fs = std::filesystem;

bool ReadBlockList(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::error_code ec;
  // The error_code overload does not throw: a failed query counts as "not a directory", and
  // ReadWholeFile then decides. The test comes first because some platforms let a directory be
  // opened like a file.
  return !std::filesystem::is_directory(path, ec) && ReadWholeFile(path, bytes);
}

// Gives one path for each block line, in list order and with repeats kept. A list that cannot be
// read gives an empty result, the same as a list without block lines.
std::vector<fs::path> DataFilesOfList(const fs::path& listPath) {
  std::vector<fs::path> files;
  std::vector<uint8_t> bytes;
  if (!ReadBlockList(listPath, bytes)) return files;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  BlockListFields fields;
  for (const std::string& line : SplitListLines(text)) {
    // Scanned before the kind is tested, and into the same fields each time: a block line without
    // a file name takes over the name scanned last, even one from a line of another kind.
    ScanBlockListLine(line, fields);
    if (KindOfLine(line) == BlockKind::None || fields.dataFile.empty()) continue;
    fs::path path(fields.dataFile);
    // A relative name counts from the list's own folder, not from the current one.
    if (path.is_relative()) path = listPath.parent_path() / path;
    files.push_back(std::move(path));
  }
  return files;
}

// Cuts as fgets would: a piece ends at a line feed, which is dropped, or once it holds
// kListLineLimit characters. A line of exactly that length therefore gives the full piece and then
// an empty one for its line feed. A carriage return without a line feed after it stays in the
// piece.
std::vector<std::string> SplitListLines(std::string_view text) {
  // Lists are read in text mode, where CR LF is one line end and
  // does not count towards the 255 characters.
  std::vector<std::string> pieces;
  std::string piece;
  bool open = false;  // a piece has begun
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    open = true;
    if (c == '\n') {
      pieces.push_back(std::move(piece));
      piece.clear();
      open = false;
      continue;
    }
    piece.push_back(c);
    if (piece.size() == kListLineLimit) {
      pieces.push_back(std::move(piece));
      piece.clear();
      open = false;
    }
  }
  // Text without a final line end still gives its last piece; after a line feed or a full piece
  // nothing is open, so no empty piece is added at the end.
  if (open) pieces.push_back(std::move(piece));
  return pieces;
}

namespace {

// The line as a C string sees it: up to its first NUL byte.
std::string_view AsCString(std::string_view line) {
  return line.substr(0, line.find('\0'));
}

bool IsSpace(char c) {
  // isspace is undefined for negative values, which a plain char from 0x80 up may hold; hence the
  // cast.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

int HexDigit(char c) {
  return common::HexDigitValue(c);
}

// A scanner with the conversions of sscanf's %s, %X and %d.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }
  bool AtEnd() const { return pos_ >= text_.size(); }

  std::optional<std::string> Word() {
    SkipSpace();
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
    if (pos_ == start) return std::nullopt;
    return std::string(text_.substr(start, pos_ - start));
  }

  // %X into an unsigned int: optional sign, optional 0x, hex digits; the value
  // as strtoul gives it (saturated), then its low 32 bits.
  std::optional<uint32_t> Hex() {
    SkipSpace();
    size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    // The prefix is skipped only when a hex digit follows it: "0x1F" reads as 1F, while "0xG"
    // reads as 0 and leaves the scanner at the x.
    if (p + 1 < text_.size() && text_[p] == '0' && (text_[p + 1] == 'x' || text_[p + 1] == 'X') &&
        p + 2 < text_.size() && HexDigit(text_[p + 2]) >= 0) {
      p += 2;
    }
    const size_t digits = p;
    uint64_t value = 0;
    bool overflow = false;
    for (; p < text_.size() && HexDigit(text_[p]) >= 0; ++p) {
      // A value with any of its top four bits set would lose them in the next shift. The loop
      // still runs on, so that the surplus digits are consumed with the number.
      if (value > (std::numeric_limits<uint64_t>::max() >> 4)) overflow = true;
      value = (value << 4) | static_cast<uint64_t>(HexDigit(text_[p]));
    }
    if (p == digits) return std::nullopt;
    // The position moves past the sign and prefix only once a digit was found; a failed conversion
    // has skipped blanks and nothing else.
    pos_ = p;
    if (overflow) value = std::numeric_limits<uint64_t>::max();
    if (negative) value = ~value + 1;
    // The nine digits 123456789 become 0x23456789, and -1 becomes 0xFFFFFFFF.
    return static_cast<uint32_t>(value);
  }

  // %d into an int: optional sign, decimal digits; the value as strtol gives it
  // (saturated), then its low 32 bits.
  std::optional<int32_t> Decimal() {
    SkipSpace();
    size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    const size_t digits = p;
    int64_t value = 0;
    bool overflow = false;
    for (; p < text_.size() && text_[p] >= '0' && text_[p] <= '9'; ++p) {
      if (value > (std::numeric_limits<int64_t>::max() - 9) / 10) overflow = true;
      if (!overflow) value = value * 10 + (text_[p] - '0');
    }
    if (p == digits) return std::nullopt;
    pos_ = p;
    if (overflow) {
      value = negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    } else if (negative) {
      value = -value;
    }
    // 4294967297 becomes 1. A saturated value comes out as -1 when positive (the low 32 bits are
    // all ones) and as 0 when negative (they are all zero).
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Half-open: end is the index just after the word's last character.
struct WordSpan {
  size_t start, end;
};

std::vector<WordSpan> Words(std::string_view line) {
  std::vector<WordSpan> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    words.push_back({start, i});
  }
  return words;
}

// The whole word as one conversion, nothing left over.
template <typename T>
std::optional<T> WholeWord(std::string_view word, std::optional<T> (Scanner::*convert)()) {
  Scanner s(word);
  std::optional<T> value = (s.*convert)();
  // Leftover characters reject the word, so "12ab" is no decimal although sscanf would take the
  // 12.
  if (!value || !s.AtEnd()) return std::nullopt;
  return value;
}

// Finds the four numbers from the end of the line, so that the path between them and the first
// word may hold blanks. In ".FONT my fonts.dat 1000 1020 3 0" there are seven words: the numbers
// are words 3 to 6, and the path runs from word 1 to word 2, with the blanks between them kept as
// written.
bool ScanPathWithBlanks(std::string_view line, BlockListFields& fields) {
  const std::vector<WordSpan> words = Words(line);
  if (words.size() <= 6) return false;
  auto word = [&](size_t i) { return line.substr(words[i].start, words[i].end - words[i].start); };
  const size_t n = words.size();
  const auto start = WholeWord<uint32_t>(word(n - 4), &Scanner::Hex);
  const auto end = WholeWord<uint32_t>(word(n - 3), &Scanner::Hex);
  const auto type = WholeWord<int32_t>(word(n - 2), &Scanner::Decimal);
  const auto glyph = WholeWord<int32_t>(word(n - 1), &Scanner::Decimal);
  // No field is written before all four numbers convert, so the plain scan that follows a failure
  // starts from untouched fields.
  if (!start || !end || !type || !glyph) return false;
  fields.kindWord = std::string(word(0));
  fields.dataFile = std::string(line.substr(words[1].start, words[n - 5].end - words[1].start));
  fields.start = *start;
  fields.end = *end;
  fields.type = *type;
  fields.glyphIndex = *glyph;
  return true;
}

}  // namespace

// Only the first five characters count, so ".FONTS" is a Font line too, while a leading blank
// makes the line None, although ScanBlockListLine would skip that blank.
BlockKind KindOfLine(std::string_view rawLine) {
  const std::string_view head = AsCString(rawLine).substr(0, 5);
  if (EqualsIgnoringCase(head, ".COMP")) return BlockKind::Comp;
  if (EqualsIgnoringCase(head, ".FONT")) return BlockKind::Font;
  return BlockKind::None;
}

// Returns how many columns were converted, 0 to 6, and stops at the first that fails. A path with
// blanks has to be tried first: the plain scan would end the name at its first blank and read the
// rest of it as numbers.
int ScanBlockListLine(std::string_view rawLine, BlockListFields& fields) {
  const std::string_view line = AsCString(rawLine);
  if (ScanPathWithBlanks(line, fields)) return 6;
  Scanner s(line);
  auto word = s.Word();
  if (!word) return 0;
  fields.kindWord = std::move(*word);
  word = s.Word();
  if (!word) return 1;
  fields.dataFile = std::move(*word);
  const auto start = s.Hex();
  if (!start) return 2;
  fields.start = *start;
  const auto end = s.Hex();
  if (!end) return 3;
  fields.end = *end;
  const auto type = s.Decimal();
  if (!type) return 4;
  fields.type = *type;
  const auto glyph = s.Decimal();
  if (!glyph) return 5;
  fields.glyphIndex = *glyph;
  return 6;
}

std::string FormatFontLine(std::string_view dataPath, uint32_t start, uint32_t end, uint8_t type,
                           uint32_t glyphIndex) {
  // The list format with the CR LF line end of every text the programs
  // write. The type goes out in hex although the reader takes it as decimal; for the
  // types 0 to 9 both read the same.
  const std::string path(dataPath);
  constexpr const char* kFormat = "%s %s  %08X  %08X  %02X  %4d\r\n";
  // The first call only measures. The buffer gets one byte more for the terminating NUL that
  // snprintf writes, and the final resize takes it off again.
  const int n = std::snprintf(nullptr, 0, kFormat, ".FONT", path.c_str(), start, end,
                              unsigned{type}, static_cast<int>(glyphIndex));
  std::string line(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(line.data(), line.size(), kFormat, ".FONT", path.c_str(), start, end,
                unsigned{type}, static_cast<int>(glyphIndex));
  line.resize(static_cast<size_t>(n));
  return line;
}

std::string DataFileName(std::string_view path) {
  // Lists written on Windows use backslashes.
  const size_t slash = path.find_last_of("/\\");
  // "out\a.dat" and "out/a.dat" both give "a.dat"; a path that ends in a separator gives an empty
  // name.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace varnel::comp
