/*
 * Reads a line-based text file into the editor's character tables, block list, font format and
 * view settings. ParseTextBlockData cuts the text into lines and long lines into pieces, and hands
 * them in file order to one Parser, whose section decides whether a piece is a directive, a colour
 * line or a table line. Entries go straight into the caller's tables, while everything else
 * gathers in a DataFileParse. LoadTextBlockDataFile copies that result into the editor state once
 * the parse has succeeded. Numbers pass through ReadNumber or TextToU32Until, which also report
 * how much of a word they used, so the lint judges by the same rules as the parse.
 */
#include "varnel/editor/DataFile.h"
#include "varnel/common/FileIo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <new>

#include "varnel/common/Address.h"
#include "varnel/common/RomImage.h"
#include "varnel/common/TextRules.h"
#include "varnel/editor/DataFileMessages.h"

#include "DataFileLint.h"
#include "DataFileWords.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

// The words, the keywords and the lint.
using namespace detail;

// The editor reads its files through a 256-byte line buffer; a longer line goes
// on as the next line.
constexpr size_t kLinePiece = common::kTextLinePiece;

// 99 lies above every base used here, so the test "DigitValue(c) < base" also ends a number at a
// character that is no digit. In base 10 a letter ends it as well, since 'a' gives 10.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The search is exact about letter case and finds the text anywhere in the line, unlike the
// keyword tests, which ignore case and look only at the start.
bool Contains(std::string_view line, std::string_view what) {
  return line.find(what) != std::string_view::npos;
}

// The argument word of a directive: its second word, or the keyword itself when
// the line has no other (which then matches no argument).
std::string_view ArgumentWord(std::string_view line) {
  std::array<std::string_view, 2> w;
  const size_t n = SplitWords(line, w.data(), 2);
  return n == 2 ? w[1] : w[0];
}

bool IsHexDigit(char c) {
  return common::HexDigitValue(c) >= 0;
}

// Writes "[$%02X]" of code into buf (at least 12 bytes); returns its length.
size_t FormatPlaceholder(uint32_t code, char* buf) {
  // The digits come out lowest first and are copied backwards: 0x1A3 gives '3', 'A', '1' and then
  // "[$1A3]". Eight digits and three other characters make 11 at most, and no terminating zero is
  // written, so callers must use the returned length.
  static constexpr char kHex[] = "0123456789ABCDEF";
  char digits[8];
  size_t n = 0;
  do {
    digits[n++] = kHex[code & 0xF];
    code >>= 4;
  } while (code != 0);
  // Codes below 0x10 get a leading zero: 5 becomes "[$05]".
  if (n < 2) digits[n++] = '0';
  size_t len = 0;
  buf[len++] = '[';
  buf[len++] = '$';
  while (n > 0) buf[len++] = digits[--n];
  buf[len++] = ']';
  return len;
}

// Colour and textLength stay as they were. The isPlaceholder mark is what a .NULL or .NULL16 line
// of the colour section later selects entries by.
void SetPlaceholder(CharTableEntry& entry, uint32_t code) {
  char buf[16];
  entry.text.assign(buf, FormatPlaceholder(code, buf));
  entry.hasText = true;
  entry.isPlaceholder = 1;
}

// Rewrites "\xHH" escapes: two characters read as hexadecimal, stopping at the
// first that is not a hex digit. An escape at the end of the word takes only the
// characters that are left; nothing past the word is read.
size_t Unescape(std::string_view text, char* out) {
  // The output is never longer than the input, because an escape uses up at least the two
  // characters "\x" and writes one byte. A buffer of text.size() bytes is therefore enough.
  size_t n = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'x') {
      i += 2;
      const size_t end = std::min(i + 2, text.size());
      uint32_t value = 0;
      for (size_t j = i; j < end && IsHexDigit(text[j]); ++j) {
        value = value * 16 + static_cast<uint32_t>(DigitValue(text[j]));
      }
      out[n++] = static_cast<char>(value);
      // Both characters are used up even when the second is no hex digit: "\x4G" writes the byte 4
      // and the G is gone.
      i = end;
    } else {
      out[n++] = text[i++];
    }
  }
  return n;
}

// One Parser lives for a whole parse, because the section must carry over from line to line.
// ParseTextBlockData sets the line number and clears the two line flags before each line.
struct Parser {
  SingleByteTable& single;
  DoubleByteTable& dbl;
  const DataFileOptions& options;
  DataFileParse& result;

