#include "varnel/editor/DataFile.h"
#include "varnel/common/FileIo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>

#include "varnel/common/Address.h"
#include "varnel/common/RomImage.h"
#include "varnel/common/TextRules.h"
#include "varnel/editor/DataFileMessages.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

// The editor reads its files through a 256-byte line buffer; a longer line goes
// on as the next line.
constexpr size_t kLinePiece = common::kTextLinePiece;
// Our directive naming the insertion table (see FORMATS.md).
constexpr std::string_view kInsertTableKey = ".INSERTTABLE";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Directives are recognised by their first characters only, without regard to case.
bool StartsNoCase(std::string_view line, std::string_view key) {
  return line.size() >= key.size() && EqualsNoCase(line.substr(0, key.size()), key);
}

bool Contains(std::string_view line, std::string_view what) {
  return line.find(what) != std::string_view::npos;
}

bool IsBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), IsSpace);
}

// Up to `max` white-space separated words; returns how many there are (at most max).
size_t SplitWords(std::string_view line, std::string_view* out, size_t max) {
  size_t n = 0;
  size_t i = 0;
  while (n < max) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i == line.size()) break;
    const size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    out[n++] = line.substr(start, i - start);
  }
  return n;
}

std::string_view FirstWord(std::string_view text) {
  std::string_view w;
  return SplitWords(text, &w, 1) ? w : std::string_view();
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
  static constexpr char kHex[] = "0123456789ABCDEF";
  char digits[8];
  size_t n = 0;
  do {
    digits[n++] = kHex[code & 0xF];
    code >>= 4;
  } while (code != 0);
  if (n < 2) digits[n++] = '0';
  size_t len = 0;
  buf[len++] = '[';
  buf[len++] = '$';
  while (n > 0) buf[len++] = digits[--n];
  buf[len++] = ']';
  return len;
}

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
      i = end;
    } else {
      out[n++] = text[i++];
    }
  }
  return n;
}

struct Parser {
  SingleByteTable& single;
  DoubleByteTable& dbl;
  const DataFileOptions& options;
  DataFileParse& result;

  enum class Section : uint8_t { None, Colour, Table };
  Section section = Section::None;
  uint32_t lineNumber = 0;
  bool lineIgnored = false;
  bool lineRejected = false;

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

  void Directive(std::string_view line) {
    PreviewOptions& view = result.view;
    if (StartsNoCase(line, ".textbox")) {
      // Radio groups: the option latest in this fixed order wins.
      if (Contains(line, ".color.blue")) view.hue = BoxHue::Blue;
      if (Contains(line, ".color.green")) view.hue = BoxHue::Green;
      if (Contains(line, ".color.red")) view.hue = BoxHue::Red;
      if (Contains(line, ".solid")) view.solid = true;
      if (Contains(line, ".gradient")) view.solid = false;
    } else if (StartsNoCase(line, ".Font")) {
      // The font always comes from 0x130000; the number is read and dropped.
    } else if (StartsNoCase(line, ".TransText")) {
      if (EqualsNoCase(ArgumentWord(line), "SHOW")) {
        // Cleared, then toggled by TranslatedTextChosen.
        view.translatedTextMark = true;
        ++result.transTextShows;
      }
    } else if (StartsNoCase(line, ".CONTROLCODES")) {
      // Set to the opposite, then inverted by HideCodesChosen.
      view.hideCodes = EqualsNoCase(ArgumentWord(line), "HIDE");
    } else if (StartsNoCase(line, ".VWF")) {
      view.variableWidth = EqualsNoCase(ArgumentWord(line), "ON");
    } else if (StartsNoCase(line, ".TextWindow")) {
      result.windows.TxtForm = Visibility(line);
    } else if (StartsNoCase(line, ".HexWindow")) {
      result.windows.HexForm = Visibility(line);
    } else if (StartsNoCase(line, ".KanaWindow")) {
      result.windows.KanaForm = Visibility(line);
    } else if (StartsNoCase(line, ".FORMAT")) {
      Format(line);
    } else if (StartsNoCase(line, ".BLOCK")) {
      Block(line);
    } else if (StartsNoCase(line, ".COLOR")) {
      section = Section::Colour;
    } else if (StartsNoCase(line, ".TABLE")) {
      section = Section::Table;
    } else if (StartsNoCase(line, ".GLOSSARY")) {
      // Ours: the glossary's file, the rest of the line (blanks allowed).
      std::string_view rest = line.substr(9);
      while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
      while (!rest.empty() && IsSpace(rest.back())) rest.remove_suffix(1);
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
    }
  }

