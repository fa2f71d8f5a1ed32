/*
 * Runs the varnel2 program on files in a scratch folder and checks what a shell user would see:
 * exit code, standard output, standard error and written files. SetUp fills the folder's "ws" with
 * a fresh demo workspace before each test, so tests can add or damage files without disturbing one
 * another. Expected addresses are worked out from the ROM bytes or from the size of an encoded
 * block, so they follow the demo data when it changes. The encode test feeds its result back
 * through decode.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestFiles.h"
#include "varnel/common/RomImage.h"
#include "varnel/demo/DemoRom.h"

using namespace varnel::common;

namespace {

namespace fs = std::filesystem;
using varnel::testing::CmdRun;
using varnel::testing::ReadFileText;
using varnel::testing::RunProgram;

class CliTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so no test works on half a
  // workspace.
  void SetUp() override { ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_ / "ws").ok); }

  CmdRun Varnel2(const std::string& args) { return RunProgram(VARNEL2_EXE, args, dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Must stay above dir_: members are initialised in order of declaration, and dir_ takes its path
  // from this one.
  varnel::testing::ScratchDir scratch_{"cli"};
  fs::path dir_ = scratch_.path();
};

TEST_F(CliTest, DecodeWritesTheBlockAndReportsLengthAndEnd) {
  // Block 0 of the font lies right after the 512-entry table.
  const CmdRun r = Varnel2("decode " + Path("ws/demo.smc") + " 130400 -o " + Path("g0.bin"));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The count constructor is needed here: a literal of zero bytes would end at its first one and
  // compare as empty.
  EXPECT_EQ(ReadFileText(dir_ / "g0.bin"), std::string(32, '\0'));
  // The blocks lie back to back: block 0 ends where table entry 1 puts block 1.
  const std::string rom = ReadFileText(dir_ / "ws" / "demo.smc");
  // Entries are two bytes, low byte first, so entry 1 starts at 130002; bytes 10 04 there would
  // mean 130410. The casts keep a byte of 80 or more from turning negative where char is signed.
  const unsigned end1 =
      0x130000u + static_cast<uint8_t>(rom[0x130002]) + 256u * static_cast<uint8_t>(rom[0x130003]);
  char expected[64];
  std::snprintf(expected, sizeof expected, "length 32 end %06X\n", end1);
  EXPECT_EQ(r.err, expected);

  // Without -o the block itself goes to standard output, and the address may carry 0x.
  const CmdRun toStdout = Varnel2("decode " + Path("ws/demo.smc") + " 0x130400");
  EXPECT_EQ(toStdout.exitCode, 0);
  EXPECT_EQ(toStdout.out, std::string(32, '\0'));
}

TEST_F(CliTest, OutputThatCannotBeWrittenIsAFailure) {
  // Every write to /dev/full fails with "no space left", which stands in for a full disk.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here to fill standard output";
  // Also when the failure shows only at the flush.
  const std::string ws = Path("ws");
  for (const std::string& args :
       {"decode " + ws + "/demo.smc 130400", "inspect-data " + ws + "/demo-data.txt",
        "string " + ws + "/demo.smc " + ws + "/demo-data.txt 0 0",
        "section " + ws + "/Dumps/00030000.txt 0"}) {
    // Run through the shell directly, because standard output has to point at /dev/full instead of
    // being captured.
    const std::string cmd = std::string(VARNEL2_EXE) + " " + args + " >/dev/full 2>/dev/null";
    const int status = std::system(cmd.c_str());
    // WIFEXITED comes first: a program killed by a signal has no exit status to read and must not
    // pass as a reported failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << args;
  }
}

TEST_F(CliTest, EncodeThenDecodeGivesTheFileBack) {
  std::string data;
  // A nine-letter cycle repeats enough to compress well; 5000 is no multiple of nine, so the data
  // stops mid-cycle with "abcab".
  for (int i = 0; i < 5000; ++i) data += "abcabcabd"[i % 9];
  std::ofstream(Path("data.bin"), std::ios::binary) << data;
  CmdRun r = Varnel2("encode " + Path("data.bin") + " -o " + Path("block.bin"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string block = ReadFileText(dir_ / "block.bin");
  ASSERT_GE(block.size(), 5u);
  EXPECT_EQ(block[0], 3);

  // Put the block into a title-correct image and decode it there.
  std::vector<uint8_t> rom = varnel::demo::BuildDemoRom(false);
  // The image is built without a copier header, so the position in the vector is also the address
  // given to decode below.
  std::copy(block.begin(), block.end(), rom.begin() + 0x180000);
  std::ofstream(Path("rom.smc"), std::ios::binary)
      .write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
  r = Varnel2("decode " + Path("rom.smc") + " 180000");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, data);
  char expected[64];
  // The reported end is the address just after the block's last byte: start plus encoded size, not
  // decoded length.
  std::snprintf(expected, sizeof expected, "length 5000 end %06zX\n", 0x180000 + block.size());
  EXPECT_EQ(r.err, expected);
}

TEST_F(CliTest, ExitCodes) {
  std::ofstream(Path("big.bin"), std::ios::binary) << std::string(65536, 'x');
  std::ofstream(Path("wrong.smc"), std::ios::binary) << std::string(0x10000, 'x');
  // Exit code 2 stands for a command line that makes no sense, 1 for a sensible one that fails.
  // big.bin shows both: a bad --type gives 2, its size alone gives 1. Address 1FFFFE leaves two
  // bytes of the 200000 in the image.
  struct Case {
    std::string args;
    int exitCode;
  } const cases[] = {
      {"--help", 0},
      {"decode --help", 0},
      {"encode --help", 0},
      {"demo --help", 0},
      {"", 2},
      {"frobnicate", 2},
      {"decode", 2},
      {"decode " + Path("ws/demo.smc") + " 12XY", 2},
      {"encode " + Path("big.bin") + " --type 9", 2},
      {"decode " + Path("missing.smc") + " 0", 1},
      {"decode " + Path("wrong.smc") + " 0", 1},
      {"decode " + Path("ws/demo.smc") + " 1FFFFE", 1},  // header runs off the image
      {"decode " + Path("ws/demo.smc") + " 41000", 1},   // a game string, not a block
      {"encode " + Path("big.bin"), 1},
      {"encode " + Path("missing.bin"), 1},
  };
  for (const Case& c : cases) {
    const CmdRun r = Varnel2(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    // The program's prefix is asked for only on failures with code 1; the wording for usage errors
    // is left open.
    if (c.exitCode == 1) {
      EXPECT_NE(r.err.find("varnel2: "), std::string::npos) << c.args;
    }
  }
}

TEST_F(CliTest, DecodeOfACopierHeaderRomCountsOffsetsAfterTheHeader) {
  // The header puts 512 bytes in front, so address 130400 lies at file offset 130600.
  const std::vector<uint8_t> rom = varnel::demo::BuildDemoRom(true);
  std::ofstream(Path("h.smc"), std::ios::binary)
      .write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
  const CmdRun plain = Varnel2("decode " + Path("ws/demo.smc") + " 130400");
  const CmdRun header = Varnel2("decode " + Path("h.smc") + " 130400");
  EXPECT_EQ(header.exitCode, 0);
  EXPECT_EQ(header.out, plain.out);
  // Equal messages mean that the reported end address leaves out the header as well.
  EXPECT_EQ(header.err, plain.err);
}

}  // namespace
