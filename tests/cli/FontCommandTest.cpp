// varnel2 font-export and font-import on the sample font: the picture both ways,
// refused pictures, and a glyph drawn in the picture as the preview shows it.

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <filesystem>
#include <string>

#include "CompressorFixture.h"
#include "TestData.h"
#include "varnel/demo/DemoRom.h"

namespace {

namespace fs = std::filesystem;
namespace vt = varnel::testing;
using vt::Bytes;

class FontCommand : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_).ok); }

  int Run(const std::string& args) {
    last_ = vt::RunProgram(VARNEL2_EXE, args, dir_);
    return last_.exitCode;
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }

  // The sample's records, as decompressing writes them.
  static Bytes SampleRecords() {
    Bytes records;
    for (uint32_t k = 0; k < varnel::demo::kDemoGlyphCount; ++k) {
      const Bytes record = varnel::demo::DemoGlyphRecord(k);
      records.insert(records.end(), record.begin(), record.end());
    }
    return records;
  }

  // Sets glyph k's pixel (row, column) of a scale-1, 16-column sheet.
  static void DrawPixel(QImage& sheet, uint32_t k, int row, int column, int index) {
    sheet.setPixel(1 + int(k % 16) * 9 + column, 1 + int(k / 16) * 17 + row, uint(index));
  }

  QImage Export(const std::string& name) {
    EXPECT_EQ(Run("font-export " + P("demo.smc") + " -o " + P(name)), 0) << last_.err;
    QImage sheet(QString::fromStdString(P(name)));
    EXPECT_EQ(sheet.format(), QImage::Format_Indexed8);
    return sheet;
  }

  // The upper box of string 0 of the first block (its first code is glyph 0xD6).
  Bytes Render(const std::string& name) {
    EXPECT_EQ(
        Run("render " + P("demo.smc") + " " + P("demo-data.txt") + " 0 0 --no-vwf -o " + P(name)),
        0)
        << last_.err;
    return vt::ReadFileBytes(P(name));
  }

  vt::ScratchDir scratch_{"font"};
  fs::path dir_ = scratch_.path();
  vt::CmdRun last_;
};

TEST_F(FontCommand, ExportThenImportGivesTheSameBytes) {
  struct Case {
    std::string options;
    uint32_t width, height;
  } const cases[] = {{"", 145, 545}, {" --columns 7 --scale 2", 7 * 17 + 1, 74 * 33 + 1}};
  for (const Case& c : cases) {
    ASSERT_EQ(Run("font-export " + P("demo.smc") + " -o " + P("font.png") + c.options), 0)
        << last_.err;
    const QImage sheet(QString::fromStdString(P("font.png")));
    EXPECT_EQ(sheet.width(), int(c.width));
    EXPECT_EQ(sheet.height(), int(c.height));
    EXPECT_EQ(sheet.colorCount(), 4);
    // In the preview's colours: black, the grid's grey, brown, white.
    EXPECT_EQ(sheet.colorTable(), (QList<QRgb>{0xFF000000, 0xFF525552, 0xFFAD5500, 0xFFFFFFFF}));

    ASSERT_EQ(Run("font-import " + P("font.png") + " -o " + P("VQ2_0000.dat") + c.options), 0)
        << last_.err;
    EXPECT_EQ(vt::ReadFileBytes(P("VQ2_0000.dat")), SampleRecords());
    // From the data file the picture is the same, byte for byte.
    ASSERT_EQ(Run("font-export " + P("VQ2_0000.dat") + " -o " + P("again.png") + c.options), 0);
    EXPECT_EQ(vt::ReadFileBytes(P("again.png")), vt::ReadFileBytes(P("font.png")));
  }
  // Random records, in a last row that is not full.
  const Bytes random = vt::RandomBytes(32 * 37, 7);
  vt::WriteFileBytes(P("random.dat"), random);
  ASSERT_EQ(Run("font-export " + P("random.dat") + " -o " + P("random.png") + " --columns 5"), 0);
  ASSERT_EQ(Run("font-import " + P("random.png") + " -o " + P("back.dat") + " --columns 5"), 0)
      << last_.err;
  EXPECT_EQ(vt::ReadFileBytes(P("back.dat")), random);
  // Importing into the unchanged ROM changes no byte.
  ASSERT_EQ(Run("font-import " + P("font.png") + " --rom " + P("demo.smc") + " -o " +
                P("same.smc") + " --columns 7 --scale 2"),
            0)
      << last_.err;
  EXPECT_EQ(vt::ReadFileBytes(P("same.smc")), vt::ReadFileBytes(P("demo.smc")));
}

