#include "varnel/render/TextboxRenderer.h"

#include <algorithm>

#include "varnel/editor/GameString.h"
#include "varnel/render/BuiltinFont.h"

namespace varnel {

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

constexpr BoxGeometry kGameBox{280, 35, 8, 16, 2};
constexpr BoxGeometry kTranslatedBox{232, 29, 136, 144, 1};
constexpr int kFrameLeft = 8;
constexpr int kTextLeft = 16;
constexpr int kFrameTileRows = 14;
constexpr int kFramePixelRows = kFrameTileRows * 8;
constexpr int kTextWindowRows = 96;

// The layout state of one render.
struct Layout {
  TextCanvas& canvas;
  const std::array<uint8_t, kGlyphCellSize>& cell;
  uint8_t glyphRows;
  uint8_t glyphColumns;
  uint8_t inkThreshold;
  bool variableWidth;
  uint16_t penX = 0;
  uint16_t penY = 0;
};

// Draws the glyph now in the cell at the pen and advances the pen. Cells past
// the 256 of the cell buffer and pixels past the right end of a canvas row are
// clipped.
void DrawCell(Layout& l) {
  TextCanvas& canvas = l.canvas;
  l.penY = static_cast<uint16_t>(l.penY % canvas.rows);
  const size_t stride = canvas.stride;
  Pixel* pixels = canvas.pixels.data();
  uint8_t inkColumn = 0;
  size_t drawnEnd = canvas.drawnEnd;
  const size_t visibleColumns =
      l.penX >= stride ? 0 : std::min<size_t>(l.glyphColumns, stride - l.penX);
  for (size_t r = 0; r < l.glyphRows; ++r) {
    const size_t cellBase = r * l.glyphColumns;
    if (cellBase >= kGlyphCellSize) break;
    const size_t columns = std::min(visibleColumns, kGlyphCellSize - cellBase);
    const size_t rowBase = (l.penY + r) * stride + l.penX;
    const uint8_t* cell = l.cell.data() + cellBase;
    for (size_t c = 0; c < columns; ++c) {
      const uint8_t v = cell[c];
      const size_t q = rowBase + c;
      if (v >= l.inkThreshold) {
        pixels[q] = v == 2 ? kTextHighlight : kTextInk;
        // The shadow falls into the next column, unless that is past the row.
        if (l.penX + c + 1 < stride) pixels[q + 1] = kTextShadow;
        drawnEnd = std::max(drawnEnd, q + 2);
        inkColumn = std::max(inkColumn, static_cast<uint8_t>(c));
        if (inkColumn == 0) inkColumn = 1;
      } else if (pixels[q] != kTextShadow) {
        pixels[q] = kTextBackground;
      }
    }
  }
  canvas.drawnEnd = drawnEnd;
  if (l.variableWidth) {
    if (inkColumn == 0) inkColumn = 4;
    l.penX = static_cast<uint16_t>(l.penX + inkColumn + 2);
  } else {
    l.penX = static_cast<uint16_t>(l.penX + 8);
  }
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
    DecodeGlyphRow(cell.data() + 8 * r, bits, 8, true);
  }
}

void BuiltinGlyphToCell(uint8_t b, std::array<uint8_t, kGlyphCellSize>& cell) {
  cell.fill(0);
  const auto rows = BuiltinGlyph(b);
  for (int r = 0; r < kBuiltinGlyphRows; ++r) {
    DecodeGlyphRow(cell.data() + 8 * r, rows[r], 8, false);
    // The same row one pixel to the right, as rows 16-31 of an 8-wide cell.
    DecodeGlyphRow(cell.data() + 128 + 8 * r, rows[r] >> 1, 8, false);
  }
}

void ClearCanvas(TextCanvas& canvas) {
  const size_t end = std::min(canvas.drawnEnd, canvas.pixels.size());
  std::fill_n(canvas.pixels.begin(), end, Pixel{0});
  canvas.drawnEnd = 0;
}

void LayOutGameString(EditorState& state, Layout& layout) {
  GameString s;
  if (state.currentBlock < state.blocks.size()) {
    s = ReadGameString(state.rom.view(), state.blocks[state.currentBlock], state.currentString);
  }
  // A pointer-table entry outside the image reads as pointer 0; a string that
  // runs past the end of the image draws no glyphs.
  state.currentStringPointer = s.pointer;
  if (!s.valid) return;
  PreviewBuffers& buffers = *state.preview;
  for (uint32_t i = 0; i < s.count; ++i) {
    GameGlyphToCell(state.gFONT, s.codes[i] & 0x7FFu, buffers.glyphCell);
    DrawCell(layout);
    if (layout.penX >= static_cast<uint16_t>(state.fontFormat.lineWidth - 16)) {
      layout.penX = 0;
      layout.penY = static_cast<uint16_t>(layout.penY + 32);
    }
  }
}

