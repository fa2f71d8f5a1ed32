#include "varnel/render/TextboxRenderer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "varnel/editor/GameString.h"
#include "varnel/editor/Selection.h"
#include "varnel/render/BuiltinFont.h"
#include "varnel/render/TextLayout.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel::render {

// The 64-bit row tricks of the layout read pixels and cells in memory order.
static_assert(std::endian::native == std::endian::little);
// The scroll keys' limit is the canvas the renderer draws.
static_assert(TextCanvas::kRows == kCanvasRows);

namespace {

constexpr Pixel Rgb565FromDac(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<Pixel>(((r >> 1) << 11) | (g << 5) | (b >> 1));
}

// The VGA start-up palette: 16 EGA colours, 16 greys, then three intensities x
// three saturations of a 24-step hue circle, then 8 blacks.
constexpr std::array<Pixel, 256> BuildPalette() {
  std::array<Pixel, 256> p{};
  constexpr uint8_t kEga[16][3] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
      {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
      {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
      {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F}};
  for (int i = 0; i < 16; ++i) p[i] = Rgb565FromDac(kEga[i][0], kEga[i][1], kEga[i][2]);
  constexpr uint8_t kGreys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                  0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
  for (int i = 0; i < 16; ++i) p[16 + i] = Rgb565FromDac(kGreys[i], kGreys[i], kGreys[i]);
  // Five component levels per group, from the group's floor to its peak.
  constexpr uint8_t kLevels[9][5] = {{0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F},
                                     {0x2D, 0x31, 0x36, 0x3A, 0x3F}, {0x00, 0x07, 0x0E, 0x15, 0x1C},
                                     {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
                                     {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10},
                                     {0x0B, 0x0C, 0x0D, 0x0F, 0x10}};
  // The hue circle as level indices (red, green, blue): blue, magenta, red,
  // yellow, green, cyan and back towards blue.
  constexpr uint8_t kHues[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  for (int g = 0; g < 9; ++g) {
    for (int h = 0; h < 24; ++h) {
      p[32 + g * 24 + h] =
          Rgb565FromDac(kLevels[g][kHues[h][0]], kLevels[g][kHues[h][1]], kLevels[g][kHues[h][2]]);
    }
  }
  return p;
}

// Geometry of the two boxes.
struct BoxGeometry {
  uint16_t stride;       // canvas width
  uint16_t tileColumns;  // frame width in tiles
  int frameTop;          // picture row of the frame (and first pictureRow)
  int textTop;           // picture row of the text window (second pictureRow)
  int inkThreshold;      // smallest cell value that is ink
};

constexpr BoxGeometry kGameBox{280, kGameBoxTileColumns, 8, 16, 2};
constexpr BoxGeometry kTranslatedBox{232, kTranslatedBoxTileColumns, 136, 144, 1};
constexpr int kFrameLeft = 8;
constexpr int kTextLeft = 16;
constexpr int kFrameTileRows = 14;
constexpr int kFramePixelRows = kFrameTileRows * 8;

// The layout state of one render.
struct Layout {
  TextCanvas& canvas;
  const std::array<uint8_t, kGlyphCellSize>& cell;
  uint8_t glyphRows;
  uint8_t glyphColumns;
  uint8_t inkThreshold;
  bool variableWidth;
  LineRule lines;
  uint16_t penX = 0;
  uint16_t penY = 0;
};

// Any cell size: the cell is read with a pitch of glyphColumns. Cells past the
// 256 of the cell buffer and pixels past the right end of a canvas row are
// clipped.
uint8_t DrawCellAnyPitch(Layout& l) {
  TextCanvas& canvas = l.canvas;
  const size_t stride = canvas.stride;
  Pixel* pixels = canvas.pixels.data();
  uint8_t inkColumn = 0;
  const size_t visibleColumns =
      l.penX >= stride ? 0 : std::min<size_t>(l.glyphColumns, stride - l.penX);
  for (size_t r = 0; r < l.glyphRows; ++r) {
    const size_t cellBase = r * l.glyphColumns;
    if (cellBase >= kGlyphCellSize) break;
    const size_t columns = std::min(visibleColumns, kGlyphCellSize - cellBase);
    const size_t y = l.penY + r;
    const size_t rowBase = y * stride + l.penX;
    const uint8_t* cell = l.cell.data() + cellBase;
    for (size_t c = 0; c < columns; ++c) {
      const uint8_t v = cell[c];
      const size_t q = rowBase + c;
      if (v >= l.inkThreshold) {
        pixels[q] = v == 2 ? kTextHighlight : kTextInk;
        // The shadow falls into the next column, unless that is past the row.
        if (l.penX + c + 1 < stride) pixels[q + 1] = kTextShadow;
        canvas.inkedRows[y] = 1;
        inkColumn = std::max(inkColumn, static_cast<uint8_t>(c));
        if (inkColumn == 0) inkColumn = 1;
      } else if (pixels[q] != kTextShadow) {
        pixels[q] = kTextBackground;
      }
    }
  }
  return inkColumn;
}

// Bit c set when the low bit of byte c (in memory order) of x is set; x holds
// only such low bits.
inline unsigned GatherByteBits(uint64_t x) {
  // Moves the low bit of byte c into bit 56 + c, without carries.
  return static_cast<unsigned>((x * 0x0102040810204080ull) >> 56);
}

// For 4 pixels in one 64-bit word: the lane mask of the bits of a nibble.
constexpr std::array<uint64_t, 16> BuildLaneMasks() {
  std::array<uint64_t, 16> t{};
  for (unsigned n = 0; n < 16; ++n) {
    for (unsigned c = 0; c < 4; ++c) {
      if (n & (1u << c)) t[n] |= uint64_t{0xFFFF} << (16 * c);
    }
  }
  return t;
}
constexpr std::array<uint64_t, 16> kLaneMasks = BuildLaneMasks();

constexpr uint64_t Lanes(Pixel p) {
  return p * 0x0001000100010001ull;
}

// Lane mask of the pixels of v that are 0.
inline uint64_t ZeroLanes(uint64_t v) {
  constexpr uint64_t kLow15 = Lanes(0x7FFF);
  const uint64_t top = (((v & kLow15) + kLow15) | v) & Lanes(0x8000);
  return ~((top >> 15) * 0xFFFF);
}

// The usual cell, 8 columns wide and wholly inside the row (with its shadow
// column): the same result as DrawCellAnyPitch, a row at a time. Within a row a
// pixel ends as its ink, else as the shadow of an ink pixel to its left, else as
// a shadow that was there, else 0.
uint8_t DrawCell8(Layout& l) {
  TextCanvas& canvas = l.canvas;
  const size_t stride = canvas.stride;
  Pixel* pixels = canvas.pixels.data();
  // Cell values are 0-3: the game font inks 2 and 3, the built-in font any non-zero.
  const uint64_t inkBits = (l.inkThreshold >= 2 ? 2u : 3u) * 0x0101010101010101ull;
  const size_t rows = std::min<size_t>(l.glyphRows, kGlyphCellSize / 8);
  unsigned allInk = 0;
  for (size_t r = 0; r < rows; ++r) {
    uint64_t cells;
    std::memcpy(&cells, l.cell.data() + 8 * r, 8);
    const uint64_t inked = cells & inkBits;
    const unsigned ink = GatherByteBits((inked | (inked >> 1)) & 0x0101010101010101ull);
    const size_t y = l.penY + r;
    // Background only: it can change nothing on a row without ink or shadow.
    if (ink == 0 && !canvas.inkedRows[y]) continue;
    allInk |= ink;
    if (ink != 0) canvas.inkedRows[y] = 1;
    const unsigned highlight = GatherByteBits((cells >> 1) & ~cells & 0x0101010101010101ull);
    const unsigned shadowed = ink << 1;
    Pixel* q = pixels + y * stride + l.penX;
    for (unsigned half = 0; half < 2; ++half) {
      const unsigned shift = 4 * half;
      uint64_t old;
      std::memcpy(&old, q + shift, 8);
      const uint64_t inkMask = kLaneMasks[(ink >> shift) & 0xF];
      const uint64_t highlightMask = kLaneMasks[(highlight >> shift) & 0xF];
      const uint64_t shadowMask =
          (kLaneMasks[(shadowed >> shift) & 0xF] | ZeroLanes(old ^ Lanes(kTextShadow))) & ~inkMask;
      const uint64_t colour =
          (Lanes(kTextInk) & ~highlightMask) | (Lanes(kTextHighlight) & highlightMask);
      const uint64_t out = (colour & inkMask) | (Lanes(kTextShadow) & shadowMask);
      std::memcpy(q + shift, &out, 8);
    }
    if (ink & 0x80u) q[8] = kTextShadow;
  }
  if (allInk == 0) return 0;
  return static_cast<uint8_t>(std::max(static_cast<int>(std::bit_width(allInk)) - 1, 1));
}

// Draws the glyph now in the cell at the pen and moves the pen on (and down,
// when it wraps).
void DrawCell(Layout& l) {
  l.penY = static_cast<uint16_t>(l.penY % l.canvas.rows);
  const bool usual = l.glyphColumns == 8 && l.penX + 8u < l.canvas.stride;
  const uint8_t inkColumn = usual ? DrawCell8(l) : DrawCellAnyPitch(l);
  // Rows below the pen's cell are not touched by this glyph.
  const size_t cellEnd = std::min<size_t>(l.penY + l.glyphRows, TextCanvas::kMaxRows);
  l.canvas.inkedRowEnd = static_cast<uint16_t>(std::max<size_t>(l.canvas.inkedRowEnd, cellEnd));
  const PenStep step = StepPen(l.penX, l.lines, inkColumn, l.variableWidth);
  l.penX = static_cast<uint16_t>(step.x);
  if (step.wrapped) l.penY = static_cast<uint16_t>(l.penY + l.lines.lineStep);
}

void GameGlyphToCell(const std::vector<uint8_t>& font, uint32_t glyph,
                     std::array<uint8_t, kGlyphCellSize>& cell) {
  const size_t offset = (glyph * 32u) & 0xFFFFu;
  if (offset + 32 > font.size()) {
    // No such record in this ROM's font: an empty cell.
    std::fill_n(cell.begin(), 128, uint8_t{0});
    return;
  }
  const uint8_t* record = font.data() + offset;
  for (int r = 0; r < 16; ++r) {
    const uint32_t bits = record[2 * r] | (uint32_t{record[2 * r + 1]} << 8);
    DecodeGlyphRow8(cell.data() + 8 * r, bits, true);
  }
}

}  // namespace

uint8_t GameGlyphInkColumn(const std::vector<uint8_t>& font, uint32_t glyph, uint8_t rows,
                           uint8_t columns) {
  std::array<uint8_t, kGlyphCellSize> cell{};
  GameGlyphToCell(font, glyph & 0x7FFu, cell);
  uint8_t inkColumn = 0;
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < columns && r * columns + c < cell.size(); ++c) {
      if (cell[r * columns + c] < kGameBox.inkThreshold) continue;
      inkColumn = std::max(inkColumn, static_cast<uint8_t>(std::max<size_t>(c, 1)));
    }
  }
  return inkColumn;
}

namespace {

void BuiltinGlyphToCell(uint8_t b, std::array<uint8_t, kGlyphCellSize>& cell) {
  // The two copies write all 256 cells, so no clearing is needed first.
  const auto rows = BuiltinGlyph(b);
  for (int r = 0; r < kBuiltinGlyphRows; ++r) {
    DecodeGlyphRow8(cell.data() + 8 * r, rows[r], false);
    // The same row one pixel to the right, as rows 16-31 of an 8-wide cell.
    DecodeGlyphRow8(cell.data() + 128 + 8 * r, rows[r] >> 1u, false);
  }
}

// Clears the marked rows among [from, to).
void ClearRows(TextCanvas& canvas, size_t from, size_t to) {
  const size_t stride = canvas.inkedStride;
  for (size_t y = from; y < to; ++y) {
    if (!canvas.inkedRows[y]) continue;
    canvas.inkedRows[y] = 0;
    if ((y + 1) * stride <= canvas.pixels.size()) {
      std::fill_n(canvas.pixels.begin() + static_cast<ptrdiff_t>(y * stride), stride, Pixel{0});
    }
  }
}

void ClearCanvas(TextCanvas& canvas) {
  ClearRows(canvas, 0, canvas.inkedRowEnd);
  canvas.inkedRowEnd = 0;
}

// The frame buffer is written nowhere but inside the two frames, and each frame
// is drawn whole (plain copy) before its rows are read. So clearing it, as every
// render of the game box does, leaves the same picture as clearing just the
// parts of the game box's rows beside its frame.
void ClearFrameBuffer(std::vector<Pixel>& screenBuffer, int width) {
  const int frameRight = kFrameLeft + kGameBox.tileColumns * 8;
  for (int y = kGameBox.frameTop; y < kGameBox.frameTop + kFrameTileRows * 8; ++y) {
    Pixel* row = screenBuffer.data() + static_cast<size_t>(y) * width;
    FillPixels16(row, 0, kFrameLeft);
    FillPixels16(row + frameRight, 0, width - frameRight);
  }
}

// What a render of the game box would read now. A pointer-table entry outside
// the image reads as pointer 0; a string that runs past the end of the image
// draws no glyphs.
PreviewBuffers::GameBoxInputs ReadGameBoxInputs(const EditorState& state,
                                                const PreviewBuffers& buffers, uint8_t glyphRows,
                                                uint8_t glyphColumns) {
  PreviewBuffers::GameBoxInputs in;
  in.romLoaded = state.rom.loaded();
  in.dataFileLoaded = state.dataFileLoaded;
  in.pictureWidth = buffers.videoBitmap->width();
  in.pictureHeight = buffers.videoBitmap->height();
  in.screenBufferSize = buffers.screenBuffer.size();
  in.canvasRows = buffers.canvases[0].rows;
  in.scrollRow = state.scrollRows[0];
  in.glyphRows = glyphRows;
  in.glyphColumns = glyphColumns;
  in.format = state.fontFormat;
  in.view = state.view;
  GameString s;
  if (state.currentBlock < state.blocks.size()) {
    s = ReadGameString(state.rom.view(), state.blocks[state.currentBlock], state.currentString);
  }
  in.stringValid = s.valid;
  in.pointer = s.pointer;
  in.codesShown = buffers.gameCodes.active;
  const uint32_t count = in.codesShown ? std::min<uint32_t>(buffers.gameCodes.count, 32)
                         : s.valid     ? s.count
                                       : 0;
  in.count = count;
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t code = in.codesShown ? buffers.gameCodes.codes[i] : s.codes[i];
    in.codes[i] = code;
    const size_t offset = ((code & 0x7FFu) * 32u) & 0xFFFFu;
    if (offset + 32 > state.gFONT.size()) continue;
    in.recordsPresent |= 1u << i;
    std::copy_n(state.gFONT.begin() + static_cast<ptrdiff_t>(offset), 32, in.records[i].begin());
  }
  in.readsUpperCell = size_t{glyphRows} * glyphColumns > kGlyphCellSize / 2;
  if (in.readsUpperCell) {
    // Values below the box's ink threshold all draw as background (those the
    // lower box's glyphs leave there are 0 and 1).
    const uint8_t* upper = buffers.glyphCell.data() + kGlyphCellSize / 2;
    for (size_t i = 0; i < in.upperCell.size(); ++i) {
      in.upperCell[i] = upper[i] < kGameBox.inkThreshold ? 0 : upper[i];
    }
  }
  return in;
}

void LayOutGameString(const EditorState& state, PreviewBuffers& buffers, Layout& layout,
                      const PreviewBuffers::GameBoxInputs& in) {
  for (uint32_t i = 0; i < in.count; ++i) {
    GameGlyphToCell(state.gFONT, in.codes[i] & 0x7FFu, buffers.glyphCell);
    DrawCell(layout);
  }
}

void LayOutTranslatedText(const EditorState& state, PreviewBuffers& buffers, Layout& layout) {
  // The buffer's end ends the text as 0xFF does.
  for (const uint8_t b : state.translatedText) {
    if (b == 0xFF) break;
    if (b == 0xFE) {
      layout.penX = 0;
      layout.penY = static_cast<uint16_t>(layout.penY + layout.lines.lineStep);
      continue;
    }
    BuiltinGlyphToCell(b, buffers.glyphCell);
    DrawCell(layout);
  }
}

// The translated box's text as lines of its canvas: line L holds the glyphs
// drawn with the pen at row 16 x L, in order. Each line starts at column 0 and
// its cells fill its 16 rows and no others, so it is drawn from its glyphs
// alone. False when a glyph would be drawn at or past the canvas' last row,
// where the pen goes back to the top and lines share rows.
static_assert(kTranslatedBoxRule.lineStep == kBuiltinGlyphRows);
bool SplitTranslatedLines(const std::vector<uint8_t>& text, bool variableWidth, uint16_t canvasRows,
                          std::vector<std::string>& lines, size_t& count) {
  const std::array<uint8_t, kBuiltinGlyphCount>& ink = BuiltinInkColumns();
  count = 0;
  uint32_t penX = 0;
  uint32_t penY = 0;
  for (const uint8_t b : text) {
    if (b == 0xFF) break;
    if (b == 0xFE) {
      penX = 0;
      penY += kTranslatedBoxRule.lineStep;
      continue;
    }
    if (penY >= canvasRows) return false;
    const size_t line = penY / kTranslatedBoxRule.lineStep;
    if (line >= lines.size()) lines.resize(line + 1);
    for (; count <= line; ++count) lines[count].clear();
    lines[line].push_back(static_cast<char>(b));
    const PenStep step = StepPen(penX, kTranslatedBoxRule, ink[b], variableWidth);
    penX = step.x;
    if (step.wrapped) penY += kTranslatedBoxRule.lineStep;
  }
  return true;
}

// Brings a canvas that holds the lines `before` to the lines `now`, as a
// whole layout of them leaves it: each line that differs is cleared and drawn
// again, each line of the canvas past the text's last is cleared.
void RedrawChangedLines(PreviewBuffers& buffers, Layout& layout,
                        const std::vector<std::string>& before, size_t beforeCount,
                        const std::vector<std::string>& now, size_t nowCount) {
  static const std::string kNoLine;
  TextCanvas& canvas = layout.canvas;
  const size_t lineRows = kTranslatedBoxRule.lineStep;
  for (size_t line = 0; line < std::max(beforeCount, nowCount); ++line) {
    const std::string& drawn = line < beforeCount ? before[line] : kNoLine;
    const std::string& glyphs = line < nowCount ? now[line] : kNoLine;
    if (drawn == glyphs) continue;
    ClearRows(canvas, line * lineRows, (line + 1) * lineRows);
    layout.penX = 0;
    layout.penY = static_cast<uint16_t>(line * lineRows);
    for (const char b : glyphs) {
      BuiltinGlyphToCell(static_cast<uint8_t>(b), buffers.glyphCell);
      DrawCell(layout);
    }
  }
  // The mark end and the cell buffer as the text's last glyph leaves them.
  canvas.inkedRowEnd = 0;
  for (size_t line = nowCount; line-- > 0;) {
    if (now[line].empty()) continue;
    canvas.inkedRowEnd = static_cast<uint16_t>((line + 1) * lineRows);
    BuiltinGlyphToCell(static_cast<uint8_t>(now[line].back()), buffers.glyphCell);
    break;
  }
}

void WriteFrameCodes(TileMap& map) {
  map.rows = kFrameTileRows;
  const size_t last = map.columns - 1;
  for (size_t c = 0; c < map.columns; ++c) {
    map.at(0, c) = c == 0 ? 1 : c == last ? 3 : 2;
    map.at(kFrameTileRows - 1, c) = c == 0 ? 6 : c == last ? 8 : 7;
  }
  for (size_t r = 1; r + 1 < kFrameTileRows; ++r) {
    map.at(r, 0) = 4;
    map.at(r, last) = 5;
  }
}

// Whether a render composes canvas row scrollRow + j over text window row j:
// the row lies inside the store and holds ink or shadow (every other row is
// all 0, which the copy would skip anyway).
bool ComposesCanvasRow(const TextCanvas& canvas, uint16_t scrollRow, int j) {
  const size_t y = size_t{scrollRow} + static_cast<size_t>(j);
  return y < TextCanvas::kMaxRows && (y + 1) * canvas.stride <= canvas.pixels.size() &&
         canvas.inkedRows[y] != 0;
}

void ComposeCanvasRow(Pixel* pictureRow, const TextCanvas& canvas, uint16_t scrollRow, int j) {
  const size_t source = (size_t{scrollRow} + static_cast<size_t>(j)) * canvas.stride;
  CopyPixels16(pictureRow + kTextLeft, canvas.pixels.data() + source, canvas.stride, CopyOver);
}

// Whether the picture's frame rows from `top` on are still as they were when
// the picture had handed out `written` rows: none was written since.
bool FrameRowsUnwritten(const PictureRows& picture, int top, uint64_t written) {
  const WatchedPicture* watched = picture.watched();
  return watched != nullptr && watched->Unwritten(top, kFramePixelRows, written);
}

uint64_t RowsWritten(const PictureRows& picture) {
  const WatchedPicture* watched = picture.watched();
  return watched != nullptr ? watched->written() : 0;
}

// Whether the translated box's last recorded render drew the frame this one
// would draw and the picture still holds its rows. Its frame buffer rows then
// hold that frame, and only the text window rows that show text now or did
// then (at whatever scroll row) can differ from a whole render.
bool TranslatedFrameShown(const EditorState& state, const PreviewBuffers& buffers) {
  const PreviewBuffers::TranslatedBoxShown& shown = buffers.translatedBoxShown;
  const PictureRows& picture = *buffers.videoBitmap;
  return shown.valid && shown.pictureWidth == picture.width() &&
         shown.pictureHeight == picture.height() && shown.hue == state.view.hue &&
         shown.solid == state.view.solid &&
         FrameRowsUnwritten(picture, kTranslatedBox.frameTop, shown.written);
}

// Renders one box; with `recordTranslated` the translated box's render builds
// on its last recorded one (redrawing only the text rows that can have
// changed) and is recorded in turn.
void RenderBox(EditorState& state, PreviewBuffers& buffers, RenderTarget target, uint8_t glyphRows,
               uint8_t glyphColumns, bool recordTranslated);

}  // namespace

