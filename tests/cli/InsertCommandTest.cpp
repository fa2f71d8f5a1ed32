/*
 * Runs the varnel2 program on a sample workspace and judges it from the outside, by exit code,
 * printed text and the bytes of the files left behind. The fixture writes the workspace and builds
 * the insert command line; the tests then edit that string or the workspace files to provoke each
 * case. Reading the ROM before and after a run shows whether it was touched, and CodesAt reads a
 * string back out of a written image. In these cases exit code 1 goes with input that is refused
 * for its content and 2 with a command line that is refused. Where check and render read the same
 * table, they are run as well.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "varnel/common/HeaderChecksum.h"
#include "varnel/common/RomImage.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/editor/GameString.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/TableMap.h"

using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::testing;

namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object and calls SetUp for each test, so each begins with the
// workspace and toolong.txt written anew. Within one test the files stay from run to run, so a
// check that an output is absent must come before the run that creates it.
class InsertCommand : public ::testing::Test {
 protected:
  // The sample script inserts as shipped; "toolong.txt" holds one string too
  // long for a game string (49 codes).
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a
    // half-written workspace.
    ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_).ok);
    std::string script = ReadFileText(P("Dumps/00030000.txt"));
    const std::string shipped =
        "Rest[NEWLINE]at[NEWLINE]the[NEWLINE]inn[NEWLINE]for[NEWLINE]ten[NEWLINE]gold?";
    // The search text must match the shipped script exactly: if it is not found, find returns npos
    // and replace throws. The new text is plain characters without a [NEWLINE], and its 49
    // characters give the 49 codes that the error message counts.
    script.replace(script.find(shipped), shipped.size(),
                   "Will you stay at the inn tonight? It is ten gold.");
    WriteFileText(P("toolong.txt"), script);
  }

  CmdRun Run(const std::string& args) { return RunProgram(VARNEL2_EXE, args, dir_); }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  // ROM, data file, table and script of the sample workspace for block 0.
  std::string Args(const std::string& rom, const std::string& script = "Dumps/00030000.txt") {
    // Tests swap parts of this string by searching for them, the data file's path and the " 0 " of
    // the block number, so the block number must keep one space on each side.
    return "insert " + P(rom) + " " + P("demo-data.txt") + " " + P("demo.tbl") + " 0 " + P(script);
  }

  // Must stay declared before dir_, because members are initialised in declaration order and dir_
  // takes its path from this one.
  ScratchDir scratch_{"insert"};
  fs::path dir_ = scratch_.path();
};

// Reads one string of block 0 back as its codes. The block is written out here (pointer table
// 030000, text base 040000, 12 strings), so it fits only images with the sample's layout. The
// offsets count from the start of the image, so a copier header is skipped first; the span merely
// points into the file's bytes, and the codes are copied out before returning.
std::vector<uint16_t> CodesAt(const Bytes& file, uint32_t index) {
  const uint32_t header = CopierHeaderSize(file.size());
  const std::span<const uint8_t> image(file.data() + header, file.size() - header);
  const GameString s = ReadGameString(ImageView(image), {0x030000, 0x040000, 0, 12}, index);
  return std::vector<uint16_t>(s.codes.begin(), s.codes.begin() + s.count);
}

// The order of the runs matters: the refused script goes first, so that out.smc can be shown not
// to exist, and the good run then creates it for the comparisons further down.
TEST_F(InsertCommand, WritesTheTranslationAllOrNothing) {
  const Bytes rom = ReadFileBytes(P("demo.smc"));
  CmdRun run = Run(Args("demo.smc", "toolong.txt") + " -o " + P("out.smc"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "varnel2: " + P("toolong.txt") +
                         ": string 10, line 76: 49 codes; a game string holds at most 32\n"
                         "varnel2: 1 error; nothing was written\n");
  EXPECT_FALSE(fs::exists(P("out.smc")));

  run = Run(Args("demo.smc") + " -o " + P("out.smc"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The figures check each other: 041000 to 0410D7 inclusive is D8 hex, or 216 bytes, which is 214
  // used and 2 left; the spare area is 8000 hex, or 32768 bytes, which is 63 used and 32705 left.
  EXPECT_EQ(run.out,
            "Inserted 10 of 12 strings (2 kept their bytes); span 041000-0410D7: 214 of 216 bytes "
            "used, 2 left; spare area 048000-04FFFF: 63 of 32768 bytes used, 32705 left; wrote " +
                P("out.smc") + "\n");
  EXPECT_TRUE(ReadFileBytes(P("demo.smc")) == rom);
  const Bytes out = ReadFileBytes(P("out.smc"));
  ASSERT_EQ(out.size(), rom.size());
  const TableMap table = ReadTableMap(varnel::demo::DemoTableFile());
  // The expected codes come from the table and the plain English text, not from the program's
  // output, so this checks encoding, pointer and placement together.
  EXPECT_EQ(CodesAt(out, 0), EncodeThroughTable(table, "Welcome to the town of Varnel!").codes);

  // With a copier header the same image is written behind it.
  WriteFileBytes(P("header.smc"), varnel::demo::BuildDemoRom(true));
  run = Run(Args("header.smc") + " --in-place");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Bytes withHeader = ReadFileBytes(P("header.smc"));
  ASSERT_EQ(withHeader.size(), out.size() + 512);
  // Past the 512 header bytes the image must equal the one written with -o, so neither the header
  // nor --in-place changes what is inserted.
  EXPECT_TRUE(std::equal(out.begin(), out.end(), withHeader.begin() + 512));

  // A dry run lists every string and writes nothing.
  run = Run(Args("demo.smc") + " --dry-run");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // rfind with position 0 can match only at the very start, so string 0 has to be the first line
  // printed.
  EXPECT_EQ(run.out.rfind("string 0: translated, 30 codes, kind 0, 31 bytes at 041000\n", 0), 0u)
      << run.out;
  EXPECT_NE(run.out.find("string 6: no text, kept, 10 codes, kind 2, 13 bytes at 041092\n"
                         "string 7: translated"),
            std::string::npos);
  EXPECT_NE(run.out.find("\nDry run, nothing written: Inserted 10 of 12 strings"),
            std::string::npos);
  EXPECT_TRUE(ReadFileBytes(P("demo.smc")) == rom);

  // One line per error; then nothing is written, in place or not.
  std::string script = ScriptTextFromFileBytes(ReadFileText(P("Dumps/00030000.txt")));
  // Both edits keep the length of the text they replace. The first puts byte E9 right after the H,
  // hence column 2; the second turns a space into a line break, which splits string 5 into two
  // text lines.
  script.replace(script.find("Hello."), 6, "H\xE9llo.");
  script.replace(script.find("You found"), 9, "You\nfound");
  WriteFileText(P("bad.txt"), ScriptFileBytes(script));
  // The same two errors must appear for both ways of writing, and both in one run: the first error
  // must not hide the second.
  for (const std::string& target : {" -o " + P("bad.smc"), std::string(" --in-place")}) {
    run = Run(Args("demo.smc", "bad.txt") + target);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "varnel2: " + P("bad.txt") +
                           ": string 1, line 14, column 2: byte E9 has no code in the table\n"
                           "varnel2: " +
                           P("bad.txt") +
                           ": string 5, line 43: the section has 2 text lines; a game string is "
                           "one line (the game wraps by itself)\n"
                           "varnel2: 2 errors; nothing was written\n");
    EXPECT_TRUE(run.out.empty());
  }
  EXPECT_FALSE(fs::exists(P("bad.smc")));
  EXPECT_TRUE(ReadFileBytes(P("demo.smc")) == rom);

  // With --fix-checksum the new image's header checksum matches it.
  run = Run(Args("demo.smc") + " --fix-checksum -o " + P("fixed.smc"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Bytes fixed = ReadFileBytes(P("fixed.smc"));
  EXPECT_TRUE(StoredHeaderChecksum(fixed)->Matches(*ComputeHeaderChecksum(fixed)));
  // The image written without the flag must not match, or the line above would pass even if
  // --fix-checksum did nothing.
  EXPECT_FALSE(StoredHeaderChecksum(out)->Matches(*ComputeHeaderChecksum(out)));

  // Usage: where to write, and never over an input.
  for (const std::string& output : {P("demo.smc"), P("Dumps/00030000.txt"), P("demo.tbl")}) {
    EXPECT_EQ(Run(Args("demo.smc") + " -o " + output).exitCode, 2) << output;
  }
  EXPECT_TRUE(ReadFileBytes(P("demo.smc")) == rom);
  EXPECT_EQ(Run(Args("demo.smc")).exitCode, 2);
  EXPECT_EQ(Run(Args("demo.smc") + " -o " + P("x.smc") + " --in-place").exitCode, 2);
  // The sample data file lists blocks 0 to 2, so 3 is the first number without a block. The number
  // itself is well formed, which makes this exit code 1 and not 2.
  run = Run(Args("demo.smc").replace(Args("demo.smc").find(" 0 "), 3, " 3 ") + " --dry-run");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("there is no block 3"), std::string::npos);
}

// A table line that is not read as written is told once, at its own line,
// before the script positions whose text it would have held.
TEST_F(InsertCommand, ATableLineNotReadIsToldOnceAtItsLine) {
  std::string table = ReadFileText(P("demo.tbl"));
  // The search includes the line break before the entry so that it matches only at the start of a
  // line; adding 1 moves from that break to the first digit of the code.
  const size_t at = table.find("\n65=e") + 1;
  table.replace(at, 2, "6G");  // "6G=e": read as code 6
  WriteFileText(P("typo.tbl"), table);
  // The line number is one more than the line breaks before the entry. The edit replaced two
  // characters by two, so the position still holds.
  const size_t line = 1 + static_cast<size_t>(std::count(table.begin(), table.begin() + at, '\n'));
  const std::string told = "varnel2: warning: typo.tbl line " + std::to_string(line) +
                           ": the code is not a hexadecimal number";
  for (const std::string& command :
       {"insert " + P("demo.smc") + " " + P("demo-data.txt") + " " + P("typo.tbl") + " 0 " +
            P("Dumps/00030000.txt") + " --dry-run",
        "check " + P("demo.smc") + " " + P("demo-data.txt") + " --table " + P("typo.tbl")}) {
    const CmdRun run = Run(command);
    EXPECT_EQ(run.err.rfind(told, 0), 0u) << run.err;
    // Searching again from position 1 skips the match at the start, so a second copy of the
    // warning would be found.
    EXPECT_EQ(run.err.find(told, 1), std::string::npos) << run.err;
  }
}

// The data file named where the table file belongs is refused with its
// reason before anything is read through it.
TEST_F(InsertCommand, ADataFileGivenAsTheTableIsRefused) {
  const Bytes rom = ReadFileBytes(P("demo.smc"));
  const std::string refused =
      "varnel2: " + P("demo-data.txt") +
      ": line 17 holds the text block data file's directive \".BLOCK\": this is a data file, not "
      "a table file; choose the table file (the one the data file names with .INSERTTABLE)\n";
  // Three commands that take a table must give the same refusal. Insert runs with --in-place here,
  // so the ROM comparison after the loop would notice a write.
  for (const std::string& command :
       {"insert " + P("demo.smc") + " " + P("demo-data.txt") + " " + P("demo-data.txt") + " 0 " +
            P("Dumps/00030000.txt") + " --in-place",
        "check " + P("demo.smc") + " " + P("demo-data.txt") + " --table " + P("demo-data.txt"),
        "render " + P("demo.smc") + " " + P("demo-data.txt") + " 0 2 --table " +
            P("demo-data.txt") + " --script " + P("Dumps/00030000.txt") + " -o " +
            P("out.rgb565")}) {
    const CmdRun run = Run(command);
    EXPECT_EQ(run.exitCode, 1) << command;
    EXPECT_EQ(run.err, refused) << command;
    EXPECT_TRUE(run.out.empty()) << command;
  }
  EXPECT_TRUE(ReadFileBytes(P("demo.smc")) == rom);
  EXPECT_FALSE(fs::exists(P("out.rgb565")));
  // A script text file holds no entry at all.
  const CmdRun run = Run("insert " + P("demo.smc") + " " + P("demo-data.txt") + " " +
                         P("Dumps/00030000.txt") + " 0 " + P("Dumps/00030000.txt") + " --dry-run");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("00030000.txt: no line is a table entry"), std::string::npos) << run.err;
}

// Compares three pictures of each string: the original ROM drawn through the table, the ROM after
// insertion, and the original ROM without the table. The first two must be equal.
TEST_F(InsertCommand, RenderWithTheTableDrawsWhatInsertionGives) {
  ASSERT_EQ(Run(Args("demo.smc") + " -o " + P("out.smc")).exitCode, 0);
  const std::string data = P("demo-data.txt");
  const std::string script = " --script " + P("Dumps/00030000.txt");
  // String 8 moved to the spare area, string 6 has no text and keeps its bytes.
  for (const char* string : {"2", "6", "8"}) {
    SCOPED_TRACE(string);
    CmdRun run = Run("render " + P("demo.smc") + " " + data + " 0 " + string + script +
                     " --table " + P("demo.tbl") + " -o " + P("table.rgb565"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = Run("render " + P("out.smc") + " " + data + " 0 " + string + script + " -o " +
              P("inserted.rgb565"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = Run("render " + P("demo.smc") + " " + data + " 0 " + string + script + " -o " +
              P("rom.rgb565"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string table = ReadFileText(P("table.rgb565"));
    EXPECT_EQ(table.size(), 320u * 256u * 2u);
    EXPECT_TRUE(table == ReadFileText(P("inserted.rgb565")));
    // The picture through the table must differ from the untouched ROM's for 2 and 8, which are
    // translated, and equal it for 6. This shows that the table really had an effect.
    EXPECT_EQ(table == ReadFileText(P("rom.rgb565")), std::string(string) == "6");
  }

  WriteFileText(P("bad.txt"), ".STRING 2\r\n[$41]\r\n.ENDS\r\n");
  const CmdRun run = Run("render " + P("demo.smc") + " " + data + " 0 2 --script " + P("bad.txt") +
                         " --table " + P("demo.tbl") + " -o " + P("bad.rgb565"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "varnel2: " + P("bad.txt") +
                         ": string 2, line 2, column 1: \"[$41]\" writes bytes of the preview "
                         "only; write glyph numbers as [#1B1]\n");
  EXPECT_FALSE(fs::exists(P("bad.rgb565")));
  // A table without a script leaves nothing to encode, and is refused as a usage error.
  EXPECT_EQ(Run("render " + P("demo.smc") + " " + data + " 0 2 --table " + P("demo.tbl") + " -o " +
                P("t.rgb565"))
                .exitCode,
            2);
}

// Another listed block whose pointer table lies in block 0's spare area, and one
// whose strings lie in its span: the insertion writes over neither.
TEST_F(InsertCommand, RefusesToWriteOverAnotherListedBlock) {
  const Bytes rom = ReadFileBytes(P("demo.smc"));
  // The two lines become blocks 3 and 4. Block 4's table starts at 030002, the second entry of
  // block 0's table, so its two strings are block 0's strings 1 and 2 and lie in the span that is
  // rewritten.
  WriteFileText(P("more-data.txt"), ReadFileText(P("demo-data.txt")) +
                                        ".BLOCK $C4A000 $C40000 $C40000 2\n"
                                        ".BLOCK $C30002 $C40000 $C40000 2\n");
  std::string args = Args("demo.smc");
  args.replace(args.find(P("demo-data.txt")), P("demo-data.txt").size(), P("more-data.txt"));
  for (const std::string& target : {" -o " + P("out.smc"), std::string(" --in-place")}) {
    const CmdRun run = Run(args + target);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("varnel2: block 0: the spare area 048000-04FFFF would be written over "
                           "block 3's pointer table at 04A000-04A003\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("varnel2: block 0: the span 041000-0410D7 would be written over block "
                           "4's strings at "),
              std::string::npos)
        << run.err;
    // The count and the string number are block 4's own, so its string 0 is meant here.
    EXPECT_NE(run.err.find("(2 of them, the first string 0)"), std::string::npos) << run.err;
    // Its pointer table lies in block 0's, which the insertion rewrites as well.
    EXPECT_NE(run.err.find("varnel2: block 0: the pointer table 030000-030017 would be written "
                           "over block 4's pointer table at 030002-030005\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("3 errors; nothing was written"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(P("out.smc")));
  EXPECT_TRUE(ReadFileBytes(P("demo.smc")) == rom);
}

}  // namespace