TEST_F(FontCommand, ARefusedPictureWritesNothing) {
  const QImage good = Export("font.png");
  const Bytes rom = vt::ReadFileBytes(P("demo.smc"));
  struct Case {
    const char* what;
    QImage picture;
    std::string says;
  };
  QImage fifth = good;
  fifth.setColorCount(5);
  fifth.setColor(4, qRgb(255, 0, 255));
  DrawPixel(fifth, 0x41, 2, 3, 4);
  const Case cases[] = {
      {"a fifth colour", fifth, "Pixel (13, 71) has palette index 4"},
      {"cut short", good.copy(0, 0, 145, 544), "The picture is 145 x 544 pixels"},
      {"made RGB", good.convertToFormat(QImage::Format_RGB32), "not an indexed picture"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.picture.save(QString::fromStdString(P("bad.png"))));
    EXPECT_EQ(Run("font-import " + P("bad.png") + " -o " + P("out.dat")), 1) << c.what;
    EXPECT_NE(last_.err.find(c.says), std::string::npos) << c.what << ": " << last_.err;
    EXPECT_FALSE(fs::exists(P("out.dat"))) << c.what;
    EXPECT_EQ(Run("font-import " + P("bad.png") + " --rom " + P("demo.smc") + " --in-place"), 1);
    EXPECT_NE(last_.err.find(c.says), std::string::npos) << c.what << ": " << last_.err;
    EXPECT_EQ(vt::ReadFileBytes(P("demo.smc")), rom) << c.what;
  }
  // Options that do not go together.
  EXPECT_EQ(Run("font-import " + P("font.png")), 2);
  EXPECT_EQ(Run("font-import " + P("font.png") + " --rom " + P("demo.smc")), 2);
  EXPECT_EQ(Run("font-import " + P("font.png") + " -o " + P("x.dat") + " --repack"), 2);
  EXPECT_EQ(
      Run("font-import " + P("font.png") + " --rom " + P("demo.smc") + " -o " + P("demo.smc")), 2);
}

// Paint programs may store the same four colours in another order: the pixels
// are then read by colour. Any other palette keeps the index as the value.
TEST_F(FontCommand, APaletteInAnotherOrderIsReadByColour) {
  const QImage good = Export("font.png");
  Bytes drawn = SampleRecords();
  // Glyph 0xD6, row 15, column 1 to value 3 (both planes); it still fits its block.
  drawn[0xD6 * 32 + 30] |= 0x40;
  drawn[0xD6 * 32 + 31] |= 0x40;
  auto reorder = [&](const QList<QRgb>& colours, const std::array<int, 4>& indexOfValue) {
    QImage picture = good;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        picture.setPixel(x, y, uint(indexOfValue[picture.pixelIndex(x, y)]));
      }
    }
    picture.setColorTable(colours);
    DrawPixel(picture, 0xD6, 15, 1, indexOfValue[3]);
    return picture;
  };
  const QList<QRgb> ours = good.colorTable();
  struct Case {
    const char* what;
    QImage picture;
  } const cases[] = {
      {"reversed", reorder({ours[3], ours[2], ours[1], ours[0]}, {3, 2, 1, 0})},
      {"grey, white, black, brown", reorder({ours[1], ours[3], ours[0], ours[2]}, {2, 0, 3, 1})},
      // Not our four colours: the index decides, whatever the colours.
      {"other colours", reorder({0xFF102030, ours[1], ours[2], ours[3]}, {0, 1, 2, 3})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.picture.save(QString::fromStdString(P("edit.png"))));
    ASSERT_EQ(Run("font-import " + P("edit.png") + " -o " + P("edit.dat")), 0) << last_.err;
    EXPECT_EQ(vt::ReadFileBytes(P("edit.dat")), drawn);
    ASSERT_EQ(
        Run("font-import " + P("edit.png") + " --rom " + P("demo.smc") + " -o " + P("edit.smc")), 0)
        << last_.err;
    EXPECT_NE(last_.err.find("1 glyph changed, 1 recompressed"), std::string::npos) << last_.err;
  }
}

