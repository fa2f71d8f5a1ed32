/*
 * Checks the hex view of the selected string: filling it from the editor state, laying it out as
 * text rows, moving its cursor and finding the glyph that a byte belongs to. MakeState builds a
 * ROM with a few hand-made strings, Selected sets a selection in that state and fills a new view,
 * and the tests then pass the view to the row, cursor and glyph functions. The key test needs no
 * ROM and works on bare views. The last test covers the renderer's picture of a single glyph.
 */
#include "varnel/editor/HexData.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "varnel/demo/RomBuilder.h"
#include "varnel/render/TextboxRenderer.h"

using namespace varnel::editor;
using varnel::demo::ByteString;
using varnel::demo::ExtendedString;
using varnel::demo::WordString;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kImage = 0x80000;

// Block 0: strings of kinds 0, 7 and 2 (extension bytes in and out of order)
// from 0x041000; block 1: the whole-byte extension block; block 2: a string
// that ends with the image, one that runs past it, and a pointer outside it.
std::unique_ptr<EditorState> MakeState() {
  varnel::demo::RomBuilder b(kImage);
  const uint8_t abc[] = {0x41, 0x42, 0x43};
  const uint16_t words[] = {0x1234, 0x0835};
  const uint8_t inOrder[] = {0x21, 0x43};
  const uint8_t outOfOrder[] = {0x43, 0x21};
  const uint8_t codes[] = {0x50, 0x51, 0x52, 0x53};
  // The strings are packed one after another and take 4, 5, 7 and 7 bytes, so they start at
  // 0x041000, 0x041004, 0x041009 and 0x041010. The expected rows below depend on this layout.
  b.PutStrings(0x030000, 0x041000,
               {ByteString(abc), WordString(words), ExtendedString(inOrder, codes),
                ExtendedString(outOfOrder, codes)});
  const uint8_t wholeExt[] = {0x01};
  const uint8_t wholeCodes[] = {0x05, 0x06};
  b.PutStrings(0x060000, 0x061000, {ExtendedString(wholeExt, wholeCodes)});
  // Pointer 0xFFFD in bank 0x07 gives 0x07FFFD, where header 0x01 and its two codes fill the last
  // three bytes of the image.
  b.Put16(0x032000, 0xFFFD);
  b.Put(kImage - 3, Bytes{0x01, 0x41, 0x42});
  b.Put16(0x032002, 0xFFFF);  // header 0x42 there: three codes would follow
  // Block 4: kind 1, its extension byte naming character 17 (0x51: 2 << 5 | 17).
  const uint8_t ext17[] = {0x51};
  // Eighteen codes, 0x60 to 0x71, so that character 17 exists; its extension turns 0x71 into
  // 0x271.
  uint8_t codes18[18];
  for (uint8_t i = 0; i < 18; ++i) codes18[i] = static_cast<uint8_t>(0x60 + i);
  b.PutStrings(0x034000, 0x051000, {ExtendedString(ext17, codes18)});
  auto s = std::make_unique<EditorState>();
  s->rom.file = b.Build(false);
  // The fields are pointer table, text bank, spare address and string count. The fourth block's
  // table begins at the image's last byte, so its two-byte pointer cannot be read at all.
  s->blocks = {{0x030000, 0x040000, 0x030000, 4},
               {0x060000, 0x060000, 0x060000, 1},
               {0x032000, 0x070000, 0x032000, 3},
               {kImage - 1, 0x070000, 0, 1},
               {0x034000, 0x050000, 0x034000, 1}};
  return s;
}

// Leaves the selection set in the state, so a test can change one part of it and call FillHexView
// again.
HexView Selected(EditorState& s, uint32_t block, uint32_t string) {
  s.currentBlock = block;
  s.currentString = string;
  HexView v;
  FillHexView(v, s);
  return v;
}

