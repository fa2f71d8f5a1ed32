/*
 * Runs the editor's command-line program as a child process and judges it by its exit code and
 * what it writes to standard output and standard error. Every test starts with a freshly written
 * demo workspace in a scratch directory, adds small input files where it needs them, and passes
 * their paths as arguments. Three commands are covered: inspect-data prints a parsed data file as
 * JSON, string prints one located ROM string, and section prints the encoded bytes of one dump
 * section. Successful runs must exit with 0, and requests that cannot be met with 1.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "TestFiles.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"

namespace {

namespace fs = std::filesystem;
using varnel::testing::CmdRun;
using varnel::testing::RunProgram;

class EditorCliTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
  // half-written workspace.
  void SetUp() override { ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_ / "ws").ok); }

  CmdRun Varnel2(const std::string& args) { return RunProgram(VARNEL2_EXE, args, dir_); }
  std::string Ws(const std::string& name) const { return (dir_ / "ws" / name).string(); }
  // Binary mode keeps \r\n and \n exactly as given. The stream is a temporary, so the file is
  // flushed and closed before the program is started.
  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Must stay declared before dir_, which is initialised from its path; members are built in
  // declaration order.
  varnel::testing::ScratchDir scratch_{"editor-cli"};
  fs::path dir_ = scratch_.path();
};

TEST_F(EditorCliTest, InspectDataPrintsTheParsedFile) {
  // The third line is a misspelled directive and the fifth a .BLOCK with too few values. They must
  // turn up under "ignored" and "rejected" by their one-based positions without stopping the parse
  // of the lines after them.
  WriteFile("data.txt",
            ".textbox .color.red .solid\n"
            ".HexWindow hide\n"
            ".BLCOK $C30000 $C40000 0 12\n"
            ".BLOCK $C30000 $C40000 $C30000 12\n"
            ".BLOCK $C50000\n"
            ".FORMAT 18 16 8 1 8 0 1 2 3\n"
            ".TABLE\n"
            "41=A\n"
            "0A=ab\\x0Dcd\n"
            ".NULL 00 - 01\n"
            "8140=\\x82\\xA0\n"
            ".ENDTABLE\n"
            ".COLORTABLE\n"
            ".NULL=3\n"
            "42=7\n"
            ".ENDCOLOR\n");
  const CmdRun run = Varnel2("inspect-data " + (dir_ / "data.txt").string());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  ASSERT_EQ(j["blocks"].size(), 1u);
  // The entry label keeps the address digits as written, while the numeric fields lose the
  // 0xC00000 part: $C30000 becomes 0x030000.
  EXPECT_EQ(j["blocks"][0]["entry"], "Block C30000");
  EXPECT_EQ(j["blocks"][0]["pointerTable"], 0x030000);
  EXPECT_EQ(j["blocks"][0]["textBank"], 0x040000);
  EXPECT_EQ(j["blocks"][0]["spareAddress"], 0x030000);
  EXPECT_EQ(j["blocks"][0]["stringCount"], 12);
  EXPECT_EQ(j["fontFormat"]["lineWidth"], 144);
  EXPECT_EQ(j["fontFormat"]["formatValue9"], 3);
  EXPECT_EQ(j["fontFormat"].size(), 9u);

  const nlohmann::json& single = j["singleByteTable"];
  ASSERT_EQ(single.size(), 5u);  // 00, 01, 0A, 41, 42 (colour only)
  // The text is printed as hex bytes: 5B 24 30 30 5D spells [$00], a placeholder made for a code
  // in the .NULL range. Its textLength stays 0 although five bytes are shown, and its colour 3
  // comes from .NULL=3 in the colour table.
  EXPECT_EQ(single[0], nlohmann::json::parse(R"({"code":0,"text":"5B 24 30 30 5D",
      "textLength":0,"colour":3,"isPlaceholder":1})"));
  // The \x0D escape becomes one byte, so ab, 0D and cd make a length of 5.
  EXPECT_EQ(single[2]["text"], "61 62 0D 63 64");
  EXPECT_EQ(single[2]["textLength"], 5);
  EXPECT_EQ(single[4]["code"], 0x42);
  // Code 42 appears only in the colour table, so its text is null rather than an empty string.
  EXPECT_TRUE(single[4]["text"].is_null());
  EXPECT_EQ(single[4]["colour"], 7);
  ASSERT_EQ(j["doubleByteTable"].size(), 1u);
  EXPECT_EQ(j["doubleByteTable"][0]["code"], 0x8140);
  EXPECT_EQ(j["doubleByteTable"][0]["text"], "82 A0");

  EXPECT_EQ(j["marks"], nlohmann::json::parse(R"({"Blue1":false,"Green1":false,"Red1":true,
      "Solid1":true,"Gradient1":false,"HideCodes":false,"UseVWFRoutine1":false})"));
  EXPECT_EQ(j["windows"], nlohmann::json::parse(R"({"TxtForm":null,"HexForm":"hide",
      "KanaForm":null})"));
  EXPECT_EQ(j["ignored"], nlohmann::json::parse("[3]"));
  EXPECT_EQ(j["rejected"], nlohmann::json::parse("[5]"));
  // Keys in the order the command prints the fields.
  EXPECT_LT(run.out.find("\"blocks\""), run.out.find("\"fontFormat\""));
  // Checked on the raw output because nlohmann::json sorts object keys when it parses, which would
  // hide the printed order.
  EXPECT_LT(run.out.find("\"entry\""), run.out.find("\"pointerTable\""));
}

TEST_F(EditorCliTest, InspectDataOfAMissingFile) {
  const CmdRun run = Varnel2("inspect-data " + (dir_ / "none.txt").string());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Fatal Error: Could not open FONT file!"), std::string::npos);
}

TEST_F(EditorCliTest, StringPrintsPointerOffsetHeaderAndCodes) {
  // String 5 of the village block: kind 2, characters 1 and 3 widened.
  CmdRun run = Varnel2("string " + Ws("demo.smc") + " " + Ws("demo-data.txt") + " 0 5");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The offset is the text bank 0x040000 plus the pointer 0x1072. Header 0x49 holds kind 2 in its
  // top three bits and 9, the character count less one, in the low five.
  EXPECT_EQ(run.out.substr(0, 38), "pointer 1072 offset 041072 header 49 c");
  EXPECT_NE(run.out.find("codes 0B6 1B7 0DE 1A6 020"), std::string::npos);
  EXPECT_EQ(run.out.back(), '\n');

  run = Varnel2("string " + Ws("demo.smc") + " " + Ws("demo-data.txt") + " 0 12");
  EXPECT_EQ(run.exitCode, 1);
  run = Varnel2("string " + Ws("demo.smc") + " " + Ws("demo-data.txt") + " 3 0");
  EXPECT_EQ(run.exitCode, 1);
}

TEST_F(EditorCliTest, StringOutsideTheImageIsAnError) {
  varnel::demo::RomBuilder rom(0x40000);
  rom.Put16(0x030000, 0xFFFF);  // string 0 at 0x03FFFF: its header alone fits
  rom.Put8(0x03FFFF, 0x04);
  const std::vector<uint8_t> file = rom.Build(false);
  std::ofstream(dir_ / "small.smc", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // The second block's pointer table starts at the image's last byte, so its two-byte entry cannot
  // be read. That is a different error from the first block, whose pointer is readable but whose
  // string is cut off.
  WriteFile("small.txt", ".BLOCK $C30000 $C30000 0 2\n.BLOCK $C3FFFF $C30000 0 1\n");
  const std::string args = (dir_ / "small.smc").string() + " " + (dir_ / "small.txt").string();
  CmdRun run = Varnel2("string " + args + " 0 0");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("runs past the end of the image"), std::string::npos) << run.err;
  run = Varnel2("string " + args + " 1 0");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("lies outside the image"), std::string::npos) << run.err;
}

TEST_F(EditorCliTest, SectionPrintsTheEncodedBytes) {
  WriteFile("s.txt",
            "// .STRING #\r\n.string 10\r\nno\r\n.ENDS\r\n.STRING 1\r\nHi [player]\r\n"
            "[$0D]\r\n  .ENDS\r\n");
  CmdRun run = Varnel2("section " + (dir_ / "s.txt").string() + " 1");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The search from the top ignores case: ".string 10" holds ".STRING 1".
  EXPECT_EQ(run.out, "6E 6F FF\n");
  // A section running to the end of the file: the final line break ends "B".
  WriteFile("end.txt", ".STRING 0\r\nA\r\nB\r\n");
  run = Varnel2("section " + (dir_ / "end.txt").string() + " 0");
  // The inner line break becomes FE; the final one adds no FE before the closing FF.
  EXPECT_EQ(run.out, "41 FE 42 FF\n");
  run = Varnel2("section " + Ws("Dumps/00030000.txt") + " 2");
  EXPECT_EQ(run.out,
            "41 6C 74 6F 3A 20 53 65 65 20 79 6F 75 20 61 67 61 69 6E 2C 20 FD 21 FE FF\n");
  run = Varnel2("section " + Ws("Dumps/00030000.txt") + " 12");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(".STRING 12"), std::string::npos);
}

}  // namespace
