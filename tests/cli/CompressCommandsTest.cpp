// The command-line forms of the utility: varnel2 decompress and recompress.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CompressorFixture.h"
#include "varnel/compressor/Encoder.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace varnel {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadFileBytes;
using testing::ReadFileText;

using testing::CmdRun;

// Drives both commands on a demo ROM with a copier header, which puts file offsets 200 (hex) above
// image addresses. Decompress() produces the folder with the glyph data and its list, which the
// recompress tests then edit and feed back.
class CompressCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { rom_ = testing::WriteDemoRom(dir_.path(), true); }

  CmdRun Varnel2(const std::string& args) {
    return testing::RunProgram(VARNEL2_EXE, args, dir_.path());
  }
  // Quotes a path for the shell, needed for the blank in "work dir". The path itself must not hold
  // a single quote.
  std::string Q(const fs::path& p) const { return "'" + p.string() + "'"; }

  // Decompresses the sample ROM into "work dir" (a folder with a blank).
  fs::path Decompress() {
    // EXPECT is used because ASSERT cannot return from a function with a result; the path comes
    // back even when a check failed.
    const CmdRun r = Varnel2("decompress " + Q(rom_) + " --out " + Q(dir_ / "work dir"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The entries on stdout, one summary line on stderr.
    EXPECT_EQ(r.err, "varnel2: " + rom_.string() + ": 512 blocks decompressed into " +
                         (dir_ / "work dir" / "00130200").string() + ", 0 errors\n");
    // All 512 glyphs go into one data file, so the same line is printed once for each. The text is
    // compared byte for byte, spelling included.
    std::string expected;
    for (uint32_t k = 0; k < demo::kDemoGlyphCount; ++k) {
      expected += "Sucessfully decompressed to \"VQ2_0000.dat\"\n";
    }
    EXPECT_EQ(r.out, expected);
    return dir_ / "work dir" / "00130200";  // the file offset: the ROM has a copier header
  }

  testing::ScratchDir dir_{"cmds"};
  fs::path rom_;
};

TEST_F(CompressCommandsTest, RoundTripOfOneEditedGlyph) {
  const fs::path folder = Decompress();
  const Bytes original = ReadFileBytes(rom_);
  const Bytes image = testing::ImageOf(original);
  const std::vector<Bytes> before = testing::DecodeFont(image);
  const std::vector<testing::BlockPlace> places = testing::FontBlocks(image);

  // Glyph 'A' takes the shape of another glyph whose block is no larger.
  const uint32_t edited = 'A';
  // The space the block takes up in the ROM now, which a replacement must not exceed.
  const size_t room = places[edited].end - places[edited].start;
  // 0 means "none found yet", which is why the search starts at 1 and stops as soon as the value
  // changes.
  size_t donor = 0;
  for (size_t j = 1; j < before.size() && donor == 0; ++j) {
    // The donor must differ from 'A', or the edit would change nothing, and must not be blank. Its
    // size is the packed data plus 5 bytes of header.
    if (before[j] != before[edited] && before[j] != Bytes(32, 0) &&
        5 + CompressLzss(before[j]).size() <= room) {
      donor = j;
    }
  }
  ASSERT_NE(donor, 0u);
  Bytes data = ReadFileBytes(folder / "VQ2_0000.dat");
  // Each glyph takes 32 bytes; 'A' is 65, so this replaces bytes 2080 to 2111.
  std::copy(before[donor].begin(), before[donor].end(), data.begin() + 32 * edited);
  testing::WriteFileBytes(folder / "VQ2_0000.dat", data);

  const CmdRun r = Varnel2("recompress " + Q(rom_) + " " + Q(folder / "compfile.txt") + " -o " +
                           Q(dir_ / "new.smc"));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The saved message gives the bare file name, the summary the list's full path.
  EXPECT_EQ(r.err, "\"new.smc\" has been saved!\nvarnel2: " + (folder / "compfile.txt").string() +
                       ": 512 of 512 blocks recompressed, 0 errors\n");
  EXPECT_EQ(ReadFileBytes(rom_), original);  // -o leaves the ROM alone

  const Bytes written = ReadFileBytes(dir_ / "new.smc");
  ASSERT_EQ(written.size(), original.size());
  // The copier header is no part of the image and has to be carried over unchanged.
  EXPECT_TRUE(std::equal(original.begin(), original.begin() + 512, written.begin()));
  const std::vector<Bytes> after = testing::DecodeFont(testing::ImageOf(written));
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < after.size(); ++k) {
    // Decoding the whole font, not just 'A', would also show a block that spilled over into its
    // neighbour.
    EXPECT_EQ(after[k], k == edited ? before[donor] : before[k]) << "glyph " << k;
  }
}