  enum class Section : uint8_t { None, Colour, Table };
  Section section = Section::None;
  uint32_t sectionStart = 0;  // the line that began the section
  DataFileLint* lint = nullptr;
  uint32_t lineNumber = 0;
  // These two flags keep a long line that arrives in several pieces from being listed more than
  // once.
  bool lineIgnored = false;
  bool lineRejected = false;

  // Ignore is for a line no directive took; Reject is for a line that was recognised but whose
  // values could not be used, or only in part.
  void Ignore() {
    if (options.collectLineNumbers && !lineIgnored) result.ignoredLines.push_back(lineNumber);
    lineIgnored = true;
  }
  void Reject() {
    if (options.collectLineNumbers && !lineRejected) result.rejectedLines.push_back(lineNumber);
    lineRejected = true;
  }

  void Line(std::string_view line) {
    switch (section) {
      case Section::None:
        Directive(line);
        break;
      case Section::Colour:
        ColourLine(line);
        break;
      case Section::Table:
        TableLine(line);
        break;
    }
  }

  // The first keyword that begins the line takes it, so a new keyword that starts with an existing
  // one must be tested before it. Blanks in front of a keyword keep it from matching.
  void Directive(std::string_view line) {
    PreviewOptions& view = result.view;
    if (StartsNoCase(line, kTextboxKey)) {
      // Radio groups: the option latest in this fixed order wins.
      if (Contains(line, ".color.blue")) view.hue = BoxHue::Blue;
      if (Contains(line, ".color.green")) view.hue = BoxHue::Green;
      if (Contains(line, ".color.red")) view.hue = BoxHue::Red;
      if (Contains(line, ".solid")) view.solid = true;
      if (Contains(line, ".gradient")) view.solid = false;
    } else if (StartsNoCase(line, kFontKey)) {
      // The font always comes from 0x130000; the number is read and dropped.
    } else if (StartsNoCase(line, kTransTextKey)) {
      // Any other argument leaves the mark as the caller passed it in or an earlier line set it.
      if (EqualsNoCase(ArgumentWord(line), "SHOW")) {
        // Cleared, then toggled by TranslatedTextChosen.
        view.translatedTextMark = true;
        ++result.transTextShows;
      }
    } else if (StartsNoCase(line, kControlCodesKey)) {
      // Set to the opposite, then inverted by HideCodesChosen.
      view.hideCodes = EqualsNoCase(ArgumentWord(line), "HIDE");
    } else if (StartsNoCase(line, kVwfKey)) {
      // Any argument but ON switches this off, a missing one too, since ArgumentWord then returns
      // the keyword itself.
      view.variableWidth = EqualsNoCase(ArgumentWord(line), "ON");
    } else if (StartsNoCase(line, kTextWindowKey)) {
      result.windows.TxtForm = Visibility(line);
    } else if (StartsNoCase(line, kHexWindowKey)) {
      result.windows.HexForm = Visibility(line);
    } else if (StartsNoCase(line, kKanaWindowKey)) {
      result.windows.KanaForm = Visibility(line);
    } else if (StartsNoCase(line, kFormatKey)) {
      Format(line);
    } else if (StartsNoCase(line, kBlockKey)) {
      Block(line);
    } else if (StartsNoCase(line, kColorKey)) {
      // The rest of this line is dropped; the next piece already goes to ColourLine. The line
      // number is kept so that a lint warning can name where the section began.
      section = Section::Colour;
      sectionStart = lineNumber;
    } else if (StartsNoCase(line, kTableKey)) {
      section = Section::Table;
      sectionStart = lineNumber;
    } else if (StartsNoCase(line, kGlossaryKey)) {
      // Ours: the glossary's file, the rest of the line (blanks allowed).
      std::string_view rest = line.substr(kGlossaryKey.size());
      while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
      while (!rest.empty() && IsSpace(rest.back())) rest.remove_suffix(1);
      // A bare keyword gives an empty path, which LoadTextBlockDataFile treats as no glossary. A
      // later line replaces an earlier one.
      result.glossaryPath = std::string(rest);
    } else if (StartsNoCase(line, kInsertTableKey)) {
      // Ours: no described directive begins this way, so the described rules
      // ignore the line.
      std::string_view name = line.substr(kInsertTableKey.size());
      while (!name.empty() && IsSpace(name.front())) name.remove_prefix(1);
      while (!name.empty() && (IsSpace(name.back()) || name.back() == '\r')) name.remove_suffix(1);
      result.insertTable = std::string(name);
    } else if (!IsBlank(line)) {
      Ignore();
      if (lint) lint->IgnoredLine(line);
    }
  }