TEST(HexData, RowsAfterASelection) {
  auto s = MakeState();
  HexView v = Selected(*s, 0, 1);  // kind 7 at 0x041004
  ASSERT_TRUE(v.filled);
  EXPECT_EQ(v.pageStart, 0x041004u);
  // The page is 4096 bytes from the string's first byte, not just the string, and is cut short
  // where the image ends.
  EXPECT_EQ(v.pageLength, 4096u);
  const std::vector<HexRow> rows = HexRows(v);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].text, "041004: E1 34 12 35 08 43 21 43 50 51 52 53 43 43 21 50");
  // stringFirst and stringEnd mark a half-open range of bytes in the row that belong to the
  // string; equal values mean that the row has none.
  EXPECT_EQ(rows[0].stringFirst, 0);
  EXPECT_EQ(rows[0].stringEnd, 5);  // header and two 16-bit codes
  EXPECT_EQ(rows[1].text, "041014: 51 52 53 00 00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(rows[1].stringFirst, rows[1].stringEnd);
  // The offset, colon and space take 8 characters and a one-byte cell takes 3, so cell 3 starts at
  // 8 + 3 * 3 = 17.
  EXPECT_EQ(HexCellTextColumn(v, 3), 17u);
  EXPECT_EQ(rows[0].text.substr(HexCellTextColumn(v, 3), HexCellTextWidth(v)), "35");

  // Scrolled on: the offsets follow the page offset.
  v.pageOffset = 16;
  EXPECT_EQ(HexRows(v)[0].text.substr(0, 7), "041014:");

  // A string that ends with the image: one short row, the rest empty.
  v = Selected(*s, 2, 0);
  EXPECT_EQ(v.pageLength, 3u);
  const std::vector<HexRow> end = HexRows(v);
  EXPECT_EQ(end[0].text, "07FFFD: 01 41 42");
  EXPECT_EQ(end[0].stringEnd, 3);
  EXPECT_EQ(end[1].text, "");

  // Two-byte cells show each pair as stored.
  v = Selected(*s, 0, 0);
  v.cellMode = 0;
  SetHexGrid(v, 8, 2);
  EXPECT_EQ(HexRows(v)[0].text, "041000: 0241 4243 E134 1235 0843 2143 5051 5253");
  // A two-byte cell takes four digits and a space: 8 + 1 * 5 = 13.
  EXPECT_EQ(HexCellTextColumn(v, 1), 13u);
}

TEST(HexData, ASelectionResetsTheViewAndARedrawKeepsIt) {
  auto s = MakeState();
  HexView v = Selected(*s, 0, 0);
  MoveHexCursor(v, HexKey::Right);
  MoveHexCursor(v, HexKey::Down);
  v.pageOffset = 32;
  // An unchanged selection must leave cursor and scroll position alone, while a different string,
  // as selected next, resets all three values.
  FillHexView(v, *s);  // the same string again
  EXPECT_EQ(v.cursorColumn, 1);
  EXPECT_EQ(v.cursorRow, 1);
  EXPECT_EQ(v.pageOffset, 32u);
  s->currentString = 1;
  FillHexView(v, *s);
  EXPECT_EQ(v.pageStart, 0x041004u);
  EXPECT_EQ(v.cursorColumn, 0);
  EXPECT_EQ(v.cursorRow, 0);
  EXPECT_EQ(v.pageOffset, 0u);

  // A pointer outside the image, a block beyond the list, no ROM: nothing shown.
  for (const auto& [block, string] : {std::pair{3u, 0u}, std::pair{9u, 0u}}) {
    // The view is filled with a good string first, so the test proves that a bad selection clears
    // it rather than just leaving a new view empty.
    HexView w = Selected(*s, 0, 0);
    s->currentBlock = block;
    s->currentString = string;
    FillHexView(w, *s);
    EXPECT_FALSE(w.filled);
    EXPECT_EQ(HexRows(w)[0].text, "");
    EXPECT_FALSE(HexCursorGlyph(w));
  }
  EditorState none;
  HexView w;
  FillHexView(w, none);
  EXPECT_FALSE(w.filled);
}

