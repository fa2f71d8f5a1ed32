#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "varnel/demo/DemoRom.h"

namespace {

namespace fs = std::filesystem;
using varnel::testing::ReadFileText;
using varnel::testing::WriteFileText;

class RenderBatch : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_).ok); }

  int Run(const std::string& args) {
    last_ = varnel::testing::RunProgram(VARNEL2_EXE, args, dir_);
    return last_.exitCode;
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.png", i);
    return name;
  }

  varnel::testing::ScratchDir scratch_{"render-batch"};
  fs::path dir_ = scratch_.path();
  varnel::testing::CmdRun last_;
};

QImage Load(const std::string& path) {
  return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

TEST_F(RenderBatch, EveryPictureIsTheOneASingleRenderDraws) {
  // Sections for strings 0 and 2 only, so a translation must not stay behind in
  // the pictures after it; and the data file's line width must hold for every
  // string, though a render of the game box sets it to the box's.
  WriteFileText(P("part.txt"),
                ".STRING 0\r\nFirst line\r\n.ENDS\r\n.STRING 2\r\nSecond\r\nline\r\n.ENDS\r\n");
  const std::string common = P("demo.smc") + " " + P("demo-data.txt") + " 0 ";
  const std::string flags = " --script " + P("part.txt") + " --hue red --vwf";
  ASSERT_EQ(Run("render " + common + "--all -o " + P("all") + flags), 0) << last_.err;
  EXPECT_NE(last_.err.find("10 string(s) without a section (1, 3, 4, 5, 6, 7, 8, 9, 10, 11)"),
            std::string::npos)
      << last_.err;
  EXPECT_EQ(last_.out.rfind("00000 Offset: 031000 | PTR: 1000 -> 030000\n", 0), 0u);
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(Run("render " + common + std::to_string(i) + " -o " + P("one.png") + flags), 0);
    EXPECT_EQ(ReadFileText(P("all/" + Numbered(i))), ReadFileText(P("one.png"))) << i;
  }
  EXPECT_FALSE(fs::exists(P("all/" + Numbered(12))));

  // With --table each string goes into the command's copy of the image; the
  // next string must start from the image as read, as a single render does.
  const std::string table =
      " --script " + P("Dumps/00030000.txt") + " --table " + P("demo.tbl") + " --vwf";
  ASSERT_EQ(Run("render " + common + "--all -o " + P("tabled") + table), 0) << last_.err;
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(Run("render " + common + std::to_string(i) + " -o " + P("one.png") + table), 0)
        << last_.err;
    EXPECT_EQ(ReadFileText(P("tabled/" + Numbered(i))), ReadFileText(P("one.png"))) << i;
  }

  // --scale doubles every picture.
  ASSERT_EQ(Run("render " + P("demo.smc") + " " + P("demo-data.txt") + " 1 --all -o " + P("x2") +
                " --scale 2"),
            0);
  EXPECT_EQ(Load(P("x2/" + Numbered(3))).size(), QSize(640, 512));
}

TEST_F(RenderBatch, TheContactSheetHoldsEveryPictureUnderItsNumber) {
  const std::string common = "render " + P("demo.smc") + " " + P("demo-data.txt") + " 0 --all ";
  ASSERT_EQ(Run(common + "--script " + P("Dumps/00030000.txt") + " -o " + P("all") + " --sheet " +
                P("sheet.png") + " --columns 5"),
            0)
      << last_.err;
  const QImage sheet = Load(P("sheet.png"));
  // 12 pictures in rows of 5: three rows of cells, each a 16-row label strip and
  // the 320 x 256 picture.
  ASSERT_EQ(sheet.size(), QSize(5 * 320, 3 * (16 + 256)));
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const QImage picture = Load(P("all/" + Numbered(i)));
    const int left = (i % 5) * 320;
    const int top = (i / 5) * 272;
    EXPECT_EQ(sheet.copy(left, top + 16, 320, 256), picture);
    // The strip: dark grey, with the number's five digits in white from column 8.
    EXPECT_EQ(sheet.pixel(left + 2, top + 2) & 0xFFFFFF, 0x424142u);
    int whiteColumns = 0;
    for (int x = 0; x < 320; ++x) {
      bool white = false;
      for (int y = 0; y < 16; ++y) white |= (sheet.pixel(left + x, top + y) & 0xFFFFFF) == 0xFFFFFF;
      whiteColumns += white;
      if (white) {
        EXPECT_GE(x, 8);
        EXPECT_LT(x, 8 + 5 * 8);
      }
    }
    EXPECT_GE(whiteColumns, 10);
  }
  // Strings 1 and 7 differ in one digit; so do their strips.
  EXPECT_NE(sheet.copy(320, 0, 320, 16), sheet.copy(2 * 320, 272, 320, 16));
  // The last row's three empty cells.
  EXPECT_EQ(sheet.pixel(2 * 320 + 100, 2 * 272 + 100) & 0xFFFFFF, 0x212021u);
  EXPECT_EQ(sheet.pixel(5 * 320 - 1, 3 * 272 - 1) & 0xFFFFFF, 0x212021u);

  // The sheet alone, and fewer strings than columns: the sheet is one row wide.
  ASSERT_EQ(Run("render " + P("demo.smc") + " " + P("demo-data.txt") + " 2 --all --sheet " +
                P("small.png")),
            0);
  EXPECT_EQ(Load(P("small.png")).size(), QSize(3 * 320, 272));
}

TEST_F(RenderBatch, AStringOutsideTheImageIsDrawnAsTheEditorShowsItAndFailsTheRun) {
  // The pointer table's last four bytes end the image: strings 2 and 3 have no pointer.
  std::string data = ReadFileText(P("demo-data.txt"));
  data += ".BLOCK $DFFFFC $C40000 $DFFFFC 4\r\n";
  WriteFileText(P("edge.txt"), data);
  EXPECT_EQ(Run("render " + P("demo.smc") + " " + P("edge.txt") + " 3 --all -o " + P("edge")), 1);
  EXPECT_NE(last_.err.find("the pointer of string 2 at 200000 lies outside the image"),
            std::string::npos)
      << last_.err;
  EXPECT_NE(last_.err.find("string 3 at 200002"), std::string::npos);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(fs::exists(P("edge/" + Numbered(i)))) << i;
  // The frame, no glyphs: the upper text window is the gradient's colour alone.
  const QImage empty = Load(P("edge/" + Numbered(3)));
  EXPECT_EQ(empty.pixel(9, 8) & 0xFFFFFF, 0x848684u);
  EXPECT_EQ(empty.pixel(20, 20), empty.pixel(200, 20));
}

TEST_F(RenderBatch, RefusesMixedOrIncompleteForms) {
  const std::string common = "render " + P("demo.smc") + " " + P("demo-data.txt") + " 0 ";
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"3 --all -o " + P("d"), "excludes"},
      {"--all", "--all needs -o DIR, --sheet OUT.png or both"},
      {"3 -o " + P("x.png") + " --sheet " + P("s.png"), "requires --all"},
      {"--all --sheet " + P("s.bmp"), "must end in .png"},
      {"--all -o " + P("x.png"), "with --all, -o names the folder"},
      {"--all -o " + P("d") + " --columns 4", "requires --sheet"},
      {"-o " + P("x.png"), "needs a STRING"},
      {"3", "needs -o"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(common + c.args), 2) << c.args;
    EXPECT_NE(last_.err.find(c.message), std::string::npos) << c.args << "\n" << last_.err;
  }
  EXPECT_FALSE(fs::exists(P("d")));
  EXPECT_FALSE(fs::exists(P("x.png")));
}

}  // namespace