const std::array<Pixel, 256> PreviewPalette = BuildPalette();

void RenderTextbox(EditorState& state, PreviewBuffers& buffers, RenderTarget target,
                   uint8_t glyphRows, uint8_t glyphColumns) {
  RenderBox(state, buffers, target, glyphRows, glyphColumns, false);
}

namespace {

void RenderBox(EditorState& state, PreviewBuffers& buffers, RenderTarget target, uint8_t glyphRows,
               uint8_t glyphColumns, bool recordTranslated) {
  if (!state.rom.loaded() || !state.dataFileLoaded) return;
  FontFormat& format = state.fontFormat;
  if (format.lineWidth == 0) {
    format.lineWidth = 144;  // 18 x 8
    format.glyphRows = 16;
    format.glyphColumns = 16;
    format.formatValue4 = 1;
    format.widthScale = 16;
    format.formatValue6 = 0;
    format.formatValue7 = 1;
    format.formatValue8 = 2;
    format.formatValue9 = 3;
    return;
  }

  PictureRows& picture = *buffers.videoBitmap;
  const int width = picture.width();
  if (width < kMinPictureWidth || picture.height() < kMinPictureHeight ||
      buffers.screenBuffer.size() != static_cast<size_t>(width) * picture.height()) {
    return;
  }

  const bool game = target == RenderTarget::GameTextBox;
  const BoxGeometry& box = game ? kGameBox : kTranslatedBox;
  TextCanvas& canvas = buffers.canvases[game ? 0 : 1];
  const uint16_t scrollRow = state.scrollRows[game ? 0 : 1];
  if (canvas.rows == 0) return;
  PreviewBuffers::GameBoxInputs inputs;
  // A render that stops half way leaves its box's record invalid.
  bool buildOnShown = false;
  if (game) {
    // Read before the set-up below sets the line width.
    inputs = ReadGameBoxInputs(state, buffers, glyphRows, glyphColumns);
    buffers.gameBoxShown.valid = false;
  } else {
    buildOnShown = recordTranslated && TranslatedFrameShown(state, buffers);
    buffers.translatedBoxShown.valid = false;
  }
  // The translated text's lines, and whether the canvas holds the last
  // recorded ones: only the lines that differ are drawn again.
  PreviewBuffers::TranslatedBoxShown& lines = buffers.translatedBoxShown;
  const bool splitLines = !game && recordTranslated && glyphRows == kBuiltinGlyphRows &&
                          glyphColumns == 8 &&
                          SplitTranslatedLines(state.translatedText, state.view.variableWidth,
                                               canvas.rows, lines.nextLines, lines.nextLineCount);
  const bool layOutOnShown = splitLines && lines.linesValid &&
                             lines.variableWidth == state.view.variableWidth &&
                             canvas.inkedStride == box.stride && canvas.stride == box.stride;
  if (!game) lines.linesValid = false;

  // Set-up.
  if (!layOutOnShown) ClearCanvas(canvas);
  TileMap& map = buffers.tileMap;
  map.codes.fill(0);
  if (game) {
    ClearFrameBuffer(buffers.screenBuffer, width);
    format.lineWidth = kGameBoxTileColumns * 8;
  }
  map.columns = box.tileColumns;
  canvas.stride = box.stride;
  canvas.inkedStride = box.stride;
  // The store must hold every row a glyph can reach (penY < rows, plus the cell).
  const size_t reach = static_cast<size_t>(canvas.rows) + glyphRows;
  if (reach * canvas.stride > canvas.pixels.size() || reach > TextCanvas::kMaxRows) {
    if (layOutOnShown) ClearCanvas(canvas);
    return;
  }

  Layout layout{canvas,
                buffers.glyphCell,
                glyphRows,
                glyphColumns,
                static_cast<uint8_t>(box.inkThreshold),
                state.view.variableWidth,
                game ? kGameBoxRule : kTranslatedBoxRule};
  if (game) {
    state.currentStringPointer = inputs.pointer;
    LayOutGameString(state, buffers, layout, inputs);
  } else if (layOutOnShown) {
    RedrawChangedLines(buffers, layout, lines.lines, lines.lineCount, lines.nextLines,
                       lines.nextLineCount);
  } else {
    LayOutTranslatedText(state, buffers, layout);
  }
  if (splitLines) {
    std::swap(lines.lines, lines.nextLines);
    lines.lineCount = lines.nextLineCount;
    lines.variableWidth = state.view.variableWidth;
    lines.linesValid = true;
  }

  // Frame.
  WriteFrameCodes(map);
  if (buildOnShown) {
    // The frame buffer holds this frame already; the tile map ends as the
    // drawing leaves it.
    map.cursorY = kFramePixelRows;
    map.cursorX = 0;
    // The rows that show text now or did then, each composed as below; every
    // other row is the frame row the picture holds.
    PreviewBuffers::TranslatedBoxShown& shown = buffers.translatedBoxShown;
    canvas.pictureRow = static_cast<uint16_t>(box.textTop);
    for (int j = 0; j < kTextWindowRows; ++j) {
      const bool composed = ComposesCanvasRow(canvas, scrollRow, j);
      if (!composed && !shown.textRows[j]) continue;
      const int y = box.textTop + j;
      Pixel* row = picture.row(y);
      CopyPixels16(row, buffers.screenBuffer.data() + static_cast<size_t>(y) * width, width,
                   CopyPlain);
      if (composed) ComposeCanvasRow(row, canvas, scrollRow, j);
      shown.textRows[j] = composed ? 1 : 0;
    }
    shown.written = RowsWritten(picture);
    shown.valid = true;
    PresentPreview(state, buffers);
    return;
  }
  DrawTileMap(buffers.screenBuffer.data() + static_cast<size_t>(box.frameTop) * width + kFrameLeft,
              map, width, CopyPlain, state.view.hue, state.view.solid);

  // Composition: the frame rows whole, then the text over them.
  canvas.pictureRow = static_cast<uint16_t>(box.frameTop);
  for (int i = 0; i < kFramePixelRows; ++i) {
    const int y = canvas.pictureRow + i;
    CopyPixels16(picture.row(y), buffers.screenBuffer.data() + static_cast<size_t>(y) * width,
                 width, CopyPlain);
  }
  canvas.pictureRow = static_cast<uint16_t>(box.textTop);
  for (int j = 0; j < kTextWindowRows; ++j) {
    if (ComposesCanvasRow(canvas, scrollRow, j)) {
      ComposeCanvasRow(picture.row(canvas.pictureRow + j), canvas, scrollRow, j);
    }
  }

  if (game) {
    PreviewBuffers::GameBoxShown& shown = buffers.gameBoxShown;
    shown.inputs = inputs;
    shown.written = RowsWritten(picture);
    shown.valid = true;
  } else if (recordTranslated) {
    PreviewBuffers::TranslatedBoxShown& shown = buffers.translatedBoxShown;
    shown.pictureWidth = width;
    shown.pictureHeight = picture.height();
    shown.hue = state.view.hue;
    shown.solid = state.view.solid;
    for (int j = 0; j < kTextWindowRows; ++j) {
      shown.textRows[j] = ComposesCanvasRow(canvas, scrollRow, j) ? 1 : 0;
    }
    shown.written = RowsWritten(picture);
    shown.valid = true;
  }
  PresentPreview(state, buffers);
}

}  // namespace

