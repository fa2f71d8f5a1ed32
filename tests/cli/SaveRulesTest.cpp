// How the commands write their files, run as a user runs them: through links,
// to standard output, two at a time, over write-protected files, with standard
// output closed, and over an earlier workspace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "varnel/common/FileLock.h"
#include "varnel/common/RomImage.h"
#include "varnel/demo/DemoRom.h"

namespace {

namespace fs = std::filesystem;
using varnel::testing::CmdRun;
using varnel::testing::ReadFileText;
using varnel::testing::WriteFileText;

// An IPS patch that writes `bytes` at `offset`.
std::string Patch(uint32_t offset, const std::string& bytes) {
  std::string ips = "PATCH";
  // Offset and size are stored high byte first, and each cast keeps the low eight bits.
  // Patch(0x1000, "AAAA") gives PATCH, 00 10 00, 00 04, AAAA, EOF. The offset must fit in 24 bits
  // and the data in 1 to 65535 bytes, as a size of 0 marks a run-length record in IPS.
  ips += static_cast<char>(offset >> 16);
  ips += static_cast<char>(offset >> 8);
  ips += static_cast<char>(offset);
  ips += static_cast<char>(bytes.size() >> 8);
  ips += static_cast<char>(bytes.size());
  return ips + bytes + "EOF";
}

// Waits for the command and returns its exit code, or -1 if the shell did not exit normally. For a
// pipeline that is the code of the last command in it.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SaveRules : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_ / "ws").ok);
    rom_ = ReadFileText(dir_ / "ws" / "demo.smc");
    // The two patches touch separate ranges, 0x1000 to 0x1003 and 0x2000 to 0x2003, so applying
    // them in either order gives the same image. Patched(true) relies on this.
    WriteFileText(dir_ / "a.ips", Patch(0x1000, "AAAA"));
    WriteFileText(dir_ / "b.ips", Patch(0x2000, "BBBB"));
  }
  CmdRun Varnel2(const std::string& args) {
    return varnel::testing::RunProgram(VARNEL2_EXE, args, dir_ / "out");
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  std::string Exe() const { return VARNEL2_EXE; }
  // The sample ROM with patch a (and b) applied.
  std::string Patched(bool b = false) const {
    std::string rom = rom_;
    rom.replace(0x1000, 4, "AAAA");
    if (b) rom.replace(0x2000, 4, "BBBB");
    return rom;
  }

  varnel::testing::ScratchDir scratch_{"saverules"};
  // The initialiser also creates the out folder that Varnel2 passes to RunProgram, so it exists
  // before the first run. It reads scratch_, which must therefore be declared first.
  fs::path dir_ = [this] {
    fs::create_directories(scratch_.path() / "out");
    return scratch_.path();
  }();
  std::string rom_;
};

TEST_F(SaveRules, InPlaceThroughALinkPatchesTheFileItNames) {
  fs::create_directories(dir_ / "roms");
  WriteFileText(dir_ / "roms" / "game.smc", rom_);
  // The link holds a relative target, which is resolved from the folder of the link and not from
  // the working directory of the command.
  fs::create_symlink("roms/game.smc", dir_ / "link.smc");
  const CmdRun r = Varnel2("patch " + P("link.smc") + " " + P("a.ips") + " --in-place");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A save that renames a new file over the given path would turn the link into a plain file and
  // leave game.smc unpatched.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.smc"));
  EXPECT_TRUE(ReadFileText(dir_ / "roms" / "game.smc") == Patched());

  // The utility's recompression the same way.
  ASSERT_EQ(Varnel2("decompress " + P("link.smc") + " --out " + P("d")).exitCode, 0);
  // The list comes from the decompress run just above. Its folder is named after the address of
  // the block table, 0x130000.
  const CmdRun re =
      Varnel2("recompress " + P("link.smc") + " " + P("d/00130000/compfile.txt") + " --in-place");
  ASSERT_EQ(re.exitCode, 0) << re.err;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.smc"));
  // Exactly one entry means that no temporary, lock or backup file stays beside the ROM.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "roms"), fs::directory_iterator()), 1);
}

TEST_F(SaveRules, StandardOutputGetsTheBytesAlone) {
  // Piped, /dev/stdout is a pipe: written as it stands, and no summary among the bytes.
  const std::string cmd = Exe() + " patch " + P("ws/demo.smc") + " " + P("a.ips") +
                          " -o /dev/stdout | cat > " + P("piped.smc");
  // This is the exit code of cat, so the proof that the patch command worked is the content of
  // piped.smc.
  ASSERT_EQ(Shell(cmd), 0);
  EXPECT_TRUE(ReadFileText(dir_ / "piped.smc") == Patched());
  // Renaming a finished file over the output path would replace the system's own link.
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));

  // Uses piped.smc from the step above as the modified ROM.
  const std::string ips = Exe() + " make-ips " + P("ws/demo.smc") + " " + P("piped.smc") +
                          " -o /dev/stdout | cat > " + P("made.ips");
  ASSERT_EQ(Shell(ips), 0);
  const std::string made = ReadFileText(dir_ / "made.ips");
  EXPECT_EQ(made.rfind("PATCH", 0), 0u);
  EXPECT_EQ(made.substr(made.size() - 3), "EOF");  // the patch alone, no summary after it
}