// A picture exported with --columns and --scale reads back without them, its
// layout found from its size; a size no layout fits names the options.
TEST_F(FontCommand, TheLayoutIsFoundFromThePictureSize) {
  ASSERT_EQ(Run("font-export " + P("demo.smc") + " -o " + P("big.png") + " --scale 3 --columns 32"),
            0)
      << last_.err;
  ASSERT_EQ(Run("font-import " + P("big.png") + " -o " + P("big.dat")), 0) << last_.err;
  EXPECT_EQ(vt::ReadFileBytes(P("big.dat")), SampleRecords());
  ASSERT_EQ(Run("font-import " + P("big.png") + " --rom " + P("demo.smc") + " -o " + P("big.smc")),
            0)
      << last_.err;
  EXPECT_EQ(vt::ReadFileBytes(P("big.smc")), vt::ReadFileBytes(P("demo.smc")));
  // One option given: the other is found.
  ASSERT_EQ(Run("font-import " + P("big.png") + " -o " + P("big2.dat") + " --scale 3"), 0)
      << last_.err;
  EXPECT_EQ(vt::ReadFileBytes(P("big2.dat")), SampleRecords());

  const QImage cut = Export("font.png").copy(0, 0, 145, 544);
  ASSERT_TRUE(cut.save(QString::fromStdString(P("cut.png"))));
  EXPECT_EQ(Run("font-import " + P("cut.png") + " -o " + P("cut.dat")), 1);
  EXPECT_NE(last_.err.find("Give --columns and --scale"), std::string::npos) << last_.err;
  EXPECT_FALSE(fs::exists(P("cut.dat")));
}

TEST_F(FontCommand, AGlyphDrawnInThePictureShowsInTheRender) {
  const Bytes before = Render("before.rgb565");
  QImage sheet = Export("font.png");
  DrawPixel(sheet, 0xD6, 15, 1, 3);  // the bottom row is empty in every sample glyph
  ASSERT_TRUE(sheet.save(QString::fromStdString(P("font.png"))));
  ASSERT_EQ(Run("font-import " + P("font.png") + " --rom " + P("demo.smc") + " --in-place"), 0)
      << last_.err;
  EXPECT_NE(last_.err.find("1 glyph changed, 1 recompressed"), std::string::npos) << last_.err;
  const Bytes after = Render("after.rgb565");
  ASSERT_EQ(after.size(), before.size());
  // The drawn pixel in white and its shadow to its right, nothing else.
  std::vector<size_t> changed;
  for (size_t i = 0; i < after.size() / 2; ++i) {
    if (after[2 * i] != before[2 * i] || after[2 * i + 1] != before[2 * i + 1]) {
      changed.push_back(i);
    }
  }
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[1], changed[0] + 1);
  auto pixel = [&](size_t i) { return uint16_t(after[2 * i] | (after[2 * i + 1] << 8)); };
  EXPECT_EQ(pixel(changed[0]), 0xFFFF);
  EXPECT_EQ(pixel(changed[1]), 0x10A2);
}

TEST_F(FontCommand, AGlyphThatNoLongerFitsIsNamedUnlessRepacked) {
  QImage sheet = Export("font.png");
  const Bytes noise = vt::RandomBytes(128, 5, 4);  // no longer compresses into its block
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 8; ++column)
      DrawPixel(sheet, 5, row, column, noise[row * 8 + column]);
  }
  ASSERT_TRUE(sheet.save(QString::fromStdString(P("font.png"))));
  const std::string import =
      "font-import " + P("font.png") + " --rom " + P("demo.smc") + " -o " + P("out.smc");
  EXPECT_EQ(Run(import), 1);
  EXPECT_NE(last_.out.find("FONT Error: Data size too large to recompress. [ font.png ]"),
            std::string::npos)
      << last_.out;
  EXPECT_NE(last_.out.find("            Font Char = 00A0."), std::string::npos);
  EXPECT_FALSE(fs::exists(P("out.smc")));

  // The sample's blocks fill their space: repacking needs the free bytes after it.
  EXPECT_EQ(Run(import + " --repack"), 1);
  EXPECT_NE(last_.err.find("Nothing was written"), std::string::npos) << last_.err;
  EXPECT_FALSE(fs::exists(P("out.smc")));
  ASSERT_EQ(Run(import + " --repack --end 138000"), 0) << last_.err;
  EXPECT_NE(last_.err.find("Repacked 512 blocks"), std::string::npos) << last_.err;
  ASSERT_EQ(Run("font-export " + P("out.smc") + " -o " + P("out.png")), 0);
  EXPECT_EQ(QImage(QString::fromStdString(P("out.png"))), sheet);
}

}  // namespace
