/*
 * Checks the round trip between packed glyph records and an indexed picture of them, and the way
 * changed records go back into a ROM image. A record is 32 bytes for 8 x 16 pixels of two bits
 * each; the first tests fix that bit order and the sheet's geometry, and the later sheet tests
 * rely on both to draw, read back, refuse and measure sheets. The last test draws no picture: it
 * hands records straight to the recompressor and puts the ROM bytes back from a saved copy between
 * steps, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CompressorFixture.h"
#include "TestData.h"
#include "varnel/compressor/FontGlyphs.h"
#include "varnel/compressor/GlyphSheet.h"
#include "varnel/compressor/UtilityState.h"

using namespace varnel::comp;

namespace varnel {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

// Joins the demo records in glyph order without gaps, so glyph k starts at byte 32 * k; the
// offsets used in the tests below count on this.
Bytes SampleRecords() {
  Bytes records;
  for (uint32_t k = 0; k < demo::kDemoGlyphCount; ++k) {
    const Bytes record = demo::DemoGlyphRecord(k);
    records.insert(records.end(), record.begin(), record.end());
  }
  return records;
}

TEST(GlyphPixels, TwoPlanesPerRowMostSignificantBitLeft) {
  // Row 3 with plane 0 = 0x3C and plane 1 = 0x66 reads .231132.
  Bytes record(32, 0);
  // Each row takes two bytes, plane 0 first, so row 3 is bytes 6 and 7. Column 1 has 0 in 0x3C and
  // 1 in 0x66, which gives 0 + 2 * 1 = 2.
  record[6] = 0x3C;
  record[7] = 0x66;
  const uint8_t expected[8] = {0, 2, 3, 1, 1, 3, 2, 0};
  Bytes drawn(32, 0xA5);  // every bit set or cleared by the writes below
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(GlyphPixel(record, 3, c), expected[c]) << c;
    // The neighbouring row has to stay empty, which catches a wrong row stride.
    EXPECT_EQ(GlyphPixel(record, 2, c), 0);
  }
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 8; ++c) SetGlyphPixel(drawn, r, c, GlyphPixel(record, r, c));
  }
  EXPECT_EQ(drawn, record);
}

TEST(GlyphSheet, GlyphKAtRowKDivColumnsColumnKModColumnsInsideTheGrid) {
  const Bytes records = SampleRecords();
  for (const uint32_t scale : {1u, 3u}) {
    const IndexedPicture sheet = DrawGlyphSheet(records, 16, scale);
    // A cell is the scaled glyph plus one grid line, and one more line closes the sheet. At scale
    // 3 that makes 16 * 25 + 1 = 401 wide and 32 * 49 + 1 = 1569 high for 512 glyphs.
    const uint32_t cw = 8 * scale, ch = 16 * scale;
    EXPECT_EQ(sheet.width, 16 * (cw + 1) + 1);
    EXPECT_EQ(sheet.height, 32 * (ch + 1) + 1);
    // 'A' (0x41): row 4, column 1; its row 9 is .333333. (7E in both planes).
    const uint32_t x0 = 1 + 1 * (cw + 1), y0 = 1 + 4 * (ch + 1);
    for (uint32_t c = 0; c < 8; ++c) {
      const uint8_t want = (c >= 1 && c <= 6) ? 3 : 0;
      for (uint32_t d = 0; d < scale; ++d) {
        // The same d moves x and y, so this samples the diagonal of each scaled pixel, not its
        // whole square.
        EXPECT_EQ(sheet.at(x0 + c * scale + d, y0 + 9 * scale + d), want) << c;
      }
    }
    // The grid line, one pixel, round every cell.
    for (uint32_t y = 0; y < sheet.height; ++y) EXPECT_EQ(sheet.at(x0 - 1, y), kGridIndex);
    for (uint32_t x = 0; x < sheet.width; ++x) EXPECT_EQ(sheet.at(x, y0 + ch), kGridIndex);
  }
}

TEST(GlyphSheet, ReadsBackWhatItDrewExactly) {
  struct Case {
    Bytes records;
    uint32_t columns, scale;
  };
  // 512 glyphs in 7 columns fill 73 rows and leave one glyph in the last, so part-filled rows are
  // covered with the font as well as with random data.
  const std::vector<Case> cases = {
      {SampleRecords(), 16, 1},
      {SampleRecords(), 16, 2},
      {SampleRecords(), 7, 1},
      {testing::RandomBytes(32 * 37, 1), 5, 3},  // a last row of two glyphs
      {testing::RandomBytes(32 * 1, 2), 16, 1},  // one glyph
      {testing::RandomBytes(32 * 100, 3), 1, 1},
  };
  for (const Case& c : cases) {
    const uint32_t glyphs = static_cast<uint32_t>(c.records.size() / 32);
    const IndexedPicture sheet = DrawGlyphSheet(c.records, c.columns, c.scale);
    // Without a count the reader must find the end of the glyphs itself: 37 glyphs in 5 columns
    // leave three cells over, and these must not come back as records.
    for (const std::optional<uint32_t> count : {std::optional<uint32_t>(), std::optional(glyphs)}) {
      const GlyphSheetRead read = ReadGlyphSheet(sheet, c.columns, c.scale, count);
      ASSERT_TRUE(read.ok) << read.message;
      EXPECT_EQ(read.records, c.records) << glyphs << " glyphs, " << c.columns << " columns";
    }
  }
}

TEST(GlyphSheet, IndexDecidesAndRefusalsNameTheFirstOffendingPixel) {
  const Bytes records = SampleRecords();
  IndexedPicture sheet = DrawGlyphSheet(records, 16, 2);
  // Drawing index 2 into glyph 0's pixel at row 0, column 0 (all four picture pixels).
  for (uint32_t d = 0; d < 4; ++d) sheet.pixels[(1 + d / 2) * sheet.width + 1 + d % 2] = 2;
  GlyphSheetRead read = ReadGlyphSheet(sheet, 16, 2);
  ASSERT_TRUE(read.ok) << read.message;
  // Index 2 is plane 1 set and plane 0 clear, and column 0 is the top bit.
  EXPECT_EQ(read.records[1], 0x80);  // plane 1 of row 0
  EXPECT_TRUE(std::equal(read.records.begin() + 32, read.records.end(), records.begin() + 32));

  struct Refused {
    const char* what;
    uint32_t x, y;
    uint8_t index;
    std::optional<uint32_t> glyphs;
    std::string message;
  };
  const IndexedPicture good = DrawGlyphSheet(records, 16, 2);
  // The expected messages follow from 17 x 33 cells at scale 2. Pixel (20, 4) lies 19 and 3 past
  // the first grid lines: 19 is one cell plus 2, so glyph 1, column 2 / 2 = 1, row 3 / 2 = 1. For
  // 600 glyphs, 38 rows are needed, and 38 * 33 + 1 = 1255.
  const std::vector<Refused> refused = {
      {"a fifth colour",
       40,
       30,
       4,
       {},
       "Pixel (40, 30) has palette index 4: a glyph has four values, the indexes 0 to 3."},
      {"on a grid line",
       0,
       0,
       200,
       {},
       "Pixel (0, 0) has palette index 200: a glyph has four values, the indexes 0 to 3."},
      {"half a scaled pixel", 20, 4, 3, 512,
       "Pixel (20, 4) differs from the rest of glyph 1's pixel at row 1, column 1 (at scale 2 "
       "each glyph pixel is 2 x 2 pixels of one index)."},
      {"glyph count", 0, 0, 1, 600,
       "The picture is 273 x 1057 pixels; 600 glyphs in 16 columns at scale 2 make 273 x 1255."},
  };
  for (const Refused& r : refused) {
    IndexedPicture bad = good;
    bad.pixels[size_t{r.y} * bad.width + r.x] = r.index;
    read = ReadGlyphSheet(bad, 16, 2, r.glyphs);
    EXPECT_FALSE(read.ok) << r.what;
    EXPECT_EQ(read.message, r.message) << r.what;
    // A refused read hands back no partial records.
    EXPECT_TRUE(read.records.empty()) << r.what;
  }
  // A picture of another width, or read with another scale.
  IndexedPicture narrow = good;
  narrow.width -= 1;
  // The buffer is cut to match the new width, so the width is what is wrong and not the pixel
  // count.
  narrow.pixels.resize(size_t{narrow.width} * narrow.height);
  EXPECT_FALSE(ReadGlyphSheet(narrow, 16, 2).ok);
  EXPECT_FALSE(ReadGlyphSheet(good, 16, 1).ok);
}

TEST(GlyphSheet, LayoutsFoundFromThePictureSize) {
  struct Case {
    // A size fits when width - 1 divides by 8 * scale + 1 and height - 1 by 16 * scale + 1. For
    // 801 x 785 at scale 3, 800 / 25 = 32 columns and 784 / 49 = 16 rows; 500 glyphs need those 16
    // rows, 480 only 15.
    uint32_t width, height;
    std::optional<uint32_t> glyphs, columns, scale;
    std::vector<std::pair<uint32_t, uint32_t>> found;  // columns, scale
  } const cases[] = {
      {145, 545, 512, {}, {}, {{16, 1}}},
      {801, 785, 512, {}, {}, {{32, 3}}},
      {801, 785, {}, {}, {}, {{32, 3}}},
      {145, 544, 512, {}, {}, {}},
      {801, 785, 500, {}, {}, {{32, 3}}},  // the last row part filled
      {801, 785, 480, {}, {}, {}},         // one row too many for 480
      // 153 x 562 is 17 columns at scale 1 (33 rows) or 9 at scale 2 (17 rows).
      {154, 562, {}, {}, {}, {{17, 1}, {9, 2}}},
      {154, 562, 561, {}, {}, {{17, 1}}},
      {154, 562, {}, 9, {}, {{9, 2}}},
      {154, 562, {}, {}, 1, {{17, 1}}},
      {1, 1, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (const GlyphSheetLayout& l :
         SheetLayoutsForSize(c.width, c.height, c.glyphs, c.columns, c.scale)) {
      // Vectors are compared in order, so where two layouts fit, the smaller scale is expected
      // first.
      got.emplace_back(l.columns, l.scale);
      EXPECT_EQ(l.width(), c.width);
      EXPECT_EQ(l.height(), c.height);
    }
    EXPECT_EQ(got, c.found) << c.width << " x " << c.height;
  }
}

TEST(GlyphSheet, OurFourColoursInAnotherOrderAreReadByColour) {
  const std::array<uint8_t, 12> ours = GlyphSheetPaletteRgb();
  auto palette = [&](std::initializer_list<int> order) {
    Bytes rgb;
    // Entry i of the palette gets our colour order[i], so the expected index-to-value map is the
    // order list itself.
    for (int v : order) rgb.insert(rgb.end(), ours.begin() + 3 * v, ours.begin() + 3 * v + 3);
    return rgb;
  };
  using Values = std::optional<std::array<uint8_t, 4>>;
  EXPECT_EQ(GlyphValuesByColour(palette({0, 1, 2, 3})), Values());  // ours: the index decides
  EXPECT_EQ(GlyphValuesByColour(palette({1, 3, 0, 2})), Values({1, 3, 0, 2}));
  EXPECT_EQ(GlyphValuesByColour(palette({3, 2, 1, 0})), Values({3, 2, 1, 0}));
  EXPECT_EQ(GlyphValuesByColour(palette({1, 3, 0, 1})), Values());     // one twice
  EXPECT_EQ(GlyphValuesByColour(palette({3, 2, 1, 0, 0})), Values());  // a fifth entry
  EXPECT_EQ(GlyphValuesByColour(palette({3, 2, 1})), Values());
  Bytes other = palette({3, 2, 1, 0});
  // One changed bit in one colour is enough: colours have to match exactly, not nearly.
  other[0] ^= 1;
  EXPECT_EQ(GlyphValuesByColour(other), Values());

  IndexedPicture picture{4, 1, {0, 1, 2, 7}};
  // Index 7 has no entry in the four-value map and stays as it is.
  MapIndexes(picture, {3, 2, 1, 0});
  EXPECT_EQ(picture.pixels, (std::vector<uint8_t>{3, 2, 1, 7}));
}

TEST(FontGlyphs, ChangedGlyphsGoIntoTheirBlocksOnlyWhenAllFit) {
  testing::ScratchDir dir("fontglyphs");
  UtilityState state;
  ASSERT_TRUE(OpenRomFile(state, testing::WriteDemoRom(dir.path(), true)).opened());
  const FontRecords font = ReadFontRecords(state);
  ASSERT_TRUE(font.errors.empty());
  EXPECT_EQ(font.records, SampleRecords());
  const Bytes before = state.rom.file;

  // Glyph 0x41 emptied fits; the image changes in that block only.
  Bytes records = font.records;
  std::fill_n(records.begin() + 32 * 0x41, 32, 0);
  GlyphImportOutcome outcome = RecompressChangedGlyphs(state, records, "font.png");
  EXPECT_FALSE(outcome.HasErrors());
  EXPECT_EQ(outcome.changed, std::vector<uint32_t>{0x41});
  EXPECT_EQ(outcome.written, 1u);
  EXPECT_EQ(ReadFontRecords(state).records, records);
  const testing::BlockPlace a = testing::FontBlocks(testing::ImageOf(before))[0x41];
  // Block places count from the start of the image, while the saved bytes include the 512-byte
  // copier header, hence the 512 added to both bounds.
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] != state.rom.file[i]) {
      EXPECT_GE(i, 512 + a.start);
      EXPECT_LT(i, 512 + a.end);
    }
  }

  // One that no longer fits is named and nothing is written, not even the one that fits.
  state.rom.file = before;
  const Bytes wide = testing::IncompressibleGlyph();
  std::copy(wide.begin(), wide.end(), records.begin() + 32 * 5);
  // Glyph 0x41 is still empty in these records, so two glyphs differ from the restored ROM: one
  // that fits and one that doesn't.
  outcome = RecompressChangedGlyphs(state, records, "font.png");
  EXPECT_TRUE(outcome.HasErrors());
  EXPECT_EQ(outcome.changed, (std::vector<uint32_t>{5, 0x41}));
  ASSERT_EQ(outcome.entries.size(), 3u);
  EXPECT_TRUE(outcome.entries[0].text.starts_with(
      "FONT Error: Data size too large to recompress. [ font.png ] [ "));
  // The number shown is the glyph's index times 32: 5 * 32 = 0xA0.
  EXPECT_EQ(outcome.entries[1].text, "            Font Char = 00A0.");
  EXPECT_EQ(state.rom.file, before);

  // A block that holds other than one 32-byte record is not replaced by one.
  const uint32_t block7 = testing::FontBlocks(testing::ImageOf(before))[7].start;
  state.rom.image()[block7 + 1] = 31;  // its size field
  const Bytes shortBlock = state.rom.file;
  // Read again from the patched ROM, so that the edits to glyphs 5 and 0x41 are gone and glyph 7
  // is the sole change.
  records = ReadFontRecords(state).records;
  records[32 * 7] ^= 0x80;
  outcome = RecompressChangedGlyphs(state, records, "font.png");
  ASSERT_EQ(outcome.entries.size(), 1u);
  EXPECT_TRUE(outcome.entries[0].error);
  EXPECT_NE(outcome.entries[0].text.find("holds 31 bytes, not one 32-byte glyph record"),
            std::string::npos)
      << outcome.entries[0].text;
  EXPECT_EQ(state.rom.file, shortBlock);
  state.rom.file = before;

  // Another number of glyphs than the table's.
  records.resize(32 * 500);
  // A wrong count is reported in the outcome's message, and the ROM bytes stay untouched.
  outcome = RecompressChangedGlyphs(state, records, "font.png");
  EXPECT_EQ(outcome.message, "The picture holds 500 glyphs, the font's table 512.");
  EXPECT_EQ(state.rom.file, before);
}

}  // namespace
}  // namespace varnel
