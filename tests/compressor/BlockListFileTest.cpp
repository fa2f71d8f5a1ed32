#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "varnel/compressor/BlockListFile.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace varnel {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitListLines, LineEndsAndTheLineLimit) {
  EXPECT_EQ(SplitListLines(""), Lines{});
  EXPECT_EQ(SplitListLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(SplitListLines("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
  // A lone CR is a character of the line, as in text mode.
  EXPECT_EQ(SplitListLines("a\rb\n"), (Lines{"a\rb"}));

  const std::string full(255, 'x');
  // 255 characters fill the line buffer; the line end is then read as an empty line.
  EXPECT_EQ(SplitListLines(full + "\r\nnext"), (Lines{full, "", "next"}));
  EXPECT_EQ(SplitListLines(full.substr(1) + "\nnext"), (Lines{full.substr(1), "next"}));
  // A longer line is read as several.
  EXPECT_EQ(SplitListLines(full + full + "yz\n"), (Lines{full, full, "yz"}));
}

TEST(KindOfLine, DecidedOnTheRawLinesFirstFiveCharacters) {
  struct Case {
    const char* line;
    BlockKind kind;
  } const cases[] = {
      {".FONT a 0 0 3 0", BlockKind::Font},
      {".font a", BlockKind::Font},
      {".Comp a", BlockKind::Comp},
      {".COMPX a", BlockKind::Comp},
      {".FONTS", BlockKind::Font},
      {" .FONT a", BlockKind::None},
      {"\t.COMP a", BlockKind::None},
      {".FON", BlockKind::None},
      {"", BlockKind::None},
      {"; .FONT", BlockKind::None},
      {".BLOCK a", BlockKind::None},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfLine(c.line), c.kind) << c.line;
}

TEST(ScanBlockListLine, SixFieldsAsTheScanPatternTakesThem) {
  BlockListFields f;
  EXPECT_EQ(ScanBlockListLine(".FONT /w/VQ2_0000.dat  00130400  0013040A  03     5", f), 6);
  EXPECT_EQ(f, (BlockListFields{".FONT", "/w/VQ2_0000.dat", 0x130400, 0x13040A, 3, 5}));

  // Hex with 0x, lower case, and tabs between the fields.
  EXPECT_EQ(ScanBlockListLine(".COMP\tb.bin\t0x1a2b\tff\t+3\t-1", f), 6);
  EXPECT_EQ(f, (BlockListFields{".COMP", "b.bin", 0x1A2B, 0xFF, 3, -1}));
}

TEST(ScanBlockListLine, FieldsTheLineDoesNotSupplyCarryOver) {
  BlockListFields f;
  ASSERT_EQ(ScanBlockListLine(".FONT a.dat 100 120 3 7", f), 6);

  struct Case {
    const char* line;
    int taken;
    BlockListFields after;
  } const cases[] = {
      // A shorter line keeps the fields it does not supply.
      {".FONT b.dat 200", 3, {".FONT", "b.dat", 0x200, 0x120, 3, 7}},
      {".FONT", 1, {".FONT", "b.dat", 0x200, 0x120, 3, 7}},
      {"", 0, {".FONT", "b.dat", 0x200, 0x120, 3, 7}},
      // The scan stops at the first field that does not match.
      {".COMP c.dat zz 300 1 1", 2, {".COMP", "c.dat", 0x200, 0x120, 3, 7}},
      {".COMP c.dat 300 400 x 9", 4, {".COMP", "c.dat", 0x300, 0x400, 3, 7}},
      // %X stops at the first character that is not a digit; the rest is the
      // next field's text.
      {".COMP d.dat 500g 600 3 1", 3, {".COMP", "d.dat", 0x500, 0x400, 3, 7}},
      // The type is read as a decimal number: "0A" gives 0, then "A" stops the scan.
      {".FONT e.dat 10 20 0A 4", 5, {".FONT", "e.dat", 0x10, 0x20, 0, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScanBlockListLine(c.line, f), c.taken) << c.line;
    EXPECT_EQ(f, c.after) << c.line;
  }
}

TEST(ScanBlockListLine, APathWithBlanksReadsBackWhenTheLineHasMoreThanSixWords) {
  BlockListFields f;
  EXPECT_EQ(
      ScanBlockListLine(".FONT /home/a b/My  Font/VQ2_0000.dat  00130400  0013040A  03     5\r", f),
      6);
  EXPECT_EQ(f.dataFile, "/home/a b/My  Font/VQ2_0000.dat");
  EXPECT_EQ(f.start, 0x130400u);
  EXPECT_EQ(f.end, 0x13040Au);
  EXPECT_EQ(f.type, 3);
  EXPECT_EQ(f.glyphIndex, 5);

  // When the last four words are not start, end, type and index, the line is
  // scanned by the plain pattern: the path ends at its first blank.
  BlockListFields g;
  EXPECT_EQ(ScanBlockListLine(".FONT /a b/c.dat 10 20 3 4 comment", g), 3);
  EXPECT_EQ(g.dataFile, "/a");
  EXPECT_EQ(g.start, 0xBu);
}

TEST(FormatFontLine, TheListFormatWithCrLf) {
  EXPECT_EQ(FormatFontLine("/w/00130000/VQ2_0000.dat", 0x130400, 0x13040A, 3, 0),
            ".FONT /w/00130000/VQ2_0000.dat  00130400  0013040A  03     0\r\n");
  EXPECT_EQ(FormatFontLine("x", 0xABCDEF, 0x1ABCDEF0, 0x1F, 12345),
            ".FONT x  00ABCDEF  1ABCDEF0  1F  12345\r\n");

  // What we write reads back, with or without blanks in the path.
  for (const std::string path : {"/w/00130000/VQ2_0000.dat", "/my work/00130000/VQ2_0000.dat"}) {
    BlockListFields f;
    const std::string line = FormatFontLine(path, 0x130421, 0x13043C, 3, 511);
    EXPECT_EQ(ScanBlockListLine(SplitListLines(line).at(0), f), 6);
    EXPECT_EQ(f, (BlockListFields{".FONT", path, 0x130421, 0x13043C, 3, 511}));
  }
}

TEST(DataFileName, TheNameWithoutItsFolder) {
  EXPECT_EQ(DataFileName("/a/b/VQ2_0000.dat"), "VQ2_0000.dat");
  EXPECT_EQ(DataFileName("C:\\Varnel\\00130000\\VQ2_0000.dat"), "VQ2_0000.dat");
  EXPECT_EQ(DataFileName("plain.bin"), "plain.bin");
  EXPECT_EQ(DataFileName(""), "");
}

}  // namespace
}  // namespace varnel