void RedrawPreview(EditorState& state, PreviewBuffers& buffers) {
  RenderTextbox(state, buffers, RenderTarget::GameTextBox, state.fontFormat.glyphRows,
                state.fontFormat.glyphColumns);
  RenderTextbox(state, buffers, RenderTarget::TranslatedTextBox, state.fontFormat.glyphRows,
                state.fontFormat.glyphColumns);
}

namespace {

// Leaves the game box as it is, and everything else as its render would leave
// it, when that render would read exactly what the last complete one read and
// the picture still holds the rows that one left. False: it is to be drawn.
bool KeepGameBox(EditorState& state, PreviewBuffers& buffers, uint8_t glyphRows,
                 uint8_t glyphColumns) {
  const PreviewBuffers::GameBoxShown& shown = buffers.gameBoxShown;
  if (!shown.valid || !buffers.videoBitmap) return false;
  const PreviewBuffers::GameBoxInputs inputs =
      ReadGameBoxInputs(state, buffers, glyphRows, glyphColumns);
  if (!(inputs == shown.inputs)) return false;
  if (!FrameRowsUnwritten(*buffers.videoBitmap, kGameBox.frameTop, shown.written)) return false;
  // The render's other results: the same values it would write again.
  state.currentStringPointer = inputs.pointer;
  state.fontFormat.lineWidth = kGameBoxTileColumns * 8;
  TextCanvas& canvas = buffers.canvases[0];
  canvas.stride = kGameBox.stride;
  canvas.inkedStride = kGameBox.stride;
  canvas.pictureRow = static_cast<uint16_t>(kGameBox.textTop);
  TileMap& map = buffers.tileMap;
  map.codes.fill(0);
  map.columns = kGameBox.tileColumns;
  WriteFrameCodes(map);
  map.cursorY = kFramePixelRows;
  map.cursorX = 0;
  if (inputs.count > 0) {
    GameGlyphToCell(state.gFONT, inputs.codes[inputs.count - 1] & 0x7FFu, buffers.glyphCell);
  }
  return true;
}

}  // namespace