TEST_F(SaveRules, TwoInPlaceRunsTakeTurns) {
  // Whether the two runs overlap depends on scheduling, so one round could pass by luck.
  for (int round = 0; round < 10; ++round) {
    WriteFileText(dir_ / "rom.smc", rom_);
    const std::string patch = Exe() + " patch " + P("rom.smc") + " ";
    // A plain wait returns 0 whatever the background jobs returned, so the check that both patches
    // went in is the comparison of the ROM.
    const std::string both = "(" + patch + P("a.ips") + " --in-place & " + patch + P("b.ips") +
                             " --in-place & wait) >/dev/null 2>&1";
    ASSERT_EQ(Shell(both), 0);
    // If each run read the ROM before it had its turn, both could load the unpatched image, and
    // the later save would drop the earlier patch: BBBB would be there, but AAAA gone.
    ASSERT_TRUE(ReadFileText(dir_ / "rom.smc") == Patched(true)) << "round " << round;
  }
}

TEST_F(SaveRules, AWriterThatKeepsTheLockMakesTheRunFailClearly) {
  WriteFileText(dir_ / "rom.smc", rom_);
  // Taken by the test's own process and kept in a variable during the run, so the command meets a
  // lock held by someone else.
  const varnel::common::LockResult other = varnel::common::LockTarget(dir_ / "rom.smc");
  ASSERT_EQ(other.status, varnel::common::LockStatus::Locked);
  const CmdRun r = Varnel2("patch " + P("rom.smc") + " " + P("a.ips") + " --in-place");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("another program is writing it"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
  EXPECT_TRUE(ReadFileText(dir_ / "rom.smc") == rom_);
}

TEST_F(SaveRules, AWriteProtectedRomIsNotReplaced) {
  WriteFileText(dir_ / "rom.smc", rom_);
  ASSERT_EQ(Varnel2("decompress " + P("rom.smc") + " --out " + P("d")).exitCode, 0);
  ::chmod(P("rom.smc").c_str(), 0444);
  for (const std::string& args :
       {"patch " + P("rom.smc") + " " + P("a.ips") + " --in-place",
        "recompress " + P("rom.smc") + " " + P("d/00130000/compfile.txt") + " --in-place"}) {
    const CmdRun r = Varnel2(args);
    EXPECT_EQ(r.exitCode, 1) << args;
    // Replacing a file by renaming needs write permission only on its folder, so mode 0444 would
    // not stop such a save by itself. The command has to look at the mode and refuse.
    EXPECT_NE(r.err.find("write-protected"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(ReadFileText(dir_ / "rom.smc") == rom_);
  struct stat st {};
  ::stat(P("rom.smc").c_str(), &st);
  // The mask drops the file type bits. The mode must still be 0444, so it was not loosened for an
  // attempt to write.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(SaveRules, DemoLeavesAnExistingWorkspaceAloneUnlessForced) {
  const fs::path script = dir_ / "ws" / "Dumps" / "00030000.txt";
  WriteFileText(script, "my translation");
  CmdRun r = Varnel2("demo " + P("ws"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Dumps/00030000.txt"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileText(script), "my translation");

  // One file of the workspace is enough to refuse.
  fs::create_directories(dir_ / "other");
  WriteFileText(dir_ / "other" / "demo.tbl", "mine");
  EXPECT_EQ(Varnel2("demo " + P("other")).exitCode, 1);
  EXPECT_EQ(ReadFileText(dir_ / "other" / "demo.tbl"), "mine");
  // The refusal has to come before the first write: demo.smc did not exist here, yet it must not
  // be created because demo.tbl does.
  EXPECT_FALSE(fs::exists(dir_ / "other" / "demo.smc"));

  r = Varnel2("demo " + P("ws") + " --force");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFileText(script), varnel::demo::DemoScriptFile());
}

TEST_F(SaveRules, AClosedStandardOutputFailsButSaysTheFileWasWritten) {
  WriteFileText(dir_ / "rom.smc", rom_);
  WriteFileText(dir_ / "mod.smc", Patched());
  ASSERT_EQ(Varnel2("decompress " + P("rom.smc") + " --out " + P("d")).exitCode, 0);
  struct Case {
    std::string args;
    std::string written;  // a file the message names
  };
  // The order matters, as the cases share rom.smc. The first patches it, recompress then puts
  // unedited blocks back, and by the make-ips case it equals mod.smc, so even a patch without
  // differences must be written. d2 and ws2 are new folders, so the files found there come from
  // these runs.
  const std::vector<Case> cases = {
      {"patch " + P("rom.smc") + " " + P("a.ips") + " --in-place", P("rom.smc")},
      {"recompress " + P("rom.smc") + " " + P("d/00130000/compfile.txt") + " --in-place",
       P("rom.smc")},
      {"decompress " + P("rom.smc") + " --out " + P("d2"), P("d2/00130000/VQ2_0000.dat")},
      {"demo " + P("ws2"), P("ws2/demo.smc")},
      {"render " + P("ws/demo.smc") + " " + P("ws/demo-data.txt") + " 0 0 -o " + P("p.rgb565"),
       P("p.rgb565")},
      {"make-ips " + P("rom.smc") + " " + P("mod.smc") + " -o " + P("m.ips"), P("m.ips")},
  };
  for (const Case& c : cases) {
    const std::string err = P("err.txt");
    // With descriptor 1 closed, the next file a program opens can be given that number, and text
    // meant for standard output would then land in that file. The run must exit with 1 although
    // its file was saved.
    EXPECT_EQ(Shell(Exe() + " " + c.args + " >&- 2>" + err), 1) << c.args;
    const std::string text = ReadFileText(err);
    EXPECT_NE(text.find("could not write to standard output"), std::string::npos) << text;
    EXPECT_NE(text.find("written: "), std::string::npos) << text;
    EXPECT_NE(text.find(c.written), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(c.written)) << c.written;
  }
  EXPECT_TRUE(ReadFileText(dir_ / "rom.smc") == Patched());
}

TEST_F(SaveRules, RenderSaysWhenTheFontCannotBeRead) {
  const fs::path rom = dir_ / "cut.smc";
  const std::string render =
      "render " + P("cut.smc") + " " + P("ws/demo-data.txt") + " 0 0 -o " + P("cut.rgb565");
  // Cut inside the glyph blocks: the glyphs before the cut are drawn.
  WriteFileText(rom, rom_.substr(0, 0x131000));
  CmdRun r = Varnel2(render);
  // A font that can be read in part is still a success, with the lost glyphs counted on standard
  // error.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("glyphs of the font could not be read"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" of 512 "), std::string::npos) << r.err;

  // Cut inside the table, and before it: no glyph at all.
  for (const size_t cut : {size_t{0x130100}, size_t{0x120000}}) {
    WriteFileText(rom, rom_.substr(0, cut));
    // The run before may have left an image, which would spoil the check that a failed render
    // writes none.
    fs::remove(dir_ / "cut.rgb565");
    r = Varnel2(render);
    EXPECT_EQ(r.exitCode, 1) << cut;
    EXPECT_NE(r.err.find("no glyph of the font could be read"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "cut.rgb565"));
  }
}

TEST_F(SaveRules, AFileFarLargerThanAnyRomIsRefusedUnread) {
  WriteFileText(dir_ / "huge.smc", rom_);
  // The ull suffix makes the shift 64 bits wide: 4 << 30 is 2^32, too large for an int.
  fs::resize_file(dir_ / "huge.smc", 4ull << 30);  // sparse
  const CmdRun r = Varnel2("patch " + P("huge.smc") + " " + P("a.ips") + " -o " + P("x.smc"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("larger than any ROM of this game"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "x.smc"));
}

TEST_F(SaveRules, AFailingDecompressionKeepsTheEditedFiles) {
  WriteFileText(dir_ / "rom.smc", rom_);
  ASSERT_EQ(Varnel2("decompress " + P("rom.smc") + " --out " + P("d")).exitCode, 0);
  const fs::path data = dir_ / "d" / "00130000" / "VQ2_0000.dat";
  const fs::path list = dir_ / "d" / "00130000" / "compfile.txt";
  std::string edited = ReadFileText(data);
  edited[40] = '\x55';
  WriteFileText(data, edited);
  const std::string listText = ReadFileText(list);
  std::string broken = rom_;
  // The first byte of a block is its type. One bad block is enough here, though the other blocks
  // still decode.
  broken[0x130400] = '\x01';  // block 0: a type the decoder does not know
  WriteFileText(dir_ / "rom.smc", broken);
  const CmdRun r = Varnel2("decompress " + P("rom.smc") + " --out " + P("d"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("were left as they were"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Error: Block 0 at 00130400 not decompressed"), std::string::npos);
  // The list and the data files belong together, so after a failure both must be those of the
  // earlier run, the edit included.
  EXPECT_EQ(ReadFileText(data), edited);
  EXPECT_EQ(ReadFileText(list), listText);
}

}  // namespace
