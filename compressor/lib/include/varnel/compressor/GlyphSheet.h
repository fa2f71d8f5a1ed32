#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace varnel::comp {

// The font as a picture: glyph records drawn into an indexed picture and read
// back. Palette index v is the glyph pixel value v (plane-0 bit + 2 x plane-1
// bit), so a picture edited in any paint program reads back by index, whatever
// colours the program shows.

inline constexpr int kGlyphColumns = 8;  // pixels per record row
inline constexpr int kGlyphRows = 16;    // rows per record

// A record's pixel value (0-3) at a row and column, and its change.
uint8_t GlyphPixel(std::span<const uint8_t> record, int row, int column);
void SetGlyphPixel(std::span<uint8_t> record, int row, int column, uint8_t value);

// The four values in the preview's colours (RGB565): 0 background black, 2 the
// highlight brown, 3 white. Value 1 never shows in the preview (it draws as
// background); it gets the preview palette's dark grey, which is also the grid
// line's colour, so it is visible but stands apart from the ink.
inline constexpr std::array<uint16_t, 4> kGlyphValueColours = {0x0000, 0x52AA, 0xAAA0, 0xFFFF};
inline constexpr uint8_t kGridIndex = 1;

// The four colours as 8-bit red, green, blue (each channel widened by repeating
// its top bits, as the preview's PNGs are written).
std::array<uint8_t, 12> GlyphSheetPaletteRgb();

// Glyph k lies at row k / columns, column k mod columns; each glyph pixel is
// scale x scale picture pixels; a one-pixel grid line runs round every cell.
struct GlyphSheetLayout {
  uint32_t glyphs = 0;
  uint32_t columns = 16;
  uint32_t scale = 1;

  uint32_t rows() const { return columns == 0 ? 0 : (glyphs + columns - 1) / columns; }
  uint32_t cellWidth() const { return kGlyphColumns * scale; }
  uint32_t cellHeight() const { return kGlyphRows * scale; }
  uint32_t width() const { return columns * (cellWidth() + 1) + 1; }
  uint32_t height() const { return rows() * (cellHeight() + 1) + 1; }
  // Top-left picture pixel of glyph k's cell.
  uint32_t cellX(uint32_t k) const { return 1 + (k % columns) * (cellWidth() + 1); }
  uint32_t cellY(uint32_t k) const { return 1 + (k / columns) * (cellHeight() + 1); }
};

// Largest scale and column count the sheet commands accept.
inline constexpr uint32_t kMaxSheetScale = 16;
inline constexpr uint32_t kMaxSheetColumns = 256;

// One palette index per pixel, row by row.
struct IndexedPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;

  uint8_t at(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
};

// The records (32 bytes each; a short last record counts as padded with zeros)
// as a sheet. The grid, and the cells after the last glyph, are kGridIndex.
IndexedPicture DrawGlyphSheet(std::span<const uint8_t> records, uint32_t columns, uint32_t scale);

struct GlyphSheetRead {
  bool ok = false;
  std::string message;  // why the picture was refused
  std::vector<uint8_t> records;

  uint32_t glyphs() const { return static_cast<uint32_t>(records.size() / 32); }
};

// Reads a sheet back into records, the exact inverse of DrawGlyphSheet.
// `glyphs`: the number the font has (a ROM's table); without it every cell
// counts except the cells at the end of the last row that are grid colour
// throughout (the ones DrawGlyphSheet leaves empty). Refused: a picture of
// another size, a pixel with an index above 3 (the first one named), and a
// glyph pixel whose scale x scale picture pixels differ (the first one named).
GlyphSheetRead ReadGlyphSheet(const IndexedPicture& picture, uint32_t columns, uint32_t scale,
                              std::optional<uint32_t> glyphs = std::nullopt);

// The layouts whose sheet is exactly width x height pixels, among the scales and
// column counts the commands accept (only the given ones, when given). With
// `glyphs`, the rows must be the ones that many glyphs fill; without, every row
// of the picture counts.
std::vector<GlyphSheetLayout> SheetLayoutsForSize(uint32_t width, uint32_t height,
                                                  std::optional<uint32_t> glyphs,
                                                  std::optional<uint32_t> columns,
                                                  std::optional<uint32_t> scale);

// A paint program may keep the four colours but store them in another order.
// When the palette (red, green, blue triples) holds exactly the four colours of
// GlyphSheetPaletteRgb, each once, in another order, the glyph value of each
// index, told by its colour, which is then unambiguous; otherwise none, and the
// index stays the value.
std::optional<std::array<uint8_t, 4>> GlyphValuesByColour(std::span<const uint8_t> paletteRgb);

// Turns every pixel's index into the value `values` gives it (indexes 0-3; any
// other stays as it is, to be refused as before).
void MapIndexes(IndexedPicture& picture, const std::array<uint8_t, 4>& values);

}  // namespace varnel::comp
