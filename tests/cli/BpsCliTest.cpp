// make-bps and patch with BPS files as a user runs them, the IPS header checks,
// and BPS files exchanged with the public patcher Flips both ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "varnel/demo/DemoRom.h"

namespace {

namespace fs = std::filesystem;
using varnel::testing::ReadFileText;

void Spit(const fs::path& p, const std::string& bytes) {
  varnel::testing::WriteFileText(p, bytes);
}

class BpsCli : public ::testing::Test {
 protected:
  using Run = varnel::testing::CmdRun;

  void SetUp() override {
    ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_ / "ws").ok);
    rom_ = ReadFileText(dir_ / "ws" / "demo.smc");
    header_ = std::string(512, '\x11');
    modified_ = rom_;
    modified_.replace(0x1000, 5, "HELLO");
    modified_.replace(0x150000, 0x2000, rom_.substr(0x30000, 0x2000));  // moved data
    modified_ += std::string(0x8000, '\x7E');                           // grown
    Spit(dir_ / "orig.smc", rom_);
    Spit(dir_ / "mod.smc", modified_);
    Spit(dir_ / "orig-h.smc", header_ + rom_);
    Spit(dir_ / "mod-h.smc", header_ + modified_);
  }
  Run Varnel2(const std::string& args) {
    return varnel::testing::RunProgram(VARNEL2_EXE, args, dir_);
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }

  varnel::testing::ScratchDir scratch_{"bpscli"};
  fs::path dir_ = scratch_.path();
  std::string rom_, modified_, header_;
};

TEST_F(BpsCli, MakeBpsThenPatchOnEitherHeaderForm) {
  for (const std::string made : {"orig.smc mod.smc", "orig-h.smc mod-h.smc"}) {
    for (const std::string linear : {"", " --linear"}) {
      SCOPED_TRACE(made + linear);
      Run r = Varnel2("make-bps " + P(made.substr(0, made.find(' '))) + " " +
                      P(made.substr(made.find(' ') + 1)) + " -o " + P("t.bps") + linear);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      r = Varnel2("patch " + P("orig.smc") + " " + P("t.bps") + " -o " + P("out.smc"));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_TRUE(ReadFileText(dir_ / "out.smc") == modified_);
      r = Varnel2("patch " + P("orig-h.smc") + " " + P("t.bps") + " -o " + P("out-h.smc"));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_TRUE(ReadFileText(dir_ / "out-h.smc") == header_ + modified_);
    }
  }
  // Told by its first bytes, not its name.
  ASSERT_EQ(
      Varnel2("make-bps " + P("orig.smc") + " " + P("mod.smc") + " -o " + P("t.ips")).exitCode, 0);
  EXPECT_EQ(Varnel2("patch " + P("orig.smc") + " " + P("t.ips") + " -o " + P("o2.smc")).exitCode,
            0);
  EXPECT_TRUE(ReadFileText(dir_ / "o2.smc") == modified_);
}

