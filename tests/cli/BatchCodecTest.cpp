/*
 * Runs the command-line program on files in a scratch directory and judges it by exit code, stderr
 * text and the files it leaves. Calls with several inputs or offsets are held against single calls
 * on the same data, whose output serves as the reference, so no expected bytes are stored here.
 * The other tests separate two kinds of failure: an input that fails while the rest are still done
 * (exit code 1), and a command refused before it writes anything (exit code 2).
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestData.h"
#include "TestFiles.h"
#include "varnel/demo/DemoRom.h"

namespace {

namespace fs = std::filesystem;
using varnel::testing::CmdRun;
using varnel::testing::ReadFileBytes;
using varnel::testing::ReadFileText;
using varnel::testing::WriteFileBytes;

class BatchCodec : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works on a half-written
  // workspace.
  void SetUp() override { ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_ / "ws").ok); }

  CmdRun Varnel2(const std::string& args) {
    return varnel::testing::RunProgram(VARNEL2_EXE, args, dir_);
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }

  // Must stay declared before dir_, whose initializer calls scratch_.path(); members are
  // initialized in declaration order.
  varnel::testing::ScratchDir scratch_{"batch-codec"};
  fs::path dir_ = scratch_.path();
};

TEST_F(BatchCodec, SeveralInputsGiveTheBlocksOfSingleCalls) {
  fs::create_directories(dir_ / "in");
  WriteFileBytes(dir_ / "in/text.dat", varnel::testing::EnglishLikeText(3000, 1));
  WriteFileBytes(dir_ / "in/random.dat", varnel::testing::RandomBytes(700, 2));
  WriteFileBytes(dir_ / "in/empty.dat", {});
  const std::string inputs = P("in/text.dat") + " " + P("in/random.dat") + " " + P("in/empty.dat");

  for (const std::string type : {"3", "0"}) {
    SCOPED_TRACE(type);
    // Both types write to the same blocks directory, so the second pass replaces the first pass's
    // files. The comparison therefore has to happen inside this loop.
    const CmdRun all = Varnel2("encode " + inputs + " --type " + type + " -o " + P("blocks"));
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_NE(all.err.find(P("in/random.dat") + ": type " + type + " size 700 stream "),
              std::string::npos)
        << all.err;
    for (const std::string name : {"text.dat", "random.dat", "empty.dat"}) {
      ASSERT_EQ(
          Varnel2("encode " + P("in/" + name) + " --type " + type + " -o " + P("one.bin")).exitCode,
          0);
      EXPECT_EQ(ReadFileBytes(dir_ / "blocks" / (name + ".blk")), ReadFileBytes(dir_ / "one.bin"))
          << name;
    }
  }

  // The font's first three glyph blocks lie back to back after the table; each
  // single decode names where the next one starts.
  std::string offsets;
  std::string at = "130400";
  for (int i = 0; i < 3; ++i) {
    offsets += " " + at;
    const CmdRun one = Varnel2("decode " + P("ws/demo.smc") + " " + at + " -o " + P(at + ".one"));
    ASSERT_EQ(one.exitCode, 0) << one.err;
    // Takes the six characters after "end " in the report as the next offset, so the walk relies
    // on addresses printed with exactly six digits.
    const std::string next = one.err.substr(one.err.find("end ") + 4, 6);
    at = next;
  }
  const CmdRun all = Varnel2("decode " + P("ws/demo.smc") + offsets + " -o " + P("glyphs"));
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.err.rfind("130400: length 32 end ", 0), 0u) << all.err;
  // Each entry in offsets is a space and six digits, so the three addresses start at 1, 8 and 15
  // of its 21 characters.
  for (size_t k = 1; k < offsets.size(); k += 7) {
    const std::string offset = offsets.substr(k, 6);
    EXPECT_EQ(ReadFileText(dir_ / "glyphs" / (offset + ".bin")), ReadFileText(P(offset + ".one")))
        << offset;
  }
}

TEST_F(BatchCodec, OneBadInputFailsTheCallAfterTheOthersAreDone) {
  WriteFileBytes(dir_ / "a.dat", varnel::testing::RandomBytes(100, 3));
  WriteFileBytes(dir_ / "big.dat", varnel::testing::RandomBytes(70000, 4));
  // The good input comes last, so a.dat.blk can exist only if the call went on after both
  // failures.
  CmdRun r = Varnel2("encode " + P("missing.dat") + " " + P("big.dat") + " " + P("a.dat") + " -o " +
                     P("out"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("missing.dat: could not read the file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("big.dat: the data hold more than 65,535 bytes"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "out/a.dat.blk"));
  EXPECT_FALSE(fs::exists(dir_ / "out/big.dat.blk"));

  // 1FFFFE: a header that runs off the image.
  r = Varnel2("decode " + P("ws/demo.smc") + " 1FFFFE 130400 -o " + P("dec"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("block at 1FFFFE: "), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "dec/130400.bin"));
  EXPECT_FALSE(fs::exists(dir_ / "dec/1FFFFE.bin"));
}

TEST_F(BatchCodec, RefusesFormsThatWouldLoseOutput) {
  WriteFileBytes(dir_ / "a.dat", {1, 2, 3});
  fs::create_directories(dir_ / "sub");
  WriteFileBytes(dir_ / "sub/a.dat", {4, 5, 6});
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      // Several outputs cannot share stdout.
      {"encode " + P("a.dat") + " " + P("sub/a.dat"), "several inputs need -o DIR"},
      {"decode " + P("ws/demo.smc") + " 130400 130420", "several offsets need -o DIR"},
      // Two blocks named a.dat.blk would overwrite each other.
      {"encode " + P("a.dat") + " " + P("sub/a.dat") + " -o " + P("out"), "share the name a.dat"},
      {"decode " + P("ws/demo.smc") + " 130400 XYZ -o " + P("out"), "not a hexadecimal address"},
  };
  for (const Case& c : cases) {
    const CmdRun r = Varnel2(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
  // Two of the cases name this directory. The last one lists the valid 130400 before XYZ, so its
  // absence shows that the arguments are checked before the first block is written.
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

}  // namespace