// When the cursor would leave the grid, the page scrolls by one row instead, provided it stays
// within its 4096 bytes. Right in the last cell at offset 0 gives offset 16 with the cursor at
// column 0 of the same bottom row. From offset 4064 a step to 4080 is allowed, but 4080 + 16
// reaches 4096 and is refused. Scrolling back stops at 0, so offset 8 becomes 0 rather than going
// negative. A refused key changes nothing and returns false.
TEST(HexData, CursorKeysAtThePageEdges) {
  struct Case {
    const char* name;
    uint8_t cellMode;
    uint8_t column, row;
    uint32_t offset;
    HexKey key;
    bool moved;
    uint8_t toColumn, toRow;
    uint32_t toOffset;
  } const cases[] = {
      {"left within a row", 1, 5, 2, 0, HexKey::Left, true, 4, 2, 0},
      {"left wraps to the row above", 1, 0, 2, 0, HexKey::Left, true, 15, 1, 0},
      {"left in the first cell of the page", 1, 0, 0, 0, HexKey::Left, false, 0, 0, 0},
      {"left in the first cell steps back", 1, 0, 0, 32, HexKey::Left, true, 15, 0, 16},
      {"right wraps to the row below", 1, 15, 3, 0, HexKey::Right, true, 0, 4, 0},
      {"right in the last cell steps on", 1, 15, 7, 0, HexKey::Right, true, 0, 7, 16},
      {"right at the page's end", 1, 15, 7, 4080, HexKey::Right, false, 15, 7, 4080},
      {"up in the first row at offset 0", 1, 3, 0, 0, HexKey::Up, false, 3, 0, 0},
      {"up in the first row steps back", 1, 3, 0, 16, HexKey::Up, true, 3, 0, 0},
      {"up between rows", 1, 3, 4, 16, HexKey::Up, true, 3, 3, 16},
      {"down between rows", 1, 3, 6, 4080, HexKey::Down, true, 3, 7, 4080},
      {"down in the last row steps on", 1, 3, 7, 4064, HexKey::Down, true, 3, 7, 4080},
      {"down: offset + columns reaches 4096", 1, 3, 7, 4080, HexKey::Down, false, 3, 7, 4080},
      // Two-byte cells: a row is columns << 1 bytes.
      {"word cells: a row is 16 bytes", 0, 2, 0, 32, HexKey::Up, true, 2, 0, 16},
      {"word cells step on", 0, 2, 7, 4064, HexKey::Down, true, 2, 7, 4080},
      {"word cells never leave the page", 0, 2, 7, 4080, HexKey::Down, false, 2, 7, 4080},
      {"an offset between rows steps back to 0", 0, 2, 0, 8, HexKey::Up, true, 2, 0, 0},
  };
  for (const Case& c : cases) {
    HexView v;
    v.cellMode = c.cellMode;
    // 16 one-byte cells or 8 two-byte cells both make a 16-byte row, so the two modes share the
    // same offsets in the table.
    SetHexGrid(v, c.cellMode ? 16 : 8, 8);
    v.cursorColumn = c.column;
    v.cursorRow = c.row;
    v.pageOffset = c.offset;
    EXPECT_EQ(MoveHexCursor(v, c.key), c.moved) << c.name;
    EXPECT_EQ(v.cursorColumn, c.toColumn) << c.name;
    EXPECT_EQ(v.cursorRow, c.toRow) << c.name;
    EXPECT_EQ(v.pageOffset, c.toOffset) << c.name;
  }

  // A smaller grid keeps the cursor inside it.
  HexView v;
  v.cursorColumn = 15;
  v.cursorRow = 7;
  // Zero rows is raised to one, and the cursor is pulled from column 15, row 7 to the last cell
  // left, column 3, row 0.
  SetHexGrid(v, 4, 0);
  EXPECT_EQ(v.columns, 4);
  EXPECT_EQ(v.rows, 1);
  EXPECT_EQ(v.cursorColumn, 3);
  EXPECT_EQ(v.cursorRow, 0);
}