TEST_F(BpsCli, AWrongRomOrADamagedPatchWritesNothing) {
  ASSERT_EQ(
      Varnel2("make-bps " + P("orig.smc") + " " + P("mod.smc") + " -o " + P("t.bps")).exitCode, 0);
  // Another ROM of the same size (one byte changed): refused, with both CRC32s.
  std::string other = rom_;
  other[0x20000] ^= 1;
  Spit(dir_ / "ip.smc", other);
  Run r = Varnel2("patch " + P("ip.smc") + " " + P("t.bps") + " --in-place");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("t.bps was made for a ROM with CRC32 "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Nothing was written."), std::string::npos) << r.err;
  EXPECT_TRUE(ReadFileText(dir_ / "ip.smc") == other);

  // One damaged byte: refused before anything is written.
  std::string bad = ReadFileText(dir_ / "t.bps");
  bad[bad.size() / 2] ^= 0x20;
  Spit(dir_ / "bad.bps", bad);
  r = Varnel2("patch " + P("orig.smc") + " " + P("bad.bps") + " -o " + P("o.smc"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("bad.bps is damaged"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "o.smc"));

  // All or nothing across IPS and BPS: a good IPS patch, then a BPS for another ROM.
  Spit(dir_ / "good.ips", std::string("PATCH\x01\x00\x00\x00\x01Z"
                                      "EOF",
                                      14));
  Spit(dir_ / "ip.smc", rom_);
  r = Varnel2("patch " + P("ip.smc") + " " + P("good.ips") + " " + P("t.bps") + " --in-place");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(ReadFileText(dir_ / "ip.smc") == rom_);
}

TEST_F(BpsCli, IpsPatchesSayWhichHeaderFormTheyAreFor) {
  // Made on headered files: the note says so and suggests BPS.
  Run r = Varnel2("make-ips " + P("orig-h.smc") + " " + P("mod-h.smc") + " -o " + P("h.ips"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("for headered ROMs"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("BPS"), std::string::npos) << r.err;
  r = Varnel2("make-ips " + P("orig.smc") + " " + P("mod.smc") + " -o " + P("n.ips"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");

  // A headered patch that reaches into the first 512 bytes (a changed copier
  // header) on a headerless ROM: refused unless --force.
  std::string h2 = header_ + modified_;
  h2[3] = 'X';
  Spit(dir_ / "mod-h2.smc", h2);
  ASSERT_EQ(Varnel2("make-ips " + P("orig-h.smc") + " " + P("mod-h2.smc") + " -o " + P("h2.ips"))
                .exitCode,
            0);
  r = Varnel2("patch " + P("orig.smc") + " " + P("h2.ips") + " -o " + P("o.smc"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("first 512 bytes"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "o.smc"));
  r = Varnel2("patch " + P("orig.smc") + " " + P("h2.ips") + " -o " + P("o.smc") + " --force");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;

  // A headerless patch applied to a headered ROM lands 512 bytes early: a
  // record just after the title's place in the file overwrites the title.
  std::string shifted = rom_;
  shifted.replace(0xFFC0 + 512, 15, std::string(15, 'Q'));
  Spit(dir_ / "q.smc", shifted);
  ASSERT_EQ(Varnel2("make-ips " + P("orig.smc") + " " + P("q.smc") + " -o " + P("q.ips")).exitCode,
            0);
  ASSERT_EQ(Varnel2("patch " + P("orig.smc") + " " + P("q.ips") + " -o " + P("o4.smc")).exitCode,
            0);
  r = Varnel2("patch " + P("orig-h.smc") + " " + P("q.ips") + " -o " + P("o3.smc"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("title"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "o3.smc"));
}

// A cut or empty file is no ROM: make-bps, like the other commands, refuses it
// (its size says nothing about a copier header) and names the size, not the title.
TEST_F(BpsCli, ACutOrEmptyRomIsRefusedAsTooShort) {
  struct Case {
    const char* what;
    std::string file;
    std::string says;
  } const cases[] = {
      {"cut, odd size", rom_.substr(0, 1500000),
       "too short: it has 1500000 bytes, and the ROM without copier header whose title it holds "
       "has 2097152 bytes"},
      {"cut, whole banks and 512", rom_.substr(0, 100000), "too short: it has 100000 bytes"},
      {"cut, headered", (header_ + rom_).substr(0, 1500512),
       "too short: it has 1500512 bytes, and the ROM with a 512-byte copier header whose title it "
       "holds has 2097664 bytes"},
      {"empty", "", "too short: it has 0 bytes, and a ROM of this game needs at least 65536"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spit(dir_ / "cut.smc", c.file);
    for (const std::string& args :
         {"make-bps " + P("cut.smc") + " " + P("mod.smc") + " -o " + P("c.bps"),
          "make-bps " + P("orig.smc") + " " + P("cut.smc") + " -o " + P("c.bps"),
          "patch " + P("cut.smc") + " " + P("c.bps") + " -o " + P("c.smc"),
          "decompress " + P("cut.smc") + " --out " + P("c"),
          "font-export " + P("cut.smc") + " -o " + P("c.png")}) {
      Run r = Varnel2(args);
      EXPECT_EQ(r.exitCode, 1) << args;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("internal title"), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_FALSE(fs::exists(dir_ / "c.bps"));
    }
  }
  // A whole file with another title is still named by its title.
  std::string other = rom_;
  other[0xFFC0] = 'X';
  Spit(dir_ / "other.smc", other);
  Run r = Varnel2("make-bps " + P("other.smc") + " " + P("mod.smc") + " -o " + P("c.bps"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("This is not the correct ROM: 2097152 bytes, with \"XARNEL QUORATH2\" at "
                       "0xFFC0 where the internal title \"VARNEL QUORATH2\" belongs."),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "c.bps"));
}

// --- With the public patcher ---

// Builds Flips' command-line program into the build folder once; empty when its
// source archive is not there.
std::string Flips() {
  static const std::string program = [] {
    const fs::path archive = fs::path(VARNEL_PEERS_DIR) / "flips-ff216a7.tar.gz";
    if (!fs::exists(archive)) return std::string();
    const fs::path dir = fs::path(VARNEL_BUILD_DIR) / "peers";
    const fs::path exe = dir / "flips" / "flips";
    if (fs::exists(exe)) return exe.string();
    fs::create_directories(dir);
    const std::string cmd =
        "tar xzf '" + archive.string() + "' -C '" + dir.string() + "' && cd '" +
        (dir / "flips").string() +
        "' && g++ -O2 -w -std=c++98 -fno-rtti -fno-exceptions -DNDEBUG -DFLIPS_CLI "
        "-Ilibdivsufsort-2.0.1/include -DHAVE_CONFIG_H crc32.cpp flips-cli.cpp flips.cpp "
        "libbps-suf.cpp libbps.cpp libips.cpp libups.cpp libdivsufsort-2.0.1/lib/*.c -o flips.new "
        ">/dev/null 2>&1 && mv flips.new flips";
    return std::system(cmd.c_str()) == 0 ? exe.string() : std::string();
  }();
  return program;
}

TEST_F(BpsCli, FlipsAndWeApplyEachOthersPatches) {
  const std::string flips = Flips();
  if (flips.empty()) {
    GTEST_SKIP() << "the archive of Flips is not in " << VARNEL_PEERS_DIR
                 << " (or it did not build): interoperability not checked";
  }
  auto run = [&](const std::string& args) {
    return varnel::testing::RunProgram(flips, args, dir_).exitCode;
  };
  for (const std::string h : {"", "-h"}) {
    SCOPED_TRACE("made on orig" + h);
    const std::string expect = (h.empty() ? "" : header_) + modified_;
    // Ours, applied by Flips (which takes the header off and puts it back).
    ASSERT_EQ(Varnel2("make-bps " + P("orig" + h + ".smc") + " " + P("mod" + h + ".smc") + " -o " +
                      P("ours.bps"))
                  .exitCode,
              0);
    ASSERT_EQ(run("--apply " + P("ours.bps") + " " + P("orig" + h + ".smc") + " " + P("f.smc")), 0);
    EXPECT_TRUE(ReadFileText(dir_ / "f.smc") == expect);
    // Theirs, applied by us, also to the other header form.
    ASSERT_EQ(run("--create --bps-delta " + P("orig" + h + ".smc") + " " + P("mod" + h + ".smc") +
                  " " + P("theirs.bps")),
              0);
    for (const std::string to : {"", "-h"}) {
      Run r =
          Varnel2("patch " + P("orig" + to + ".smc") + " " + P("theirs.bps") + " -o " + P("v.smc"));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_TRUE(ReadFileText(dir_ / "v.smc") == (to.empty() ? "" : header_) + modified_);
    }
  }
}

}  // namespace
