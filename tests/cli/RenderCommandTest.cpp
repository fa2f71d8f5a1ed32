/*
 * Runs varnel2 render on the sample workspace and checks the pictures it writes, either whole
 * against a stored PNG or at single pixels whose colour is known. Run and RunRaw return the exit
 * code and leave the printed text in last_, so a test must look at last_ before it starts the next
 * run. Raw output is read through RawPixel and PNG output through QImage.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestFiles.h"
#include "varnel/demo/DemoRom.h"

namespace {

namespace fs = std::filesystem;
using varnel::testing::ReadFileText;

class RenderCommand : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_).ok); }

  // Runs varnel2 render on the sample ROM and data file; keeps what it printed.
  int Run(const std::string& args) {
    return RunRaw("render " + P("demo.smc") + " " + P("demo-data.txt") + " " + args);
  }
  // Takes the whole command line, for the cases that need another ROM or data file than the ones
  // Run puts in.
  int RunRaw(const std::string& args) {
    last_ = varnel::testing::RunProgram(VARNEL2_EXE, args, dir_);
    return last_.exitCode;
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }

  // Must come before dir_, which is initialised from it.
  varnel::testing::ScratchDir scratch_{"render"};
  fs::path dir_ = scratch_.path();
  varnel::testing::CmdRun last_;
};

// The raw picture: 320 x 256 pixels, two bytes each, low byte first.
uint16_t RawPixel(const std::string& raw, int x, int y) {
  // Rows follow each other without padding: pixel (9, 8) starts at byte (8 * 320 + 9) * 2 = 5138.
  // The bytes pass through uint8_t because char may be signed, and a high byte such as 0x84 would
  // otherwise set bits it should not. There is no range check, so callers need a full-size
  // picture.
  const size_t i = (static_cast<size_t>(y) * 320 + x) * 2;
  return static_cast<uint16_t>(static_cast<uint8_t>(raw[i]) |
                               (static_cast<uint8_t>(raw[i + 1]) << 8));
}

TEST_F(RenderCommand, DrawsWhatStringSelectionDraws) {
  // The sample script's string 2 is "Alto: See you again, [PLAYER]!"; with a green
  // solid box and variable width this is the reviewed picture.
  ASSERT_EQ(Run("0 2 --script " + P("Dumps/00030000.txt") + " --hue green --solid --vwf -o " +
                P("s2.rgb565")),
            0)
      << last_.err;
  // String 2's pointer is the third two-byte entry of the table: 030000 + 2 * 2 = 030004.
  EXPECT_EQ(last_.out, "Offset: 031023 | PTR: 1023 -> 030004\n");
  const std::string raw = ReadFileText(P("s2.rgb565"));
  ASSERT_EQ(raw.size(), 320u * 256u * 2u);
  QImage golden(QString::fromStdString(std::string(VARNEL_GOLDEN_DIR) + "/vwf_green_solid.png"));
  ASSERT_FALSE(golden.isNull());
  int differing = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The stored PNG has 8 bits per channel, so it is cut down to the raw format's 5, 6 and 5
      // bits: 231, 231, 231 gives 28, 57, 28, which is 0xE73C.
      const QRgb g = golden.pixel(x, y);
      const uint16_t expected =
          static_cast<uint16_t>(((qRed(g) >> 3) << 11) | ((qGreen(g) >> 2) << 5) | (qBlue(g) >> 3));
      // Counts the differences so that a wrong picture gives one failure with a number, not one
      // for each pixel.
      differing += RawPixel(raw, x, y) != expected;
    }
  }
  EXPECT_EQ(differing, 0);

  // The PNG, doubled: every channel widened by repeating its top bits.
  ASSERT_EQ(Run("0 2 --script " + P("Dumps/00030000.txt") + " --hue green --solid -o " +
                P("s2.png") + " --scale 2"),
            0)
      << last_.err;
  QImage png(QString::fromStdString(P("s2.png")));
  ASSERT_EQ(png.width(), 640);
  ASSERT_EQ(png.height(), 512);
  // Fill 0x03E0: green 31 of 63 becomes 125; light grey 0xE73C becomes 231, 231, 231.
  for (int d : {0, 1}) {
    // Green 31 widens as (31 << 2) | (31 >> 4) = 125, or 7D hex. Adding d stays inside one doubled
    // pixel: (200, 120) and (201, 121) both come from (100, 60).
    EXPECT_EQ(png.pixel(200 + d, 120 + d) & 0xFFFFFF, 0x007D00u);
    EXPECT_EQ(png.pixel(20 + d, 18 + d) & 0xFFFFFF, 0xE7E7E7u);
  }
}

TEST_F(RenderCommand, WithoutTheSectionTheLowerBoxStaysBlack) {
  ASSERT_EQ(Run("0 4 -o " + P("a.rgb565")), 0) << last_.err;
  const std::string raw = ReadFileText(P("a.rgb565"));
  EXPECT_EQ(RawPixel(raw, 9, 8), 0x8430);  // the upper frame
  // This is the upper frame's point moved down by 128 rows, half the picture's height.
  EXPECT_EQ(RawPixel(raw, 9, 136), 0x0000);
  EXPECT_EQ(RawPixel(raw, 100, 200), 0x0000);

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // program runs. The file has a section, but for string 0, so drawing string 4 succeeds with a
  // notice.
  std::ofstream(P("empty.txt")) << ".STRING 0\r\nHi\r\n.ENDS\r\n";
  ASSERT_EQ(Run("0 4 --script " + P("empty.txt") + " -o " + P("b.rgb565")), 0);
  EXPECT_NE(last_.err.find("no section \".STRING 4\""), std::string::npos);
  EXPECT_EQ(RawPixel(ReadFileText(P("b.rgb565")), 9, 136), 0x0000);
}

TEST_F(RenderCommand, ScrollsAndOverridesTheDataFile) {
  std::ofstream(P("s.txt")) << ".STRING 0\r\nA\r\nB\r\n.ENDS\r\n";
  ASSERT_EQ(
      Run("0 0 --script " + P("s.txt") + " --scroll-text 1 --hue red --solid -o " + P("r.rgb565")),
      0)
      << last_.err;
  const std::string raw = ReadFileText(P("r.rgb565"));
  EXPECT_EQ(RawPixel(raw, 100, 200), 0xF800);
  EXPECT_EQ(RawPixel(raw, 16, 146), 0xFFFF);  // B's top row (###.) on the first line
  // One line is 16 rows, so this is the same spot on the second line. After scrolling by one line
  // nothing follows B, and only the red fill remains.
  EXPECT_EQ(RawPixel(raw, 16, 162), 0xF800);
}

TEST_F(RenderCommand, FailsClearlyOnBadInput) {
  struct Case {
    std::string args;
    int exitCode;
    std::string message;
  };
  // Numbers count from 0, so with 12 strings the first invalid one is 12. A missing block, string
  // or script gives 1; options that are wrong in themselves give 2.
  const Case cases[] = {
      {"3 0 -o " + P("x.png"), 1, "there is no block 3"},
      {"0 12 -o " + P("x.png"), 1, "there is no string 12"},
      {"0 0 --script " + P("missing.txt") + " -o " + P("x.png"), 1, "could not read"},
      {"0 0 -o " + P("x.bmp"), 2, ".png or .rgb565"},
      {"0 0 -o " + P("x.rgb565") + " --scale 2", 2, "PNG output only"},
      {"0 0 --vwf --no-vwf -o " + P("x.png"), 2, "excludes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.exitCode) << c.args;
    EXPECT_NE(last_.err.find(c.message), std::string::npos) << c.args << last_.err;
  }
  EXPECT_FALSE(fs::exists(P("x.png")));

  // The data file stands in the ROM's place, which Run cannot express because it always names
  // demo.smc.
  EXPECT_EQ(
      RunRaw("render " + P("demo-data.txt") + " " + P("demo-data.txt") + " 0 0 -o " + P("x.png")),
      1);
  EXPECT_NE(last_.err.find("not the correct ROM"), std::string::npos);
  EXPECT_EQ(RunRaw("render " + P("demo.smc") + " " + P("none.txt") + " 0 0 -o " + P("x.png")), 1);
  EXPECT_NE(last_.err.find("Could not open FONT file!"), std::string::npos);
}

}  // namespace
