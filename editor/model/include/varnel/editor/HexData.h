#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/editor/EditorState.h"
#include "varnel/editor/GameString.h"
#include "varnel/editor/SourceText.h"

namespace varnel::editor {

// The "Hex Data" window's content: the ROM bytes from the selected game
// string's header on, a page of 4096 of them, shown in a grid of cells from
// the page offset on, with a cursor whose glyph the window magnifies.
inline constexpr uint32_t kHexPageSize = 4096;
inline constexpr uint8_t kHexColumns = 16;
inline constexpr uint8_t kHexRows = 8;

struct HexView {
  std::array<uint8_t, kHexPageSize> page{};
  uint32_t pageStart = 0;   // ROM offset of page[0]: the string's header byte
  uint32_t pageLength = 0;  // bytes of the page inside the image; the rest lies past its end
  uint32_t pageOffset = 0;  // the page byte in the first cell of the first row
  uint8_t cursorColumn = 0;
  uint8_t cursorRow = 0;
  uint8_t columns = kHexColumns;
  uint8_t rows = kHexRows;
  uint8_t cellMode = 1;  // 1: a cell is one byte; 0: two bytes
  bool filled = false;   // a string is shown (its pointer lies inside the image)
  GameString string;     // the string as the preview reads it: kind, length, codes
  bool wholeByteExtensions = false;
};

// Bytes per cell and per row: a row is columns << (1 - cell mode) bytes.
uint32_t HexBytesPerCell(const HexView& view);
uint32_t HexRowBytes(const HexView& view);

// Fills the page from the selected string (currentBlock, currentString) after a
// string selection. A string at another offset puts the page offset and the
// cursor back on its header; the same string again (a redraw, a resize) keeps
// where the user was. Without a ROM, a block or a pointer inside the image the
// view is emptied.
void FillHexView(HexView& view, const EditorState& state);

// The grid the window has room for (at least one column and one row); the
// cursor stays inside it.
void SetHexGrid(HexView& view, uint8_t columns, uint8_t rows);

enum class HexKey : uint8_t { Left, Right, Up, Down };

// The arrow keys. Left steps back and wraps to the last column of the row above,
// Right steps on and wraps to column 0 of the row below; Up and Down move between
// rows. Up in the first row moves the page offset back by one row while it is
// not 0; Down in the last row moves it on by one row while page offset + columns
// is below 4096 and the first row stays inside the page. Left in the first cell
// and Right in the last cell wrap through Up and Down. Returns whether the
// cursor or the page offset moved (the window then repaints).
bool MoveHexCursor(HexView& view, HexKey key);

// The page byte in the cursor's cell (its first byte); none past the page.
std::optional<uint32_t> HexCursorPageIndex(const HexView& view);

// The glyph of the byte at a page index: the glyph number (code modulo 2048, as
// the preview draws it) of the character that byte belongs to. A code byte gives
// its character's code (widened when an extension byte applied to it); either
// byte of a 16-bit code of kind 7 gives that code; an extension byte gives the
// character it widened, none when it was never applied; the header and the
// bytes after the string give none.
std::optional<uint16_t> HexGlyphAt(const HexView& view, uint32_t pageIndex);
std::optional<uint16_t> HexCursorGlyph(const HexView& view);
// The same character's whole code (before the modulo).
std::optional<uint16_t> HexCodeAt(const HexView& view, uint32_t pageIndex);

// The text columns: for each row of the grid and each of its cells, the source
// character of the code the cell's byte belongs to (see HexCodeAt), in UTF-8;
// empty for the header, the bytes after the string, the second byte of a
// 16-bit code (its first shows the character) and cells past the page.
std::vector<std::vector<std::string>> HexRowCharacters(const HexView& view,
                                                       SourceTextDecoder& decoder);
// A code's text as one cell shows it: the text when it is one printable
// character, otherwise a middle dot.
std::string HexCellCharacter(std::string_view text);

// One row of the grid: "%06X:" with the ROM offset of its first byte, then each
// cell after a blank (two hex digits per byte, "  " for a byte past the image).
// A row that starts past the page or the image is empty. Cells
// [stringFirst, stringEnd) hold bytes of the selected string.
struct HexRow {
  std::string text;
  uint8_t stringFirst = 0;
  uint8_t stringEnd = 0;
};
std::vector<HexRow> HexRows(const HexView& view);

// Where cell `column` begins in a row's text, and how many characters it takes.
size_t HexCellTextColumn(const HexView& view, uint8_t column);
size_t HexCellTextWidth(const HexView& view);

}  // namespace varnel::editor