  static WindowRequest Visibility(std::string_view line) {
    return EqualsNoCase(ArgumentWord(line), "hide") ? WindowRequest::Hide : WindowRequest::Show;
  }

  // Nine decimal integers after the keyword, read as a run of "%d": reading stops
  // at the first text that is not one, and the fields after it keep their values.
  void Format(std::string_view line) {
    // The fields start from the caller's format or an earlier line's, so a short line changes only
    // its leading ones. Each value is cut to its field's width: 256 in a byte field becomes 0, and
    // -1 becomes 255.
    FontFormat& f = result.fontFormat;
    size_t i = 0;
    while (i < line.size() && IsSpace(line[i])) ++i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    int field = 0;
    for (; field < 9; ++field) {
      while (i < line.size() && IsSpace(line[i])) ++i;
      size_t j = i;
      // A sign without a digit ends the reading. Only j has moved past the sign, so i still points
      // at the word that stopped it, which is the position the lint needs.
      if (j < line.size() && (line[j] == '+' || line[j] == '-')) ++j;
      if (j >= line.size() || DigitValue(line[j]) > 9) break;
      while (j < line.size() && DigitValue(line[j]) <= 9) ++j;
      const uint32_t v = TextToU32(line.substr(i, j - i), 10);
      // No blank is needed between values: "12-3" reads as 12 and then -3.
      i = j;
      const auto b = static_cast<uint8_t>(v);
      switch (field) {
        case 0:
          f.lineWidth = static_cast<uint16_t>(v);
          break;
        case 1:
          f.glyphRows = b;
          break;
        case 2:
          f.glyphColumns = b;
          break;
        case 3:
          f.formatValue4 = b;
          break;
        case 4:
          f.widthScale = b;
          break;
        case 5:
          f.formatValue6 = b;
          break;
        case 6:
          f.formatValue7 = b;
          break;
        case 7:
          f.formatValue8 = b;
          break;
        default:
          f.formatValue9 = b;
          break;
      }
    }
    // The scale is the fifth value and the width the first, so the product has to wait until the
    // loop is done. A width of 32 with a scale of 8 gives 256.
    f.lineWidth = static_cast<uint16_t>(uint32_t{f.lineWidth} * f.widthScale);
    // field + 1 is the number, from 1, of the value that could not be read. After all nine it is
    // 10, which tells FormatStop to look for text stuck to the ninth.
    if (lint) lint->FormatStop(line, i, field + 1);
  }

  void Block(std::string_view line) {
    std::array<std::string_view, 5> w;
    // A line without all four numbers names no usable block; it is left out
    // rather than listed with made-up values.
    if (SplitWords(line, w.data(), 5) < 5) return Reject();
    // The limit matches the space reserved in ParseTextBlockData, and the blocks beyond it are
    // counted rather than stored.
    if (result.blocks.size() >= kMaxBlocks) {
      ++result.droppedBlocks;
      return Reject();
    }
    const uint32_t pointerTable = ParseNumber(w[1]);
    result.blocks.push_back({SnesToFileOffset(pointerTable), SnesToFileOffset(ParseNumber(w[2])),
                             SnesToFileOffset(ParseNumber(w[3])),
                             SnesToFileOffset(ParseNumber(w[4]))});
    // The entry shows the address as the file gives it, while the block holds the converted
    // offset. "Block ", eight hex digits and the final zero need 15 bytes.
    char entry[24];
    const int n = std::snprintf(entry, sizeof entry, "Block %X", pointerTable);
    // Blocks and entries are added in pairs, so the same index means the same block in both lists.
    result.blockEntries.emplace_back(entry, static_cast<size_t>(n));
    if (lint) {
      lint->Number(w[1], ".BLOCK pointer table");
      lint->Number(w[2], ".BLOCK text bank");
      lint->Number(w[3], ".BLOCK third address");
      lint->Number(w[4], ".BLOCK string count");
    }
  }

