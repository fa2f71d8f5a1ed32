// varnel2 kana-dump against what the editor's menu command writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DumpFixture.h"
#include "TestFiles.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/Kana.h"
#include "varnel/editor/RomFile.h"

using namespace varnel::editor;
namespace dumps = varnel::testing::dumps;

namespace {

namespace fs = std::filesystem;
using varnel::testing::ReadFileText;

// Holds a small ROM and data file from DumpFixture, whose expected dumps are constants; the demo
// workspace is written only by the test that needs it.
class KanaDumpCli : public ::testing::Test {
 protected:
  void SetUp() override {
    varnel::testing::WriteFileBytes(dir_ / "fixture.smc", dumps::Rom());
    varnel::testing::WriteFileText(dir_ / "data.txt", dumps::DataFile());
  }
  varnel::testing::CmdRun Varnel2(const std::string& args) {
    return varnel::testing::RunProgram(VARNEL2_EXE, args, dir_);
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }

  // Declared before dir_, which is initialised from its path.
  varnel::testing::ScratchDir scratch_{"kanadump"};
  fs::path dir_ = scratch_.path();
};

// Makes the same dump twice, once through the program and once through the editor's own functions,
// and compares the two files byte for byte.
TEST_F(KanaDumpCli, WritesWhatTheMenuCommandWritesOnTheDemoWorkspace) {
  ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_ / "ws").ok);
  const auto r = Varnel2("kana-dump " + P("ws/demo.smc") + " " + P("ws/demo-data.txt") + " 0 -o " +
                         P("cli.txt"));
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // The editor: ROM open, its data file, the first block selected, the command.
  auto state = std::make_unique<EditorState>();
  ASSERT_TRUE(OpenRom(*state, dir_ / "ws" / "demo.smc").ok());
  ASSERT_EQ(LoadTextBlockDataFile(*state, dir_ / "ws" / "demo-data.txt").status,
            DataFileStatus::Ok);
  // No window is involved, so the selection is set by hand. These three fields have to describe
  // the same block, and blocks[0] exists only once the data file has loaded.
  state->currentBlock = 0;
  state->currentPointerTable = state->blocks[0].pointerTable;
  state->currentStringCount = static_cast<uint16_t>(state->blocks[0].stringCount);
  ASSERT_TRUE(WriteKanaDumpFile(*state, dir_ / "menu.txt").written);

  const std::string cli = ReadFileText(dir_ / "cli.txt");
  EXPECT_EQ(cli, ReadFileText(dir_ / "menu.txt"));
  // The sample's block 0 has 12 strings; the font's last glyph is no script data.
  const std::string last = ".STRING 11\r\nNON-TEXT DATA\r\n.ENDS\r\n\r\n";
  // Strings count from 0, so 11 is the last of the 12; ending the file with it shows that nothing
  // follows the block.
  EXPECT_TRUE(cli.ends_with(last)) << cli;
}

TEST_F(KanaDumpCli, MarkedAndUnmarkedBlocksAndAChosenScriptBlock) {
  auto r = Varnel2("kana-dump " + P("fixture.smc") + " " + P("data.txt") + " 0 -o " + P("0.txt"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFileText(dir_ / "0.txt"), dumps::kUnmarkedDump);
  // With "-o -" the dump goes to standard output, so it is compared with r.out and not with a
  // file.
  r = Varnel2("kana-dump " + P("fixture.smc") + " " + P("data.txt") + " 1 -o -");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, dumps::kMarkedDump);

  // With --decode the data area holds the chosen block instead of the font's last.
  r = Varnel2("kana-dump " + P("fixture.smc") + " " + P("data.txt") + " 0 --decode 0x100000 -o " +
              P("d.txt"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The expected text is the same as without --decode: for this block the chosen data area leaves
  // the dump unchanged.
  EXPECT_EQ(ReadFileText(dir_ / "d.txt"), dumps::kUnmarkedDump);
}

// Exit code 1 stands for input that cannot be used and 2 for a command line that cannot be
// understood. The fixture's data file has blocks 0 and 1, so block 2 is the first one missing.
TEST_F(KanaDumpCli, Failures) {
  struct Case {
    const char* name;
    std::string args;
    int exitCode;
  } const cases[] = {
      {"no such block", P("fixture.smc") + " " + P("data.txt") + " 2 -o " + P("x.txt"), 1},
      {"not the game's ROM", P("data.txt") + " " + P("data.txt") + " 0 -o " + P("x.txt"), 1},
      {"missing data file", P("fixture.smc") + " " + P("none.txt") + " 0 -o " + P("x.txt"), 1},
      {"no block at the offset",
       P("fixture.smc") + " " + P("data.txt") + " 0 --decode FFC0 -o " + P("x.txt"), 1},
      {"offset not hexadecimal",
       P("fixture.smc") + " " + P("data.txt") + " 0 --decode xyz -o " + P("x.txt"), 2},
      {"no output named", P("fixture.smc") + " " + P("data.txt") + " 0", 2},
  };
  for (const Case& c : cases) {
    const auto r = Varnel2("kana-dump " + c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
    // The cases that name an output share x.txt, so a file left by one case would also fail those
    // after it.
    EXPECT_FALSE(fs::exists(dir_ / "x.txt")) << c.name;
  }
  // Here the inputs are good and only the output's folder is absent, so the failure comes from
  // opening the file for writing.
  const auto r = Varnel2("kana-dump " + P("fixture.smc") + " " + P("data.txt") + " 0 -o " +
                         P("no/such/dir.txt"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Error: Could not open file for saving..."), std::string::npos) << r.err;
}

}  // namespace
