/*
 * Holds a copy of one page of the image, beginning at the current string, and serves it as a grid
 * of hex cells with a cursor, a character lookup and text rows. FillHexView takes the copy and the
 * parsed string from the editor state; the other functions work on that copy and do not look at
 * the image. FillHexView therefore has to run again after the image or the selection changes, or
 * the view shows old bytes. Positions are page indexes, with the string's header byte at index 0.
 */
#include "varnel/editor/HexData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

using namespace varnel::common;

namespace varnel::editor {

namespace {

bool CanStepBack(const HexView& v) {
  return v.pageOffset != 0;
}

// The limit is the full page size, not pageLength, so where the image ends early the view can
// scroll onto rows without bytes.
bool CanStepOn(const HexView& v) {
  return v.pageOffset + v.columns < kHexPageSize && v.pageOffset + HexRowBytes(v) < kHexPageSize;
}

void StepBack(HexView& v) {
  // The offset need not be a multiple of the row size once the grid has changed, so the step is
  // clamped to keep the unsigned value from wrapping below zero.
  v.pageOffset -= std::min(v.pageOffset, HexRowBytes(v));
}

void StepOn(HexView& v) {
  v.pageOffset += HexRowBytes(v);
}

// The character an extension byte of kinds 1-6 widened, by the reader's rule:
// extension bytes are used up in their stored order, each only when it names
// the character being read.
std::optional<uint32_t> ExtensionTarget(const HexView& v, uint32_t extensionIndex) {
  const GameString& s = v.string;
  const uint8_t* ext = v.page.data() + 1;
  uint32_t next = 0;
  for (uint32_t i = 0; i < s.count && next < s.kind; ++i) {
    const uint8_t e = ext[next];
    const bool names = v.wholeByteExtensions ? e == i : (e & 0x1Fu) == i;
    // With kind 2 and extensions naming characters 3 and then 1, the first is used at 3 and the
    // second never matches, so index 1 has no target.
    if (!names) continue;
    if (next == extensionIndex) return i;
    ++next;
  }
  return std::nullopt;
}

}  // namespace

uint32_t HexBytesPerCell(const HexView& view) {
  return view.cellMode == 0 ? 2 : 1;
}

uint32_t HexRowBytes(const HexView& view) {
  return view.columns * HexBytesPerCell(view);
}

void FillHexView(HexView& view, const EditorState& state) {
  GameString s;
  const bool haveBlock = state.rom.loaded() && state.currentBlock < state.blocks.size();
  if (haveBlock)
    s = ReadGameString(state.rom.view(), state.blocks[state.currentBlock], state.currentString);
  // Covers no ROM, no such block and an unreadable pointer alike. A known offset with an
  // unreadable string still fills the page, so its raw bytes can be seen.
  if (!s.pointerValid) {
    view.filled = false;
    view.string = GameString{};
    view.pageStart = 0;
    view.pageLength = 0;
    view.pageOffset = 0;
    view.cursorColumn = view.cursorRow = 0;
    view.page.fill(0);
    return;
  }
  // Must be worked out before pageStart is overwritten. Refilling at the same offset keeps the
  // scroll position and cursor.
  const bool sameString = view.filled && view.pageStart == s.offset;
  const ImageView image = state.rom.view();
  view.pageStart = s.offset;
  view.pageLength =
      s.offset < image.size()
          ? static_cast<uint32_t>(std::min<size_t>(kHexPageSize, image.size() - s.offset))
          : 0;
  // Clears what the previous string left beyond a page cut short by the end of the image.
  view.page.fill(0);
  if (view.pageLength) std::memcpy(view.page.data(), image.data() + s.offset, view.pageLength);
  view.string = s;
  view.wholeByteExtensions =
      state.blocks[state.currentBlock].pointerTable == kWholeByteExtensionTable;
  view.filled = true;
  if (!sameString) {
    view.pageOffset = 0;
    view.cursorColumn = view.cursorRow = 0;
  }
}

void SetHexGrid(HexView& view, uint8_t columns, uint8_t rows) {
  // At least one column and one row, because the cursor limits are these values less one and would
  // wrap at zero.
  view.columns = std::max<uint8_t>(columns, 1);
  view.rows = std::max<uint8_t>(rows, 1);
  view.cursorColumn = std::min<uint8_t>(view.cursorColumn, view.columns - 1);
  view.cursorRow = std::min<uint8_t>(view.cursorRow, view.rows - 1);
}

// Returns false when the key changes nothing. At the edge of the grid the view scrolls by one row
// and the cursor keeps its row; Left and Right also wrap to the far column.
bool MoveHexCursor(HexView& v, HexKey key) {
  const uint8_t lastColumn = v.columns - 1;
  const uint8_t lastRow = v.rows - 1;
  switch (key) {
    case HexKey::Left:
      if (v.cursorColumn > 0) {
        --v.cursorColumn;
      } else if (v.cursorRow > 0) {
        --v.cursorRow;
        v.cursorColumn = lastColumn;
      } else if (CanStepBack(v)) {
        StepBack(v);
        v.cursorColumn = lastColumn;
      } else {
        return false;
      }
      return true;
    case HexKey::Right:
      if (v.cursorColumn < lastColumn) {
        ++v.cursorColumn;
      } else if (v.cursorRow < lastRow) {
        ++v.cursorRow;
        v.cursorColumn = 0;
      } else if (CanStepOn(v)) {
        StepOn(v);
        v.cursorColumn = 0;
      } else {
        return false;
      }
      return true;
    case HexKey::Up:
      if (v.cursorRow > 0) {
        --v.cursorRow;
      } else if (CanStepBack(v)) {
        StepBack(v);
      } else {
        return false;
      }
      return true;
    case HexKey::Down:
      if (v.cursorRow < lastRow) {
        ++v.cursorRow;
      } else if (CanStepOn(v)) {
        StepOn(v);
      } else {
        return false;
      }
      return true;
  }
  return false;
}

std::optional<uint32_t> HexCursorPageIndex(const HexView& view) {
  // With 8 columns of two-byte cells, page offset 16, row 1 and column 2 give 16 + 16 + 4 = 36.
  // The lower rows can reach past the page, hence the check.
  const uint64_t index = uint64_t{view.pageOffset} + uint64_t{view.cursorRow} * HexRowBytes(view) +
                         uint64_t{view.cursorColumn} * HexBytesPerCell(view);
  if (index >= kHexPageSize) return std::nullopt;
  return static_cast<uint32_t>(index);
}

std::optional<uint16_t> HexGlyphAt(const HexView& view, uint32_t p) {
  const std::optional<uint16_t> code = HexCodeAt(view, p);
  if (!code) return std::nullopt;
  // The preview draws code c as glyph c modulo 2048.
  return static_cast<uint16_t>(*code & 0x7FFu);
}

// Finds the code that the byte at page index p helps to store; the header and bytes past the
// string have none. For kind 2 with 4 characters, indexes 1 and 2 are extensions and 3 to 6 are
// characters 0 to 3. For kind 7, indexes 3 and 4 both give character 1.
std::optional<uint16_t> HexCodeAt(const HexView& view, uint32_t p) {
  const GameString& s = view.string;
  if (!view.filled || !s.valid || p == 0 || p >= s.length) return std::nullopt;
  uint32_t character = 0;
  if (s.kind == 0) {
    character = p - 1;
  } else if (s.kind == 7) {
    character = (p - 1) / 2;
  } else if (p <= s.kind) {
    const std::optional<uint32_t> target = ExtensionTarget(view, p - 1);
    if (!target) return std::nullopt;
    character = *target;
  } else {
    character = p - 1 - s.kind;
  }
  return s.codes[character];
}

std::optional<uint16_t> HexCursorGlyph(const HexView& view) {
  const std::optional<uint32_t> index = HexCursorPageIndex(view);
  if (!index) return std::nullopt;
  return HexGlyphAt(view, *index);
}

size_t HexCellTextColumn(const HexView& view, uint8_t column) {
  // The 8 is the six-digit offset, its colon and a space, as HexRows writes them. Column 2 of
  // two-byte cells starts at 8 + 2 * 5 = 18.
  return 8 + size_t{column} * (HexCellTextWidth(view) + 1);
}

size_t HexCellTextWidth(const HexView& view) {
  return 2 * HexBytesPerCell(view);
}

std::vector<std::vector<std::string>> HexRowCharacters(const HexView& view,
                                                       SourceTextDecoder& decoder) {
  std::vector<std::vector<std::string>> rows(view.rows);
  if (!view.filled) return rows;
  const uint32_t cellBytes = HexBytesPerCell(view);
  for (uint32_t r = 0; r < view.rows; ++r) {
    const uint64_t first = uint64_t{view.pageOffset} + uint64_t{r} * HexRowBytes(view);
    // Rows past the data stay empty vectors; the others get one entry per column, so callers must
    // check the size.
    if (first >= view.pageLength) break;
    rows[r].resize(view.columns);
    for (uint32_t c = 0; c < view.columns; ++c) {
      const uint64_t i = first + uint64_t{c} * cellBytes;
      if (i >= view.pageLength) break;
      const auto p = static_cast<uint32_t>(i);
      // Only the first byte of a cell is looked up, so a two-byte cell shows at most one
      // character.
      const std::optional<uint16_t> code = HexCodeAt(view, p);
      // The second byte of a 16-bit code continues the character of the first.
      if (!code || (view.string.kind == 7 && (p - 1) % 2 == 1 && cellBytes == 1)) continue;
      rows[r][c] = HexCellCharacter(decoder.CodeText(*code));
    }
  }
  return rows;
}

std::string HexCellCharacter(std::string_view text) {
  // One code point: its UTF-8 length from the lead byte.
  if (text.empty()) return {};
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (text.size() != length) return "\xC2\xB7";        // several characters: a middle dot
  if (lead < 0x20 || lead == 0x7F) return "\xC2\xB7";  // a control character
  return std::string(text);
}

std::vector<HexRow> HexRows(const HexView& view) {
  std::vector<HexRow> rows(view.rows);
  if (!view.filled) return rows;
  const uint32_t cellBytes = HexBytesPerCell(view);
  // Zero for an invalid string, which leaves every cell unmarked.
  const uint32_t stringLength = view.string.valid ? view.string.length : 0;
  for (uint32_t r = 0; r < view.rows; ++r) {
    const uint64_t first = uint64_t{view.pageOffset} + uint64_t{r} * HexRowBytes(view);
    if (first >= view.pageLength) break;  // the page length never exceeds the page
    HexRow& row = rows[r];
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X:", static_cast<unsigned>(view.pageStart + first));
    row.text = buf;
    bool inString = false;
    for (uint32_t c = 0; c < view.columns; ++c) {
      row.text += ' ';
      for (uint32_t b = 0; b < cellBytes; ++b) {
        const uint64_t i = first + uint64_t{c} * cellBytes + b;
        if (i < view.pageLength) {
          std::snprintf(buf, sizeof buf, "%02X", unsigned{view.page[i]});
          row.text += buf;
        } else {
          row.text += "  ";
        }
      }
      const uint64_t cellStart = first + uint64_t{c} * cellBytes;
      // A cell counts as part of the string when its first byte does: a length of 5 in two-byte
      // cells marks cells 0 to 2, giving stringFirst 0 and an exclusive stringEnd of 3.
      if (cellStart < stringLength) {
        if (!inString) row.stringFirst = static_cast<uint8_t>(c);
        inString = true;
        row.stringEnd = static_cast<uint8_t>(c + 1);
      }
    }
    // Drops the padding of missing bytes; the colon guarantees that a non-space character is
    // found.
    row.text.erase(row.text.find_last_not_of(' ') + 1);
  }
  return rows;
}

}  // namespace varnel::editor