  // The position of the first '=' picks the table: 0-2 single-byte, else double.
  CharTableEntry* EntryFor(std::string_view line, size_t eq) {
    // The width is judged by the position of the '=', not by the value: "A5=" is single-byte code
    // 0xA5, but "0A5=" or " A5=" is double-byte code 0xA5. With nothing before the '=' the code is
    // 0. A null result means the line has already been rejected, so callers only have to skip it.
    const uint32_t code = TextToU32(line.substr(0, eq), 16);
    if (eq <= 2) {
      if (code < single.size()) return &single[code];
    } else if (code < dbl.size()) {
      return &dbl[code];
    }
    Reject();
    return nullptr;
  }

  // The .NULL forms must be tested before the general '=' case, which would otherwise take
  // ".NULL=" for an entry: its '=' stands at position 5 and no digit comes before it, so it would
  // colour double-byte code 0.
  void ColourLine(std::string_view line) {
    const bool nullSingle = StartsNoCase(line, ".NULL=");
    if (nullSingle || StartsNoCase(line, ".NULL16")) {
      const size_t eq = line.find('=');
      if (eq == std::string_view::npos) return;
      const std::string_view word = FirstWord(line.substr(eq + 1));
      if (lint) lint->Number(word, "colour");
      const auto colour = static_cast<uint8_t>(ParseNumber(word));
      // Only entries that are placeholders at this moment are painted, so the table section that
      // makes them has to come earlier in the file.
      auto paint = [colour](auto& table) {
        for (CharTableEntry& e : table.entries) {
          if (e.isPlaceholder) e.colour = colour;
        }
      };
      if (nullSingle) {
        paint(single);
      } else {
        paint(dbl);
      }
      return;
    }
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
      const std::string_view word = FirstWord(line.substr(eq + 1));
      if (lint) {
        lint->EntryCode(line.substr(0, eq));
        lint->Number(word, "colour");
      }
      if (CharTableEntry* e = EntryFor(line, eq))
        e->colour = static_cast<uint8_t>(ParseNumber(word));
      return;
    }
    // The end marker is looked for only in lines without '='. Other lines left over here go to the
    // lint alone and are not added to ignoredLines.
    if (Contains(line, kEndColorMarker)) {
      section = Section::None;
    } else if (lint) {
      lint->IgnoredSectionLine(line, false, sectionStart);
    }
  }

  void TableLine(std::string_view line) {
    // The blank after ".NULL" is part of the test and keeps the two forms apart, as ".NULL16"
    // would otherwise pass for the single-byte one.
    const bool nullSingle = StartsNoCase(line, ".NULL ");
    if (nullSingle || StartsNoCase(line, ".NULL16")) {
      // The words are the keyword, the first code, a separator that is not looked at, and the last
      // code. ".NULL $00 - $1F" makes 32 placeholders.
      std::array<std::string_view, 4> w;
      if (SplitWords(line, w.data(), 4) < 4) return Reject();
      if (lint) {
        lint->Number(w[1], nullSingle ? ".NULL first code" : ".NULL16 first code");
        lint->Number(w[3], nullSingle ? ".NULL last code" : ".NULL16 last code");
      }
      uint32_t first = ParseNumber(w[1]);
      uint32_t last = ParseNumber(w[3]);
      if (first > last) std::swap(first, last);
      // Only the codes of the range that exist in the table are made.
      const uint32_t size =
          nullSingle ? static_cast<uint32_t>(single.size()) : static_cast<uint32_t>(dbl.size());
      // A range that runs past the table is listed as rejected, yet its existing part is still
      // made: $F0 to $120 in a table of 256 entries fills $F0 to $FF. The cut also lets the loop
      // below end, because "code <= last" would hold for every value if last were 0xFFFFFFFF.
      if (last >= size) {
        Reject();
        if (first >= size) return;
        last = size - 1;
      }
      for (uint32_t code = first; code <= last; ++code) {
        SetPlaceholder(nullSingle ? single[code] : dbl[code], code);
      }
      return;
    }
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
      if (lint) lint->EntryCode(line.substr(0, eq));
      CharTableEntry* e = EntryFor(line, eq);
      if (!e) return;
      // Only the first word counts as the text, so "41=A note" stores just "A".
      const std::string_view text = FirstWord(line.substr(eq + 1));
      const uint32_t code = TextToU32(line.substr(0, eq), 16);
      // An entry without text shows its own code: "80=" stores "[$80]" but keeps textLength at 0,
      // which sets it apart from an entry that spells out its text.
      if (text.empty()) {
        SetPlaceholder(*e, code);
        e->textLength = 0;
      } else if (Contains(text, "\\x")) {
        // A piece holds at most kLinePiece characters and Unescape never lengthens it, so the
        // buffer is large enough. The length is passed on explicitly because "\x00" puts a zero
        // byte into the text.
        char buf[kLinePiece + 1];
        const size_t n = Unescape(text, buf);
        e->text.assign(buf, n);
        e->textLength = static_cast<uint16_t>(n);
      } else {
        e->text.assign(text);
        e->textLength = static_cast<uint16_t>(text.size());
      }
      e->hasText = true;
      return;
    }
    if (Contains(line, kEndTableMarker)) {
      section = Section::None;
    } else if (lint) {
      lint->IgnoredSectionLine(line, true, sectionStart);
    }
  }
};

}  // namespace

