#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/common/Outcome.h"
#include "varnel/editor/CharTable.h"
#include "varnel/editor/EditorState.h"

namespace varnel::editor {

// Number words of the text block data file: the first character picks the base
// ('$', 'x', "0x", "\x" hexadecimal; an apostrophe the code of the next
// character; otherwise hexadecimal only when a letter A-F occurs anywhere).
uint32_t ParseNumber(std::string_view word);

// The C library's unsigned conversion as the format relies on it: leading white
// space, an optional sign, "0x" for base 16, digits up to the first non-digit;
// no digit gives 0, a value beyond 32 bits 0xFFFFFFFF, a minus negates.
uint32_t TextToU32(std::string_view text, int base);

// "[$%02X]": the text a code gets when the file names it without a text.
std::string PlaceholderText(uint32_t code);

// What the data file asks of a satellite window.
enum class WindowRequest : uint8_t { NotNamed, Show, Hide };

struct WindowRequests {
  WindowRequest TxtForm = WindowRequest::NotNamed;
  WindowRequest HexForm = WindowRequest::NotNamed;
  WindowRequest KanaForm = WindowRequest::NotNamed;
};

struct DataFileOptions {
  // Record the line numbers of ignored and rejected lines (for the command-line
  // check; the editor does not need them).
  bool collectLineNumbers = false;
  // Look for lines the rules read otherwise than they seem meant (DataFileWarning).
  bool lint = true;
};

// A line that the rules read otherwise than it seems meant, though they accept
// it: a misspelt or indented directive (ignored), a section's end marker in
// another letter case or misspelt (the section goes on), a directive inside a
// section (ignored), a number with characters the number reader drops. The
// parse is the same with or without the warnings.
struct DataFileWarning {
  uint32_t line = 0;  // from 1
  std::string text;   // what the line gives and what to write instead
};

// Everything a data file yields besides the character tables, which it changes in
// place because they keep what earlier files set.
struct DataFileParse {
  std::vector<BlockDescriptor> blocks;    // at most kMaxBlocks
  std::vector<std::string> blockEntries;  // "Block %X", one per block
  FontFormat fontFormat;
  PreviewOptions view;  // the preview options after the file's directives
  WindowRequests windows;
  // ".TransText SHOW" lines. Each clears the translated-text mark and runs TranslatedTextChosen,
  // which sets it again and shows the selected string; `view.translatedTextMark` holds the mark
  // after them.
  uint32_t transTextShows = 0;
  std::string glossaryPath;  // ".GLOSSARY file", a directive of ours; empty: none
  // ".INSERTTABLE FILE": the table file insertion reads, as written (the rest
  // of the line, blanks trimmed); empty without such a line.
  std::string insertTable;
  uint32_t droppedBlocks = 0;  // .BLOCK lines beyond kMaxBlocks
  uint32_t lineCount = 0;      // lines of the file (a long line counts once)
  // With collectLineNumbers (1-based line numbers of the file):
  std::vector<uint32_t> ignoredLines;     // outside the sections, not blank, no directive
  std::vector<uint32_t> rejectedLines;    // too few words, or codes beyond their table
  std::vector<DataFileWarning> warnings;  // with lint, in line order
};

// Parses a whole data file. The tables are changed in place; `format` and `view`
// are the values before the file. Throws std::bad_alloc only when an entry's text
// cannot be stored.
DataFileParse ParseTextBlockData(std::string_view text, SingleByteTable& singleByteTable,
                                 DoubleByteTable& doubleByteTable, const FontFormat& format,
                                 const PreviewOptions& view, const DataFileOptions& options = {});

// The warnings of a whole data file as ParseTextBlockData finds them, on
// tables of their own.
std::vector<DataFileWarning> LintTextBlockData(std::string_view text);

enum class DataFileStatus : uint8_t { Ok, CannotOpen, OutOfMemory };

struct DataFileLoad : common::Outcome {
  DataFileStatus status = DataFileStatus::CannotOpen;
  DataFileParse parse;        // on success: the requests for the window
  std::string caption;        // "Script Editor: Varnel Quorath 2 - [name ]"
  std::string blockListHint;  // "N item(s)"
  // The table file the data file names, relative to the data file's folder;
  // empty when it names none.
  std::filesystem::path insertTable;
};

// The data-file command after its dialog: reads the file into the state
// (blocks, block list entries, tables, fontFormat, view, dataFileLoaded). A file
// that cannot be opened changes nothing. The window then applies parse.windows,
// runs TranslatedTextChosen for parse.transTextShows and selects the first block.
DataFileLoad LoadTextBlockDataFile(EditorState& state, const std::filesystem::path& path,
                                   const DataFileOptions& options = {});

// "N item(s)", the hint of the block and string lists.
std::string ItemCountHint(size_t count);

}  // namespace varnel::editor
