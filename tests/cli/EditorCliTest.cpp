/*
 * Runs the inspect-data, string, section and check commands of varnel2 and compares their text,
 * JSON, warnings and exit codes with fixed expectations. SetUp writes a demo workspace into "ws"
 * before each test; tests that need other input write small data files, scripts or a ROM beside
 * it. Many numbers below come from that workspace: three blocks of 12, 4 and 3 strings, with
 * scripts for the first alone, where string 6 is empty and string 10 too tall. A plain check of it
 * therefore exits with 1, and tests that expect 0 point --dumps at another folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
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
  void SetUp() override { ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_ / "ws").ok); }

  CmdRun Varnel2(const std::string& args) { return RunProgram(VARNEL2_EXE, args, dir_); }
  std::string Ws(const std::string& name) const { return (dir_ / "ws" / name).string(); }
  // Binary mode keeps the line ends exactly as the test spells them. The name is relative to the
  // scratch folder, and a subfolder in it must exist already, since a failed open is not reported
  // here.
  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Must stay above dir_, which is initialised from it.
  varnel::testing::ScratchDir scratch_{"editor-cli"};
  fs::path dir_ = scratch_.path();
};

TEST_F(EditorCliTest, InspectDataPrintsTheParsedFile) {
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
  EXPECT_EQ(j["blocks"][0]["entry"], "Block C30000");
  // Addresses come out as image offsets: $C30000 becomes 030000 and $C40000 becomes 040000.
  EXPECT_EQ(j["blocks"][0]["pointerTable"], 0x030000);
  EXPECT_EQ(j["blocks"][0]["textBank"], 0x040000);
  EXPECT_EQ(j["blocks"][0]["spareAddress"], 0x030000);
  EXPECT_EQ(j["blocks"][0]["stringCount"], 12);
  // 144 does not stand in the .FORMAT line; it is worked out as 18 times 8.
  EXPECT_EQ(j["fontFormat"]["lineWidth"], 144);
  EXPECT_EQ(j["fontFormat"]["formatValue9"], 3);
  // The directive has nine numbers and the result nine fields, lineWidth among them.
  EXPECT_EQ(j["fontFormat"].size(), 9u);

  const nlohmann::json& single = j["singleByteTable"];
  ASSERT_EQ(single.size(), 5u);  // 00, 01, 0A, 41, 42 (colour only)
  // The .NULL range creates codes 00 and 01 with a placeholder text, here the characters "[$00]",
  // whose length counts as 0. The colour 3 comes from the .NULL line of the colour table.
  EXPECT_EQ(single[0], nlohmann::json::parse(R"({"code":0,"text":"5B 24 30 30 5D",
      "textLength":0,"colour":3,"isPlaceholder":1})"));
  // The data file holds the escape \x0D as four characters; it is read as one byte, which makes
  // the length 5.
  EXPECT_EQ(single[2]["text"], "61 62 0D 63 64");
  EXPECT_EQ(single[2]["textLength"], 5);
  EXPECT_EQ(single[4]["code"], 0x42);
  // Code 42 appears in the colour table alone, so it has a colour but a null text, which is not
  // the same as an empty one.
  EXPECT_TRUE(single[4]["text"].is_null());
  EXPECT_EQ(single[4]["colour"], 7);
  // A code of four digits goes into the table of its own for double bytes.
  ASSERT_EQ(j["doubleByteTable"].size(), 1u);
  EXPECT_EQ(j["doubleByteTable"][0]["code"], 0x8140);
  EXPECT_EQ(j["doubleByteTable"][0]["text"], "82 A0");

  EXPECT_EQ(j["marks"], nlohmann::json::parse(R"({"Blue1":false,"Green1":false,"Red1":true,
      "Solid1":true,"Gradient1":false,"HideCodes":false,"UseVWFRoutine1":false})"));
  EXPECT_EQ(j["windows"], nlohmann::json::parse(R"({"TxtForm":null,"HexForm":"hide",
      "KanaForm":null})"));
  EXPECT_EQ(j["ignored"], nlohmann::json::parse("[3]"));
  EXPECT_EQ(j["rejected"], nlohmann::json::parse("[5]"));
  // The misspelt directive, also on stderr.
  ASSERT_EQ(j["warnings"].size(), 1u);
  EXPECT_EQ(j["warnings"][0]["line"], 3);
  EXPECT_EQ(
      j["warnings"][0]["text"],
      "\".BLCOK\" is no directive, so the line is ignored; write .BLOCK if it is meant as one");
  EXPECT_EQ(run.err,
            "varnel2: warning: data.txt line 3: \".BLCOK\" is no directive, so the line "
            "is ignored; write .BLOCK if it is meant as one\n");
  // Keys in the order the command prints the fields.
  EXPECT_LT(run.out.find("\"blocks\""), run.out.find("\"fontFormat\""));
  // Searched in the raw text because nlohmann::json sorts the keys of an object, so the parsed
  // value no longer shows their order.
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
  // The offset is the pointer added to the block's text bank: 040000 plus 1072 gives 041072. The
  // compared part is 38 characters long and stops at the first letter of the next word.
  EXPECT_EQ(run.out.substr(0, 38), "pointer 1072 offset 041072 header 49 c");
  // Counting from 0, characters 1 and 3 are the ones with codes above 0FF: 1B7 and 1A6.
  EXPECT_NE(run.out.find("codes 0B6 1B7 0DE 1A6 020"), std::string::npos);
  EXPECT_EQ(run.out.back(), '\n');

  // Block 0 has strings 0 to 11 and the file has blocks 0 to 2, so 12 and 3 are the first numbers
  // past the end. Both are failures (1), not usage errors (2).
  run = Varnel2("string " + Ws("demo.smc") + " " + Ws("demo-data.txt") + " 0 12");
  EXPECT_EQ(run.exitCode, 1);
  run = Varnel2("string " + Ws("demo.smc") + " " + Ws("demo-data.txt") + " 3 0");
  EXPECT_EQ(run.exitCode, 1);
}

TEST_F(EditorCliTest, StringOutsideTheImageIsAnError) {
  // The image ends at 03FFFF. The header of string 0 sits on that last byte, so its codes would
  // have to start at 040000, outside the image.
  varnel::demo::RomBuilder rom(0x40000);
  rom.Put16(0x030000, 0xFFFF);  // string 0 at 0x03FFFF: its header alone fits
  rom.Put8(0x03FFFF, 0x04);
  const std::vector<uint8_t> file = rom.Build(false);
  std::ofstream(dir_ / "small.smc", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // Block 1 places its pointer table on the image's last byte, where a two-byte pointer no longer
  // fits. That gives a different message from a string that starts inside and runs out.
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
  // FE is written between the two lines only; the break after "B" adds none.
  EXPECT_EQ(run.out, "41 FE 42 FF\n");
  run = Varnel2("section " + Ws("Dumps/00030000.txt") + " 2");
  EXPECT_EQ(run.out,
            "41 6C 74 6F 3A 20 53 65 65 20 79 6F 75 20 61 67 61 69 6E 2C 20 FD 21 FE FF\n");
  // The sections run from 0 to 11, and the error repeats the marker that was looked for.
  run = Varnel2("section " + Ws("Dumps/00030000.txt") + " 12");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(".STRING 12"), std::string::npos);
}

TEST_F(EditorCliTest, CheckReportsTheDemoWorkspace) {
  // Each finding says what to do next.
  const std::string noFileNextStep =
      " (selecting the block in Varnel2Text writes its skeleton; varnel2 export and varnel2 "
      "import fill one from a PO or CSV file)";
  const std::string args = "check " + Ws("demo.smc") + " " + Ws("demo-data.txt");
  CmdRun run = Varnel2(args);
  EXPECT_EQ(run.exitCode, 1) << run.err;  // string 10 runs past the last line
  // Percentages are rounded to the nearest whole number: 11 of 12 is 91.7 and prints as 92, 11 of
  // 19 is 57.9 and prints as 58. String 10 counts as translated although it does not fit, while
  // string 6 is empty and does not. Blocks without a script still add their strings to the total.
  EXPECT_EQ(run.out,
            "block 0 string 6: empty section (not translated yet: write its text between "
            "\".STRING 6\" and \".ENDS\")\n"
            "block 0 string 10: 7 lines, the box shows 6 (in the editor's lower box: shorten the "
            "text or take out a [NEWLINE])\n"
            "block 1: no script file \"" +
                Ws("Dumps/00050000.txt") + "\"" + noFileNextStep +
                "\n"
                "block 2: no script file \"" +
                Ws("Dumps/00060000.txt") + "\"" + noFileNextStep +
                "\n"
                "block 0: 11 of 12 strings translated (92%), 1 do not fit\n"
                "block 1: 0 of 4 strings translated (0%), 0 do not fit\n"
                "block 2: 0 of 3 strings translated (0%), 0 do not fit\n"
                "all blocks: 11 of 19 strings translated (58%), 1 do not fit (variable width, in "
                "the editor's lower box; "
                "--table measures the game's box)\n");

  run = Varnel2(args + " --json");
  EXPECT_EQ(run.exitCode, 1);
  const nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["translated"], 11);
  EXPECT_EQ(j["total"], 19);
  EXPECT_EQ(j["failing"], 1);
  EXPECT_EQ(j["variableWidth"], true);
  ASSERT_EQ(j["blocks"].size(), 3u);
  const nlohmann::json& block = j["blocks"][0];
  EXPECT_EQ(block["scriptFound"], true);
  ASSERT_EQ(block["strings"].size(), 12u);
  EXPECT_EQ(block["strings"][6]["section"], "empty");
  const nlohmann::json& tall = block["strings"][10];
  EXPECT_EQ(tall["fits"], false);
  EXPECT_EQ(tall["boxLines"], 7);
  ASSERT_EQ(tall["findings"].size(), 1u);
  EXPECT_EQ(tall["findings"][0]["kind"], "too-many-lines");
  EXPECT_EQ(tall["findings"][0]["boxLines"], 7);
  // "failing" marks the findings that turn the exit code to 1; an empty section is reported too
  // but does not do so.
  EXPECT_EQ(tall["findings"][0]["failing"], true);
  EXPECT_EQ(block["strings"][2]["fits"], true);  // "[PLAYER]" is a code
  EXPECT_EQ(j["blocks"][1]["scriptFound"], false);
  // The list is empty for a block without a script, although its four strings are part of the
  // total of 19.
  EXPECT_EQ(j["blocks"][1]["strings"].size(), 0u);
}

// The data file's warnings go to stderr with their lines and into the JSON;
// they fail the check only with --strict. The sample workspace has none.
TEST_F(EditorCliTest, CheckTellsTheDataFilesWarningsAndFailsOnThemOnlyWhenStrict) {
  fs::create_directories(dir_ / "other");
  // One good string is enough for exit code 0, since sections that are missing do not fail the
  // check. Whatever turns the code to 1 below must then come from the warnings.
  WriteFile("other/00030000.txt", ".STRING 0\r\nHello, [PLAYER]!\r\n.ENDS\r\n");
  WriteFile("typo.txt",
            ".VWF on\n"
            ".BLOCK $C30000 $C40000 $C48000 12\n"
            ".BLOK $C50000 $C50000 $C50000 4\n"
            ".BLOCK $C6OOOO $C60000 $C60000 3\n");
  const std::string dumps = " --dumps " + (dir_ / "other").string();
  const std::string typo = "check " + Ws("demo.smc") + " " + (dir_ / "typo.txt").string() + dumps;
  const std::string told =
      "varnel2: warning: typo.txt line 3: \".BLOK\" is no directive, so the line is ignored; "
      "write .BLOCK if it is meant as one\n"
      "varnel2: warning: typo.txt line 4: .BLOCK pointer table \"$C6OOOO\" is read as $C6: "
      "\"OOOO\" after it is dropped (the letter O where a zero is meant?); write $ and the digits "
      "0-9, A-F for a hexadecimal number\n";
  CmdRun run = Varnel2(typo);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, told);
  // Warnings stay out of standard output, so a program that reads the report does not meet them
  // there.
  EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
  // The script's name comes from the pointer table's address, so $C6 leads to 000000C6.txt. This
  // shows the effect of the mistyped letters that the warning describes.
  EXPECT_NE(run.out.find("block 1: no script file \"" + (dir_ / "other" / "000000C6.txt").string()),
            std::string::npos)
      << run.out;

  run = Varnel2(typo + " --strict");
  EXPECT_EQ(run.exitCode, 1);
  // --strict changes the exit code alone; the warnings read the same as without it.
  EXPECT_EQ(run.err, told);

  run = Varnel2(typo + " --json");
  EXPECT_EQ(run.exitCode, 0);
  const nlohmann::json j = nlohmann::json::parse(run.out);
  ASSERT_EQ(j["dataFileWarnings"].size(), 2u);
  EXPECT_EQ(j["dataFileWarnings"][0]["line"], 3);
  EXPECT_EQ(j["dataFileWarnings"][1]["line"], 4);
  EXPECT_NE(j["dataFileWarnings"][1]["text"].get<std::string>().find("is read as $C6"),
            std::string::npos);
  EXPECT_EQ(j["translated"], 1);  // the keys before stay as they were

  // The sample workspace: no warning, and --strict passes what passes without it.
  const std::string demo = "check " + Ws("demo.smc") + " " + Ws("demo-data.txt");
  // Needs the other folder: the workspace's own script has the string that is too tall, which
  // would give 1 with or without --strict.
  run = Varnel2(demo + dumps + " --strict");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  run = Varnel2(demo + " --json");
  // The key must be there even with nothing to tell: a missing one would read as null, which does
  // not equal an empty array.
  EXPECT_EQ(nlohmann::json::parse(run.out)["dataFileWarnings"], nlohmann::json::array());
  run = Varnel2("inspect-data " + Ws("demo-data.txt"));
  EXPECT_EQ(nlohmann::json::parse(run.out)["warnings"], nlohmann::json::array());
  EXPECT_EQ(run.err, "");
}

TEST_F(EditorCliTest, CheckReadsTheDumpsFolderItIsGiven) {
  fs::create_directories(dir_ / "other");
  WriteFile("other/00030000.txt",
            ".STRING 0\r\nHello, [PLAYER]!\r\n.ENDS\r\n.STRING 1\r\nOne\r\n.ENDS\r\n");
  // Six lines fill the box exactly. The blank line before .ENDS must not count as a seventh, or
  // block 1 would report a string that does not fit.
  WriteFile("other/00050000.txt", ".STRING 0\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\n\r\n.ENDS\r\n");
  const std::string args = "check " + Ws("demo.smc") + " " + Ws("demo-data.txt") + " --dumps " +
                           (dir_ / "other").string();
  CmdRun run = Varnel2(args);
  // Missing and empty sections are progress, not failures.
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // The script has sections 0 and 1 only, so string 2 is the first one reported as missing.
  EXPECT_NE(run.out.find("block 0 string 2: no section \".STRING 2\"\n"), std::string::npos);
  // 2 of 12 is 16.7 percent, printed as 17.
  EXPECT_NE(run.out.find("block 0: 2 of 12 strings translated (17%), 0 do not fit\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("block 1: 1 of 4 strings translated (25%), 0 do not fit\n"),
            std::string::npos);

  // Replaces the whole script of block 0. A misspelt code is a failure, unlike a missing section,
  // because it is text the game cannot be given as written.
  WriteFile("other/00030000.txt", ".STRING 0\r\nHello, [PLAYR]!\r\n.ENDS\r\n");
  run = Varnel2(args);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("block 0 string 0: unknown code \"[PLAYR]\" in line 1\n"),
            std::string::npos)
      << run.out;

  // A line too wide for the lower box says how to mend it.
  WriteFile("other/00030000.txt",
            ".STRING 0\r\nThis line is much too long for the box below.\r\n.ENDS\r\n");
  run = Varnel2(args);
  EXPECT_EQ(run.exitCode, 1);
  // The search starts after the number of pixels, so the test does not depend on the exact widths
  // of the letters.
  EXPECT_NE(run.out.find(" pixels too wide (in the editor's lower box: shorten the line or break "
                         "it with [NEWLINE])\n"),
            std::string::npos)
      << run.out;
}

// Each finding's "line" counts from 1, as its text does: the number the
// translator looks for in the section.
TEST_F(EditorCliTest, CheckJsonNamesLinesAsItsTextDoes) {
  fs::create_directories(dir_ / "lines");
  // Puts the fault on the second line of both sections: sixty W are too wide for the box, and
  // [PLAYR] is no code. A count from 0 would give 1 in both cases and be noticed.
  WriteFile("lines/00030000.txt", ".STRING 0\r\nShort\r\n" + std::string(60, 'W') +
                                      "\r\n.ENDS\r\n.STRING 1\r\nA\r\nB [PLAYR]\r\n.ENDS\r\n");
  const CmdRun run = Varnel2("check " + Ws("demo.smc") + " " + Ws("demo-data.txt") +
                             " --json --dumps " + (dir_ / "lines").string());
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  const nlohmann::json& strings = j["blocks"][0]["strings"];
  struct Case {
    int string;
    const char* kind;
    int line;
  } const cases[] = {{0, "too-wide", 2}, {1, "unknown-code", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const nlohmann::json& findings = strings[c.string]["findings"];
    // The test stops here unless there is exactly one finding, because findings[0] is read next.
    ASSERT_EQ(findings.size(), 1u) << findings.dump();
    EXPECT_EQ(findings[0]["kind"], c.kind);
    EXPECT_EQ(findings[0]["line"], c.line);
    const std::string text = findings[0]["text"];
    const size_t at = text.find("line ");
    ASSERT_NE(at, std::string::npos) << text;
    // The number starts five characters after the place found, the length of "line ". Comparing it
    // with the same c.line ties the text and the JSON field together.
    EXPECT_EQ(std::stoi(text.substr(at + 5)), c.line) << text;
  }
  // The widest line is also counted from 1: the W line is the second.
  EXPECT_EQ(strings[0]["widestLine"], 2);
}

TEST_F(EditorCliTest, CheckFailsClearlyOnBadInput) {
  // The data file stands in for a ROM: it exists and can be read, so the refusal comes from its
  // contents, not from opening it.
  CmdRun run = Varnel2("check " + Ws("demo-data.txt") + " " + Ws("demo-data.txt"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("not the correct ROM"), std::string::npos) << run.err;
  run = Varnel2("check " + Ws("demo.smc") + " " + Ws("none.txt"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Could not open FONT file"), std::string::npos) << run.err;
  // With an argument left out the command line itself is wrong, hence 2 instead of 1.
  run = Varnel2("check " + Ws("demo.smc"));
  EXPECT_EQ(run.exitCode, 2);
}

// A FIFO named as a block's script neither hangs the check nor passes as read.
TEST_F(EditorCliTest, CheckRefusesAScriptThatIsNotARegularFile) {
  const fs::path fifo = dir_ / "ws" / "Dumps" / "00050000.txt";
  // The demo workspace has no script for block 1, so the name is free. Opening a FIFO to read
  // waits for a writer, and none ever comes here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The time limit turns a hang into a failed test: timeout ends with 124 when it has to stop the
  // program, which is not the 1 expected below.
  const CmdRun run = RunProgram("timeout 20 " + std::string(VARNEL2_EXE),
                                "check " + Ws("demo.smc") + " " + Ws("demo-data.txt"), dir_);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find(fifo.string() + ": not a regular file"), std::string::npos) << run.err;
  // One unreadable script does not stop the rest: block 0 is still checked and reported.
  EXPECT_NE(run.out.find("block 0: 11 of 12 strings translated (92%), 1 do not fit\n"),
            std::string::npos);
}

// JSON holds any path: bytes of a folder name that are not UTF-8 become U+FFFD.
TEST_F(EditorCliTest, CheckJsonHoldsAPathThatIsNotUtf8) {
  // The bytes FF and FE never occur in UTF-8, so this name cannot be written into JSON as it is.
  const fs::path odd = dir_ / std::string("ws-\xff\xfe");
  fs::create_directories(odd);
  // The target exists already, so the contents of Dumps are copied straight into it, not into a
  // subfolder.
  fs::copy(dir_ / "ws" / "Dumps", odd, fs::copy_options::recursive);
  const CmdRun run = Varnel2("check " + Ws("demo.smc") + " " + Ws("demo-data.txt") + " --dumps '" +
                             odd.string() + "' --json");
  // The copied scripts include the string that is too tall, so 1 is the normal result here and no
  // sign of trouble with the path.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  // Each of the two bytes is replaced by a character of its own, so the length of the damage stays
  // visible.
  EXPECT_EQ(j["dumps"], (dir_ / "ws-\uFFFD\uFFFD").string());
  // Finding the 11 strings shows that the folder was opened by its real bytes; the replacement is
  // made for the printed path only.
  EXPECT_EQ(j["translated"], 11);
}

}  // namespace