// `end` is the position just after the last digit read, and 0 when there was none; blanks, a sign
// or a prefix alone do not move it. In base 16, "12G" gives 0x12 with end 2.
uint32_t detail::TextToU32Until(std::string_view text, int base, size_t& end) {
  end = 0;
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The prefix is skipped only when a hex digit follows. A bare "0x" therefore reads as the digit
  // 0 and stops at the x, with end 1.
  if (base == 16 && i + 2 < text.size() && text[i] == '0' && Lower(text[i + 1]) == 'x' &&
      IsHexDigit(text[i + 2])) {
    i += 2;
  }
  uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(text[i]));
    // The value is held at the maximum while the loop goes on, so `end` still lands after the
    // whole number and the 64-bit product cannot overflow.
    if (value > 0xFFFFFFFFu) {
      overflow = true;
      value = 0xFFFFFFFFu;
    }
    end = i + 1;
  }
  // Overflow is decided before the sign, so a negative number that is too large also gives
  // 0xFFFFFFFF. Otherwise a minus wraps: "-2" gives 0xFFFFFFFE.
  if (overflow) return 0xFFFFFFFFu;
  const auto v = static_cast<uint32_t>(value);
  return negative ? 0u - v : v;
}

uint32_t TextToU32(std::string_view text, int base) {
  size_t end = 0;
  return detail::TextToU32Until(text, base, end);
}

// "$1F", "x1F", "0x1F" and "1F" all give 31, while "12" gives 12. A leading 0 without an x fixes
// base 10, so "0A" gives 0 with one character used, a case the lint has its own hint for.
detail::NumberRead detail::ReadNumber(std::string_view word) {
  if (word.empty()) return {};
  // The base and where the digits begin, by the first character.
  auto from = [word](size_t skip, int base) {
    size_t end = 0;
    const uint32_t value = TextToU32Until(word.substr(skip), base, end);
    // The prefix counts as used only if a digit follows it; "$G" reports 0 characters used, which
    // the lint words as no number at all.
    return NumberRead{value, end == 0 ? 0 : skip + end, base};
  };
  const char c = word[0];
  const bool secondIsX = word.size() > 1 && (word[1] == 'x' || word[1] == 'X');
  switch (c) {
    case 'X':
    case 'x':
    case '$':
      return from(1, 16);
    case '0':
    case '\\':
      return secondIsX ? from(2, 16) : from(0, 10);
    // Base 0 marks the character form for the lint. "'A" gives 65 with two characters used;
    // whatever follows is left over.
    case '\'':
      // The character's code as a signed char, widened.
      return word.size() > 1 ? NumberRead{static_cast<uint32_t>(
                                              static_cast<int32_t>(static_cast<int8_t>(word[1]))),
                                          2, 0}
                             : NumberRead{0, 0, 0};
    default:
      break;
  }
  // A letter from A to F anywhere in the word makes all of it hexadecimal: "10" is 10, but "10B"
  // is 267.
  const bool hexLetters = word.find_first_of("ABCDEFabcdef") != std::string_view::npos;
  return from(0, hexLetters ? 16 : 10);
}

uint32_t ParseNumber(std::string_view word) {
  return detail::ReadNumber(word).value;
}

std::string PlaceholderText(uint32_t code) {
  char buf[16];
  return std::string(buf, FormatPlaceholder(code, buf));
}