TEST_F(CompressCommandsTest, ErrorsKeepTheRomUnlessForced) {
  const fs::path folder = Decompress();
  Bytes data = ReadFileBytes(folder / "VQ2_0000.dat");
  const Bytes worst = testing::IncompressibleGlyph();
  // Glyph 5 now needs more room than its block has, so exactly one of the 512 entries fails.
  std::copy(worst.begin(), worst.end(), data.begin() + 32 * 5);
  testing::WriteFileBytes(folder / "VQ2_0000.dat", data);
  const std::string list = Q(folder / "compfile.txt");

  CmdRun r = Varnel2("recompress " + Q(rom_) + " " + list + " -o " + Q(dir_ / "new.smc"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("FONT Error: Data size too large to recompress. [ VQ2_0000.dat ] [ "),
            std::string::npos);
  // 00A0 is the glyph's byte offset in the data file, 5 times 32 in hexadecimal, not its number.
  EXPECT_NE(r.out.find("\n            Font Char = 00A0.\n"), std::string::npos);
  EXPECT_EQ(r.err, "varnel2: " + (folder / "compfile.txt").string() +
                       ": the list has errors; the ROM was not written (--force writes the blocks "
                       "that fit)\nvarnel2: " +
                       (folder / "compfile.txt").string() +
                       ": 511 of 512 blocks recompressed, 1 error\n");
  EXPECT_FALSE(fs::exists(dir_ / "new.smc"));

  const Bytes original = ReadFileBytes(rom_);
  // Forcing writes the blocks that fit, yet the exit code stays 1 because one entry still failed.
  r = Varnel2("recompress " + Q(rom_) + " " + list + " --in-place --force");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "\"demo.smc\" has been saved!\nvarnel2: " + (folder / "compfile.txt").string() +
                       ": 511 of 512 blocks recompressed, 1 error\n");
  // The one edited glyph was skipped and the others packed to the same bytes as before, so the ROM
  // comes out identical.
  EXPECT_EQ(ReadFileBytes(rom_), original);  // nothing else changed
}

TEST_F(CompressCommandsTest, MessagesAndExitCodes) {
  testing::WriteFileBytes(dir_ / "wrong.smc", Bytes(0x10000, 'x'));
  // An empty err means the message is not compared. The last two rows are usage errors: recompress
  // needs either -o or --in-place, and not both.
  struct Case {
    std::string args;
    int exitCode;
    std::string err;
  } const cases[] = {
      {"decompress " + Q(dir_ / "missing.smc"), 1,
       "varnel2: " + (dir_ / "missing.smc").string() + ": Error: Could not open ROM file.\n"},
      {"decompress " + Q(dir_ / "wrong.smc"), 1,
       "varnel2: " + (dir_ / "wrong.smc").string() +
           ": 65536 bytes, with \"xxxxxxxxxxxxxxx\" at 0xFFC0 where the internal title \"VARNEL "
           "QUORATH2\" belongs. This is not the correct ROM.\nPlease load the correct ROM file.\n"},
      {"decompress " + Q(rom_) + " --table 12XY", 2, "varnel2: not a hexadecimal address: 12XY\n"},
      {"recompress " + Q(rom_) + " " + Q(dir_ / "none.txt") + " --in-place", 1,
       "varnel2: " + (dir_ / "none.txt").string() + ": Error: Could not open TEXT SOURCE file.\n"},
      {"recompress " + Q(rom_) + " " + Q(dir_ / "none.txt"), 2, ""},
      {"recompress " + Q(rom_) + " x -o y --in-place", 2, ""},
  };
  for (const Case& c : cases) {
    const CmdRun r = Varnel2(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err) << c.args;
    }
  }
}

TEST_F(CompressCommandsTest, TheTableAddressIsMappedAsTheMenuItemsTag) {
  int n = 0;
  // Three spellings of one table: D30000, 530000 and 130000 agree in their low 22 bits.
  for (const std::string table : {"$D30000", "0x530000", "130000"}) {
    // Each spelling gets its own folder, so a file left by an earlier round cannot satisfy the
    // check.
    const fs::path out = dir_ / ("t" + std::to_string(n++));
    // Without the single quotes the shell would take $D30000 for a variable.
    const CmdRun r = Varnel2("decompress " + Q(rom_) + " --table '" + table + "' --out " + Q(out));
    EXPECT_EQ(r.exitCode, 0) << table << r.err;
    EXPECT_TRUE(fs::exists(out / "00130200" / "VQ2_0000.dat")) << table;
  }
}

}  // namespace
}  // namespace varnel
