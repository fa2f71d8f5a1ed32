/*
 * Converts between 32-byte glyph records, two bits per pixel, and an indexed picture that shows
 * the glyphs in a grid. DrawGlyphSheet makes the picture and ReadGlyphSheet turns an edited one
 * back into records; both take the cell positions from GlyphSheetLayout, so columns and scale must
 * be the same both ways. SheetLayoutsForSize finds the layouts that fit a picture's size. For a
 * reordered palette, GlyphValuesByColour gives the mapping and MapIndexes applies it; that has to
 * come before ReadGlyphSheet, which takes the indexes as glyph values.
 */
#include "varnel/compressor/GlyphSheet.h"

#include <algorithm>

#include "varnel/compressor/Messages.h"
#include "varnel/compressor/UtilityState.h"

namespace varnel::comp {

// Gives 0 to 3. Bytes past the end of a short record count as 0, so a cut-off last record can
// still be drawn. Row 5, column 2 reads bit 5 of bytes 10 and 11.
uint8_t GlyphPixel(std::span<const uint8_t> record, int row, int column) {
  // Byte 2r is plane 0 of row r, byte 2r + 1 plane 1; the most significant bit
  // is the leftmost pixel.
  const size_t at = 2 * static_cast<size_t>(row);
  const unsigned bit = 7u - static_cast<unsigned>(column);
  const unsigned plane0 = at < record.size() ? (record[at] >> bit) & 1u : 0u;
  const unsigned plane1 = at + 1 < record.size() ? (record[at + 1] >> bit) & 1u : 0u;
  return static_cast<uint8_t>(plane0 | (plane1 << 1));
}

// Sets or clears both plane bits, so an earlier value is fully replaced; bits of value above the
// lowest two are dropped. Unlike GlyphPixel it does not check the length: the record must reach
// byte 2 * row + 1.
void SetGlyphPixel(std::span<uint8_t> record, int row, int column, uint8_t value) {
  const size_t at = 2 * static_cast<size_t>(row);
  const auto mask = static_cast<uint8_t>(0x80u >> column);
  for (size_t plane = 0; plane < 2; ++plane) {
    uint8_t& byte = record[at + plane];
    byte = ((value >> plane) & 1u) ? static_cast<uint8_t>(byte | mask)
                                   : static_cast<uint8_t>(byte & ~mask);
  }
}

std::array<uint8_t, 12> GlyphSheetPaletteRgb() {
  std::array<uint8_t, 12> rgb{};
  for (size_t i = 0; i < kGlyphValueColours.size(); ++i) {
    const unsigned p = kGlyphValueColours[i];
    const unsigned r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
    // The top bits are repeated in the low ones so that the full range is reached: 31 becomes 248
    // | 7 = 255, and 0 stays 0. GlyphValuesByColour compares these exact bytes.
    rgb[3 * i] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgb[3 * i + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[3 * i + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
  }
  return rgb;
}

IndexedPicture DrawGlyphSheet(std::span<const uint8_t> records, uint32_t columns, uint32_t scale) {
  // Rounded up, so a rest gets a cell of its own: 33 bytes make 2 glyphs.
  const auto glyphs =
      static_cast<uint32_t>((records.size() + kGlyphRecordSize - 1) / kGlyphRecordSize);
  const GlyphSheetLayout layout{glyphs, columns, scale};
  IndexedPicture picture;
  picture.width = layout.width();
  picture.height = layout.height();
  // What no glyph covers keeps this index: the lines and the unused cells of the last row, which
  // ReadGlyphSheet recognises by it.
  picture.pixels.assign(size_t{picture.width} * picture.height, kGridIndex);
  for (uint32_t k = 0; k < glyphs; ++k) {
    const std::span<const uint8_t> record =
        records.subspan(size_t{k} * kGlyphRecordSize,
                        std::min<size_t>(kGlyphRecordSize, records.size() - k * kGlyphRecordSize));
    const uint32_t x0 = layout.cellX(k), y0 = layout.cellY(k);
    for (uint32_t y = 0; y < layout.cellHeight(); ++y) {
      uint8_t* out = &picture.pixels[size_t{y0 + y} * picture.width + x0];
      for (uint32_t x = 0; x < layout.cellWidth(); ++x) {
        // The division repeats each glyph pixel: at scale 3, x 0 to 2 show column 0 and x 3 to 5
        // column 1.
        out[x] = GlyphPixel(record, static_cast<int>(y / scale), static_cast<int>(x / scale));
      }
    }
  }
  return picture;
}

namespace {

// A glyph filled with the grid's index looks just like an unused cell; a sheet that ends in one
// needs its glyph count given to keep it.
bool CellIsGrid(const IndexedPicture& picture, const GlyphSheetLayout& layout, uint32_t k) {
  const uint32_t x0 = layout.cellX(k), y0 = layout.cellY(k);
  for (uint32_t y = 0; y < layout.cellHeight(); ++y) {
    for (uint32_t x = 0; x < layout.cellWidth(); ++x) {
      if (picture.at(x0 + x, y0 + y) != kGridIndex) return false;
    }
  }
  return true;
}

}  // namespace

// With a glyph count the size must match exactly; without one, the height gives the rows and the
// empty cells at the end are taken off. On failure ok is not set, and message says why.
GlyphSheetRead ReadGlyphSheet(const IndexedPicture& picture, uint32_t columns, uint32_t scale,
                              std::optional<uint32_t> glyphs) {
  GlyphSheetRead read;
  GlyphSheetLayout layout{glyphs.value_or(0), columns, scale};
  if (glyphs) {
    if (picture.width != layout.width() || picture.height != layout.height()) {
      read.message = messages::SheetWrongSize(picture.width, picture.height, layout.width(),
                                              layout.height(), *glyphs, columns, scale);
      return read;
    }
  } else {
    const uint32_t pitch = layout.cellHeight() + 1;
    // The height is compared before 1 is taken from it: a height of 0 would wrap to 4294967295,
    // which a pitch of 17 divides evenly.
    if (picture.width != layout.width() || picture.height < pitch + 1 ||
        (picture.height - 1) % pitch != 0) {
      read.message = messages::SheetWrongWidth(picture.width, picture.height, layout.width(),
                                               layout.cellHeight(), columns, scale);
      return read;
    }
    // Whole rows for now: a height of 35 at pitch 17 is 2 rows, so 32 glyphs in 16 columns.
    layout.glyphs = (picture.height - 1) / pitch * columns;
  }

  // An index above 3 anywhere is a colour the glyphs cannot hold (a fifth
  // colour added by the paint program, or a palette grown by it).
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      // SetGlyphPixel would cut a higher index down to two bits, 5 to 1 for example. The grid
      // lines are searched too, but are not otherwise compared with what was drawn.
      if (picture.at(x, y) > 3) {
        read.message = messages::SheetIndexTooHigh(x, y, picture.at(x, y));
        return read;
      }
    }
  }

  if (!glyphs) {
    // The cells DrawGlyphSheet left empty at the end of the last row; the
    // row's first cell is always a glyph, or the row would not be there.
    const uint32_t lastRowStart = layout.glyphs - columns;
    // With 16 columns and 2 rows the count can fall from 32 to 17, no lower.
    while (layout.glyphs > lastRowStart + 1 && CellIsGrid(picture, layout, layout.glyphs - 1)) {
      --layout.glyphs;
    }
  }

  read.records.assign(size_t{layout.glyphs} * kGlyphRecordSize, 0);
  for (uint32_t k = 0; k < layout.glyphs; ++k) {
    const std::span<uint8_t> record(read.records.data() + size_t{k} * kGlyphRecordSize,
                                    kGlyphRecordSize);
    const uint32_t x0 = layout.cellX(k), y0 = layout.cellY(k);
    for (int row = 0; row < kGlyphRows; ++row) {
      for (int column = 0; column < kGlyphColumns; ++column) {
        const uint32_t px = x0 + static_cast<uint32_t>(column) * scale;
        const uint32_t py = y0 + static_cast<uint32_t>(row) * scale;
        const uint8_t value = picture.at(px, py);
        for (uint32_t dy = 0; dy < scale; ++dy) {
          for (uint32_t dx = 0; dx < scale; ++dx) {
            // Every picture pixel of the square must equal its top left one, so an edit finer than
            // a glyph pixel is refused, not rounded.
            if (picture.at(px + dx, py + dy) != value) {
              // Drops the glyphs already read, so a failed read hands out no partial records.
              read.records.clear();
              read.message =
                  messages::SheetPixelNotUniform(px + dx, py + dy, k, row, column, scale);
              return read;
            }
          }
        }
        SetGlyphPixel(record, row, column, value);
      }
    }
  }
  read.ok = true;
  return read;
}

// More than one scale can fit, hence a list, by rising scale. With 8 x 16 glyphs, 154 x 562 pixels
// are 17 columns and 33 rows at scale 1, or 9 columns and 17 rows at scale 2.
std::vector<GlyphSheetLayout> SheetLayoutsForSize(uint32_t width, uint32_t height,
                                                  std::optional<uint32_t> glyphs,
                                                  std::optional<uint32_t> columns,
                                                  std::optional<uint32_t> scale) {
  std::vector<GlyphSheetLayout> found;
  // Keeps the subtractions below from wrapping at 0.
  if (width < 2 || height < 2) return found;
  for (uint32_t s = scale.value_or(1); s <= scale.value_or(kMaxSheetScale); ++s) {
    const uint32_t across = kGlyphColumns * s + 1;
    const uint32_t down = kGlyphRows * s + 1;
    if ((width - 1) % across != 0 || (height - 1) % down != 0) continue;
    const uint32_t c = (width - 1) / across;
    const uint32_t rows = (height - 1) / down;
    if (c < 1 || c > kMaxSheetColumns || (columns && c != *columns) || rows == 0) continue;
    GlyphSheetLayout layout{glyphs.value_or(rows * c), c, s};
    // A given glyph count must need just these rows: 40 glyphs in 16 columns take 3, so a picture
    // with 4 is no match.
    if (layout.rows() == rows) found.push_back(layout);
  }
  return found;
}

// Element i is the glyph value whose colour stands at palette position i; with the first and last
// colours swapped that is {3, 1, 2, 0}. Nothing is returned when the palette is not these four
// colours once each, and also when they are already in order.
std::optional<std::array<uint8_t, 4>> GlyphValuesByColour(std::span<const uint8_t> paletteRgb) {
  const std::array<uint8_t, 12> ours = GlyphSheetPaletteRgb();
  if (paletteRgb.size() != ours.size()) return std::nullopt;
  std::array<uint8_t, 4> values{};
  std::array<bool, 4> seen{};
  for (size_t i = 0; i < 4; ++i) {
    size_t v = 0;
    while (v < 4 && !std::equal(ours.begin() + 3 * v, ours.begin() + 3 * v + 3,
                                paletteRgb.begin() + 3 * i)) {
      ++v;
    }
    if (v == 4 || seen[v]) return std::nullopt;
    seen[v] = true;
    values[i] = static_cast<uint8_t>(v);
  }
  if (values == std::array<uint8_t, 4>{0, 1, 2, 3}) return std::nullopt;
  return values;
}

// Indexes of 4 and up stay as they are, so ReadGlyphSheet can still report them.
void MapIndexes(IndexedPicture& picture, const std::array<uint8_t, 4>& values) {
  for (uint8_t& index : picture.pixels) {
    if (index < values.size()) index = values[index];
  }
}

}  // namespace varnel::comp