  static WindowRequest Visibility(std::string_view line) {
    return EqualsNoCase(ArgumentWord(line), "hide") ? WindowRequest::Hide : WindowRequest::Show;
  }

  // Nine decimal integers after the keyword, read as a run of "%d": reading stops
  // at the first text that is not one, and the fields after it keep their values.
  void Format(std::string_view line) {
    FontFormat& f = result.fontFormat;
    size_t i = 0;
    while (i < line.size() && IsSpace(line[i])) ++i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    for (int field = 0; field < 9; ++field) {
      while (i < line.size() && IsSpace(line[i])) ++i;
      size_t j = i;
      if (j < line.size() && (line[j] == '+' || line[j] == '-')) ++j;
      if (j >= line.size() || DigitValue(line[j]) > 9) break;
      while (j < line.size() && DigitValue(line[j]) <= 9) ++j;
      const uint32_t v = TextToU32(line.substr(i, j - i), 10);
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
    f.lineWidth = static_cast<uint16_t>(uint32_t{f.lineWidth} * f.widthScale);
  }

  void Block(std::string_view line) {
    std::array<std::string_view, 5> w;
    // A line without all four numbers names no usable block; it is left out
    // rather than listed with made-up values.
    if (SplitWords(line, w.data(), 5) < 5) return Reject();
    if (result.blocks.size() >= kMaxBlocks) {
      ++result.droppedBlocks;
      return Reject();
    }
    const uint32_t pointerTable = ParseNumber(w[1]);
    result.blocks.push_back({SnesToFileOffset(pointerTable), SnesToFileOffset(ParseNumber(w[2])),
                             SnesToFileOffset(ParseNumber(w[3])),
                             SnesToFileOffset(ParseNumber(w[4]))});
    char entry[24];
    const int n = std::snprintf(entry, sizeof entry, "Block %X", pointerTable);
    result.blockEntries.emplace_back(entry, static_cast<size_t>(n));
  }

  // The position of the first '=' picks the table: 0-2 single-byte, else double.
  CharTableEntry* EntryFor(std::string_view line, size_t eq) {
    const uint32_t code = TextToU32(line.substr(0, eq), 16);
    if (eq <= 2) {
      if (code < single.size()) return &single[code];
    } else if (code < dbl.size()) {
      return &dbl[code];
    }
    Reject();
    return nullptr;
  }

  void ColourLine(std::string_view line) {
    const bool nullSingle = StartsNoCase(line, ".NULL=");
    if (nullSingle || StartsNoCase(line, ".NULL16")) {
      const size_t eq = line.find('=');
      if (eq == std::string_view::npos) return;
      const auto colour = static_cast<uint8_t>(ParseNumber(FirstWord(line.substr(eq + 1))));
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
      if (CharTableEntry* e = EntryFor(line, eq)) {
        e->colour = static_cast<uint8_t>(ParseNumber(FirstWord(line.substr(eq + 1))));
      }
      return;
    }
    if (Contains(line, ".ENDCOLOR")) section = Section::None;
  }

  void TableLine(std::string_view line) {
    const bool nullSingle = StartsNoCase(line, ".NULL ");
    if (nullSingle || StartsNoCase(line, ".NULL16")) {
      std::array<std::string_view, 4> w;
      if (SplitWords(line, w.data(), 4) < 4) return Reject();
      uint32_t first = ParseNumber(w[1]);
      uint32_t last = ParseNumber(w[3]);
      if (first > last) std::swap(first, last);
      // Only the codes of the range that exist in the table are made.
      const uint32_t size =
          nullSingle ? static_cast<uint32_t>(single.size()) : static_cast<uint32_t>(dbl.size());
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
      CharTableEntry* e = EntryFor(line, eq);
      if (!e) return;
      const std::string_view text = FirstWord(line.substr(eq + 1));
      const uint32_t code = TextToU32(line.substr(0, eq), 16);
      if (text.empty()) {
        SetPlaceholder(*e, code);
        e->textLength = 0;
      } else if (Contains(text, "\\x")) {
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
    if (Contains(line, ".ENDTABLE")) section = Section::None;
  }
};

}  // namespace

uint32_t TextToU32(std::string_view text, int base) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (base == 16 && i + 2 < text.size() && text[i] == '0' && Lower(text[i + 1]) == 'x' &&
      IsHexDigit(text[i + 2])) {
    i += 2;
  }
  uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(text[i]));
    if (value > 0xFFFFFFFFu) {
      overflow = true;
      value = 0xFFFFFFFFu;
    }
  }
  if (overflow) return 0xFFFFFFFFu;
  const auto v = static_cast<uint32_t>(value);
  return negative ? 0u - v : v;
}