void LayOutTranslatedText(EditorState& state, Layout& layout, uint16_t tileColumns) {
  PreviewBuffers& buffers = *state.preview;
  const uint16_t margin = static_cast<uint16_t>(tileColumns * 8 - 16);
  // The buffer's end ends the text as 0xFF does.
  for (const uint8_t b : state.translatedText) {
    if (b == 0xFF) break;
    if (b == 0xFE) {
      layout.penX = 0;
      layout.penY = static_cast<uint16_t>(layout.penY + 16);
      continue;
    }
    BuiltinGlyphToCell(b, buffers.glyphCell);
    DrawCell(layout);
    if (layout.penX >= margin) {
      layout.penX = 0;
      layout.penY = static_cast<uint16_t>(layout.penY + 16);
    }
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

}  // namespace

const std::array<Pixel, 256> PreviewPalette = BuildPalette();

void RenderTextbox(EditorState& state, RenderTarget target, uint8_t glyphRows,
                   uint8_t glyphColumns) {
  if (!state.rom.loaded() || !state.dataFileLoaded || !state.preview) return;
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

  PreviewBuffers& buffers = *state.preview;
  PictureRows& picture = *buffers.videoBitmap;
  const int width = picture.width();
  if (width < kMinPictureWidth || picture.height() < kMinPictureHeight ||
      buffers.screenBuffer.size() != static_cast<size_t>(width) * picture.height()) {
    return;
  }

  const bool game = target == RenderTarget::GameTextBox;
  const BoxGeometry& box = game ? kGameBox : kTranslatedBox;
  TextCanvas& canvas = buffers.canvases[game ? 0 : 1];
  if (canvas.rows == 0) return;

  // Set-up.
  ClearCanvas(canvas);
  TileMap& map = buffers.tileMap;
  map.codes.fill(0);
  if (game) {
    FillPixels16(buffers.screenBuffer.data(), 0, static_cast<int>(buffers.screenBuffer.size()));
    format.lineWidth = 280;
  }
  map.columns = box.tileColumns;
  canvas.stride = box.stride;
  // The store must hold every row a glyph can reach (penY < rows, plus the cell).
  if (static_cast<size_t>(canvas.rows + glyphRows) * canvas.stride > canvas.pixels.size()) return;

  Layout layout{canvas,
                buffers.glyphCell,
                glyphRows,
                glyphColumns,
                static_cast<uint8_t>(box.inkThreshold),
                state.marks.UseVWFRoutine1};
  if (game) {
    LayOutGameString(state, layout);
  } else {
    LayOutTranslatedText(state, layout, box.tileColumns);
  }

  // Frame.
  WriteFrameCodes(map);
  DrawTileMap(buffers.screenBuffer.data() + static_cast<size_t>(box.frameTop) * width + kFrameLeft,
              map, width, CopyPlain, HueOf(state.marks), state.marks.Solid1);

  // Composition: the frame rows whole, then the text over them.
  canvas.pictureRow = static_cast<uint16_t>(box.frameTop);
  for (int i = 0; i < kFramePixelRows; ++i) {
    const int y = canvas.pictureRow + i;
    CopyPixels16(picture.row(y), buffers.screenBuffer.data() + static_cast<size_t>(y) * width,
                 width, CopyPlain);
  }
  canvas.pictureRow = static_cast<uint16_t>(box.textTop);
  for (int j = 0; j < kTextWindowRows; ++j) {
    const size_t source = static_cast<size_t>(canvas.scrollRow + j) * canvas.stride;
    if (source + canvas.stride > canvas.pixels.size()) break;
    CopyPixels16(picture.row(canvas.pictureRow + j) + kTextLeft, canvas.pixels.data() + source,
                 canvas.stride, CopyOver);
  }

  PresentPreview(state);
}

void RedrawPreview(EditorState& state) {
  RenderTextbox(state, RenderTarget::GameTextBox, state.fontFormat.glyphRows,
                state.fontFormat.glyphColumns);
  RenderTextbox(state, RenderTarget::TranslatedTextBox, state.fontFormat.glyphRows,
                state.fontFormat.glyphColumns);
}

void PresentPreview(EditorState& state) {
  if (!state.rom.loaded() || !state.preview) return;
  PreviewBuffers& buffers = *state.preview;
  if (buffers.presenter != nullptr && buffers.videoBitmap) {
    buffers.presenter->ShowPreview(*buffers.videoBitmap);
  }
}

}  // namespace varnel