TEST(HexData, GlyphUnderTheCursorByKind) {
  struct Case {
    const char* name;
    // index counts bytes from the start of the page, so the header is 0 and extension bytes come
    // before the codes. In block 4 character 1 is therefore at 3 and character 17 at 19.
    uint32_t block, string, index;
    // Empty where the byte stands for no character: the header, an extension that is never
    // applied, or a byte after the string. Kind 7 codes are cut to 11 bits, so 0x1234 gives 0x234,
    // for its low and high byte alike.
    std::optional<uint16_t> glyph;
  } const cases[] = {
      {"header", 0, 0, 0, std::nullopt},
      {"kind 0 code", 0, 0, 1, 0x41},
      {"kind 0 last code", 0, 0, 3, 0x43},
      {"after the string", 0, 0, 4, std::nullopt},
      {"kind 7 low byte (code modulo 2048)", 0, 1, 1, 0x234},
      {"kind 7 high byte", 0, 1, 2, 0x234},
      {"kind 7 second code", 0, 1, 4, 0x035},
      {"extension byte names character 1", 0, 2, 1, 0x151},
      {"extension byte names character 3", 0, 2, 2, 0x253},
      {"plain code byte", 0, 2, 3, 0x050},
      {"widened code byte", 0, 2, 6, 0x253},
      {"out of order: first extension applies", 0, 3, 1, 0x253},
      {"out of order: second never applies", 0, 3, 2, std::nullopt},
      {"out of order: character 1 stays plain", 0, 3, 4, 0x051},
      {"whole-byte block: extension", 1, 0, 1, 0x106},
      {"whole-byte block: plain code", 1, 0, 2, 0x005},
      {"whole-byte block: widened code", 1, 0, 3, 0x106},
      {"a string running past the image has no codes", 2, 1, 1, std::nullopt},
      {"extension byte names character 17", 4, 0, 1, 0x271},
      {"character 1 stays plain beside it", 4, 0, 3, 0x061},
      {"character 17 widened", 4, 0, 19, 0x271},
  };
  auto s = MakeState();
  for (const Case& c : cases) {
    const HexView v = Selected(*s, c.block, c.string);
    EXPECT_EQ(HexGlyphAt(v, c.index), c.glyph) << c.name;
  }

  // The cursor's cell: one byte, or the first byte of a two-byte cell.
  HexView v = Selected(*s, 0, 1);
  MoveHexCursor(v, HexKey::Right);
  MoveHexCursor(v, HexKey::Right);
  EXPECT_EQ(HexCursorPageIndex(v), 2u);
  EXPECT_EQ(HexCursorGlyph(v), 0x234);
  // The cursor stays in column 2, but with two-byte cells that column starts at byte 4, the high
  // byte of the second code 0x0835.
  v.cellMode = 0;
  EXPECT_EQ(HexCursorPageIndex(v), 4u);
  EXPECT_EQ(HexCursorGlyph(v), 0x035);
  v.pageOffset = 4080;
  v.cursorRow = 7;
  // With 16 two-byte columns a row is 32 bytes, so the cell would be at 4080 + 7 * 32 + 4 = 4308,
  // beyond the 4096-byte page.
  EXPECT_FALSE(HexCursorPageIndex(v));  // past the page
}

TEST(HexData, GlyphPictureInThePreviewColours) {
  // Record 1: row 0 has value 3 in its first pixel and value 2 in its last.
  std::vector<uint8_t> font(64, 0);
  // A glyph record takes 32 bytes, so record 1 starts at 32. The highest bit is the leftmost pixel
  // and plane 1 counts double: the first pixel has both bits set, giving 3, and the last just the
  // plane 1 bit, giving 2.
  font[32] = 0x80;  // plane 0
  font[33] = 0x81;  // plane 1
  std::array<varnel::render::Pixel, 128> pixels{};
  // A value the drawing never produces here, so any pixel it failed to write would show up in the
  // checks.
  pixels.fill(0x1234);
  varnel::render::DrawGlyphPicture(font, 1, pixels);
  EXPECT_EQ(pixels[0], varnel::render::kTextInk);
  EXPECT_EQ(pixels[7], varnel::render::kTextHighlight);
  for (size_t i = 1; i < 7; ++i) EXPECT_EQ(pixels[i], 0) << i;
  for (size_t i = 8; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], 0) << i;

  // No glyph, or one beyond the font's records: an empty picture.
  for (const std::optional<uint16_t> glyph :
       {std::optional<uint16_t>{}, std::optional<uint16_t>{2}}) {
    // Refilled for both cases, since the picture must be cleared to 0 and not merely left alone.
    // Glyph 2 is the first one beyond the two records in the 64-byte font.
    pixels.fill(0x1234);
    varnel::render::DrawGlyphPicture(font, glyph, pixels);
    for (const auto p : pixels) ASSERT_EQ(p, 0);
  }
}

}  // namespace