uint32_t ParseNumber(std::string_view word) {
  if (word.empty()) return 0;
  const char c = word[0];
  const bool secondIsX = word.size() > 1 && (word[1] == 'x' || word[1] == 'X');
  switch (c) {
    case 'X':
    case 'x':
    case '$':
      return TextToU32(word.substr(1), 16);
    case '0':
    case '\\':
      return secondIsX ? TextToU32(word.substr(2), 16) : TextToU32(word, 10);
    case '\'':
      // The character's code as a signed char, widened.
      return word.size() > 1
                 ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(word[1])))
                 : 0;
    default:
      break;
  }
  const bool hexLetters = word.find_first_of("ABCDEFabcdef") != std::string_view::npos;
  return TextToU32(word, hexLetters ? 16 : 10);
}

std::string PlaceholderText(uint32_t code) {
  char buf[16];
  return std::string(buf, FormatPlaceholder(code, buf));
}

DataFileParse ParseTextBlockData(std::string_view text, SingleByteTable& singleByteTable,
                                 DoubleByteTable& doubleByteTable, const FontFormat& format,
                                 const PreviewOptions& view, const DataFileOptions& options) {
  DataFileParse result;
  result.fontFormat = format;
  result.view = view;
  result.blocks.reserve(kMaxBlocks);
  result.blockEntries.reserve(kMaxBlocks);
  Parser parser{singleByteTable, doubleByteTable, options, result};

  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CR LF line end
    pos = next;

    parser.lineNumber = ++result.lineCount;
    parser.lineIgnored = false;
    parser.lineRejected = false;
    common::ForEachLinePiece(line, kLinePiece, [&](std::string_view piece) { parser.Line(piece); });
  }
  return result;
}

std::string ItemCountHint(size_t count) {
  return std::to_string(count) + " item(s)";
}

DataFileLoad LoadTextBlockDataFile(EditorState& state, const std::filesystem::path& path,
                                   const DataFileOptions& options) {
  DataFileLoad load;
  std::vector<uint8_t> bytes;
  try {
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
  if (!load.parse.glossaryPath.empty()) {
    const std::filesystem::path named(load.parse.glossaryPath);
    state.glossaryPath = (named.is_absolute() ? named : path.parent_path() / named).string();
  }
  state.dataFileLoaded = true;

  load.status = DataFileStatus::Ok;
  load.caption = std::string(messages::kMainCaption) + " - [" + path.filename().string() + " ]";
  load.blockListHint = ItemCountHint(state.blockEntries.size());
  if (!load.parse.insertTable.empty()) {
    const std::filesystem::path named(load.parse.insertTable);
    load.insertTable = named.is_absolute() ? named : path.parent_path() / named;
  }
  return load;
}

}  // namespace varnel::editor