DataFileParse ParseTextBlockData(std::string_view text, SingleByteTable& singleByteTable,
                                 DoubleByteTable& doubleByteTable, const FontFormat& format,
                                 const PreviewOptions& view, const DataFileOptions& options) {
  // Format and view start from the caller's values, so settings the file does not mention survive
  // the parse.
  DataFileParse result;
  result.fontFormat = format;
  result.view = view;
  result.blocks.reserve(kMaxBlocks);
  result.blockEntries.reserve(kMaxBlocks);
  Parser parser{singleByteTable, doubleByteTable, options, result};
  DataFileLint lint(result.warnings);
  // A null pointer in the parser means no warnings; the lint object itself exists either way, so
  // SetLine below needs no test.
  if (options.lint) parser.lint = &lint;

  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The next start is worked out before `end` is clamped. A last line without a line feed is
    // still read, and a line feed at the very end adds no empty line.
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CR LF line end
    pos = next;

    parser.lineNumber = ++result.lineCount;
    lint.SetLine(parser.lineNumber);
    // The flags are cleared once per line, not per piece.
    parser.lineIgnored = false;
    parser.lineRejected = false;
    // Each piece is parsed as a line of its own under the same line number, so a keyword that
    // happens to begin a piece takes effect.
    common::ForEachLinePiece(line, kLinePiece, [&](std::string_view piece) { parser.Line(piece); });
  }
  return result;
}

std::vector<DataFileWarning> LintTextBlockData(std::string_view text) {
  // The parse changes its tables; these are thrown away.
  auto single = std::make_unique<SingleByteTable>();
  auto dbl = std::make_unique<DoubleByteTable>();
  // Fresh tables and default settings keep the warnings independent of what the editor has loaded.
  return ParseTextBlockData(text, *single, *dbl, FontFormat{}, PreviewOptions{}).warnings;
}

std::string ItemCountHint(size_t count) {
  return std::to_string(count) + " item(s)";
}

DataFileLoad LoadTextBlockDataFile(EditorState& state, const std::filesystem::path& path,
                                   const DataFileOptions& options) {
  DataFileLoad load;
  std::vector<uint8_t> bytes;
  try {
    // The file is read before the state is touched, so a file that cannot be read leaves the
    // loaded data in place.
    if (!ReadWholeFile(path, bytes)) {
      load.status = DataFileStatus::CannotOpen;
      load.message = messages::kCannotOpenDataFile;
      return load;
    }
  } catch (const std::bad_alloc&) {
    load.status = DataFileStatus::CannotOpen;
    load.message = messages::kCannotOpenDataFile;
    return load;
  }

  // The flag goes down first and comes back only after the state is filled. If memory runs out
  // during the parse, the block lists stay empty and the flag false, but the tables may already
  // hold entries from the lines read so far.
  state.dataFileLoaded = false;
  state.blocks.clear();
  state.blockEntries.clear();
  try {
    load.parse = ParseTextBlockData(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        state.singleByteTable, state.doubleByteTable, state.fontFormat, state.view, options);
  } catch (const std::bad_alloc&) {
    load.status = DataFileStatus::OutOfMemory;
    load.message = messages::kNoMemoryForTable;
    load.closeMainWindow = true;
    return load;
  }
  state.blocks = load.parse.blocks;
  state.blockEntries = load.parse.blockEntries;
  state.fontFormat = load.parse.fontFormat;
  state.view = load.parse.view;
  // A glossary named relative to the data file's folder.
  state.glossaryPath.clear();
  // A data file "games/a.txt" that names "g.txt" gives "games/g.txt"; an absolute path is kept as
  // it is. Without a name the path stays empty, so the previous file's glossary does not linger.
  if (!load.parse.glossaryPath.empty()) {
    const std::filesystem::path named(load.parse.glossaryPath);
    state.glossaryPath = (named.is_absolute() ? named : path.parent_path() / named).string();
  }
  state.dataFileLoaded = true;

  load.status = DataFileStatus::Ok;
  load.caption = std::string(messages::kMainCaption) + " - [" + path.filename().string() + " ]";
  load.blockListHint = ItemCountHint(state.blockEntries.size());
  if (!load.parse.insertTable.empty()) {
    // The same folder rule as for the glossary applies. The path is only handed back in the
    // result; the table is not opened here.
    const std::filesystem::path named(load.parse.insertTable);
    load.insertTable = named.is_absolute() ? named : path.parent_path() / named;
  }
  return load;
}

}  // namespace varnel::editor