void DrawSelection(EditorState& state, PreviewBuffers& buffers, const PreviewRedraw& redraw,
                   GameBoxReuse reuse) {
  if (redraw.gameBox) {
    const uint8_t rows = state.fontFormat.glyphRows;
    const uint8_t columns = state.fontFormat.glyphColumns;
    if (reuse == GameBoxReuse::KeepWhenUnchanged && KeepGameBox(state, buffers, rows, columns)) {
      // The picture is the one a render would present; the lower box's render presents it too.
      if (!redraw.translatedBox) PresentPreview(state, buffers);
    } else {
      RenderTextbox(state, buffers, RenderTarget::GameTextBox, rows, columns);
    }
  }
  if (redraw.translatedBox) {
    RenderBox(state, buffers, RenderTarget::TranslatedTextBox, 16, 8,
              reuse == GameBoxReuse::KeepWhenUnchanged);
  }
}

void PresentPreview(const EditorState& state, PreviewBuffers& buffers) {
  if (!state.rom.loaded()) return;
  if (buffers.presenter != nullptr && buffers.videoBitmap) {
    buffers.presenter->ShowPreview(*buffers.videoBitmap);
  }
}

void DrawGlyphPicture(const std::vector<uint8_t>& font, std::optional<uint16_t> glyph,
                      std::span<Pixel, kGlyphPictureWidth * kGlyphPictureHeight> pixels) {
  std::array<uint8_t, kGlyphCellSize> cell{};
  if (glyph) GameGlyphToCell(font, *glyph & 0x7FFu, cell);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = cell[i] == 3 ? kTextInk : cell[i] == 2 ? kTextHighlight : kTextBackground;
  }
}

}  // namespace varnel::render
