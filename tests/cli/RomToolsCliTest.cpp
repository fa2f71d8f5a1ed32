// The patch, make-ips and kana commands of varnel2, run as a user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

void Spit(const fs::path& p, const std::string& bytes) {
  varnel::testing::WriteFileText(p, bytes);
}

// A new fixture is built for each test, so each one starts from a fresh sample workspace, with the
// unmodified ROM kept in rom_ for byte-for-byte comparison.
class RomToolsCli : public ::testing::Test {
 protected:
  using Run = varnel::testing::CmdRun;

  void SetUp() override {
    ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_ / "ws").ok);
    rom_ = ReadFileText(dir_ / "ws" / "demo.smc");
  }
  Run Varnel2(const std::string& args) {
    return varnel::testing::RunProgram(VARNEL2_EXE, args, dir_);
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }

  varnel::testing::ScratchDir scratch_{"romtools"};
  // Initialised from scratch_, so it must stay declared after it.
  fs::path dir_ = scratch_.path();
  std::string rom_;
};

TEST_F(RomToolsCli, MakeIpsThenPatchGivesTheModifiedRom) {
  std::string modified = rom_;
  modified.replace(0x1000, 5, "HELLO");
  // An ordinary IPS record would carry all 12288 of these bytes. Only a run-length record, 8 bytes
  // long, lets the patch stay under the 64 bytes checked below.
  modified.replace(0x40000, 0x3000, std::string(0x3000, '\x7E'));
  modified += std::string(300, '\0');  // grown by zeros
  Spit(dir_ / "mod.smc", modified);

  Run r = Varnel2("make-ips " + P("ws/demo.smc") + " " + P("mod.smc") + " -o " + P("t.ips"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_LT(ReadFileText(dir_ / "t.ips").size(), 64u);
  r = Varnel2("patch " + P("ws/demo.smc") + " " + P("t.ips") + " -o " + P("out.smc"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(ReadFileText(dir_ / "out.smc") == modified);

  // Twice in place: the same patch again changes nothing more.
  Spit(dir_ / "ip.smc", rom_);
  // IPS records hold absolute offsets and the final bytes, not differences, so applying one a
  // second time writes the same values again.
  r = Varnel2("patch " + P("ip.smc") + " " + P("t.ips") + " " + P("t.ips") + " --in-place");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(ReadFileText(dir_ / "ip.smc") == modified);
}

TEST_F(RomToolsCli, AFailingPatchWritesNothing) {
  // The length of 14 must be given, because the literal contains zero bytes and would otherwise
  // end at the first. The single record writes one byte, Z, at offset 0x001000.
  Spit(dir_ / "good.ips", std::string("PATCH\x00\x10\x00\x00\x01Z"
                                      "EOF",
                                      14));
  Spit(dir_ / "bad.ips", "PATC");
  Spit(dir_ / "ip.smc", rom_);
  // The valid patch comes first, so a run that saved after each patch would leave a Z at 0x1000
  // and fail the comparison with rom_.
  Run r =
      Varnel2("patch " + P("ip.smc") + " " + P("good.ips") + " " + P("bad.ips") + " --in-place");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Not a valid \"PATCH\" file!"), std::string::npos) << r.err;
  EXPECT_TRUE(ReadFileText(dir_ / "ip.smc") == rom_);

  r = Varnel2("patch " + P("ip.smc") + " " + P("good.ips") + " " + P("none.ips") + " -o " +
              P("o.smc"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("File not found or is invalid. No patching performed."), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "o.smc"));

  // Not the game's ROM, and no output chosen.
  r = Varnel2("patch " + P("good.ips") + " " + P("good.ips") + " -o " + P("o.smc"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(fs::exists(dir_ / "o.smc"));
  // Exit code 2 marks a wrong command line, here neither -o nor --in-place, while 1 marks a run
  // that failed on its files.
  EXPECT_EQ(Varnel2("patch " + P("ip.smc") + " " + P("good.ips")).exitCode, 2);
}

TEST_F(RomToolsCli, KanaShowsTheStringAsStoredOrAsUtf8) {
  // Katakana a and i of the sample table, a pause, a line break, an unknown code.
  Spit(dir_ / "s.bin", std::string("\x83\x41\x83\x43\x05\xF1\x00\xFD\x82\xA0\xFF\xFF\x83\x41", 14));
  // The bytes are taken in pairs: 05 F1 prints as [Pause$05], 00 FD as a line break, and 82 A0,
  // which the table lacks, as its value read low byte first, $A082. FF FF ends the string, so the
  // 83 41 after it must not appear.
  Run r = Varnel2("kana " + P("ws/demo-data.txt") + " " + P("s.bin"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "\x83\x41\x83\x43[Pause$05]\r\n[$A082]\r\n");
  r = Varnel2("kana " + P("ws/demo-data.txt") + " " + P("s.bin") + " --utf8");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "\xE3\x82\xA2\xE3\x82\xA4[Pause$05]\r\n[$A082]\r\n");
  EXPECT_EQ(Varnel2("kana " + P("ws/none.txt") + " " + P("s.bin")).exitCode, 1);
}

TEST_F(RomToolsCli, KanaOutputThatCannotBeWrittenIsAFailure) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here to fill standard output";
  // Also when it was only buffered.
  Spit(dir_ / "s.bin", std::string("\x83\x41\x83\x43\x05\xF1\x00\xFD\xFF\xFF", 10));
  // The output is a few bytes and fits in a buffer, so the write error may only show when the
  // buffer is flushed at the end. A command that checked nothing after its last print would exit
  // with 0.
  const std::string cmd = std::string(VARNEL2_EXE) + " kana " + P("ws/demo-data.txt") + " " +
                          P("s.bin") + " >/dev/full 2>/dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
