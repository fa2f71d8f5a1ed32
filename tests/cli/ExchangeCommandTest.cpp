// varnel2 source, export and import against the tools translation teams use:
// GNU gettext's msgfmt, msgcat and msgmerge, translate-toolkit's pocount,
// Python's csv module and, where installed, LibreOffice. A test whose client
// is missing says so and skips.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "varnel/demo/DemoRom.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;
using testing::CmdRun;
using testing::ReadFileText;
using testing::WriteFileText;

// Looks the program up with the shell's own "command -v", which exits with 0 when the name
// resolves. A shell that cannot be started also counts as a missing program. The name is pasted in
// unquoted, so pass a plain program name.
bool Have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and the test would run on. Use it directly in the test body, before the
// steps that need the client.
#define REQUIRE_CLIENT(program) \
  if (!Have(program)) GTEST_SKIP() << program << " is not installed"

// GoogleTest builds a new fixture for each test, so every test edits its own copy of the demo
// workspace. Commands run with that workspace as the current directory, which is why the tests
// pass bare file names to the tools but prefix ws_ when they read or write a file themselves.
class ExchangeCommands : public ::testing::Test {
 protected:
  testing::ScratchDir dir_{"exchange-cli"};
  // Built from dir_, so it must stay declared after it: members are initialised in order of
  // declaration.
  fs::path ws_ = dir_.path() / "ws";

  void SetUp() override { ASSERT_TRUE(demo::WriteDemoWorkspace(ws_).ok); }

  // The "cd" is passed as part of the program text, so this relies on RunProgram handing its text
  // to a shell. The path stands in single quotes and may not contain one itself.
  CmdRun Run(const std::string& args) const {
    return testing::RunProgram("cd '" + ws_.string() + "' && " VARNEL2_EXE, args, dir_.path());
  }
  CmdRun Shell(const std::string& command) const {
    return testing::RunProgram("cd '" + ws_.string() + "' &&", command, dir_.path());
  }
  // blocks goes in as positional arguments before the options; left empty, the export covers all
  // blocks.
  CmdRun Export(const std::string& format, const std::string& file,
                const std::string& blocks = "") const {
    return Run("export demo.smc demo-data.txt " + blocks + " --format " + format + " -o " + file);
  }
  CmdRun Import(const std::string& file, const std::string& extra = "") const {
    return Run("import " + file + " demo.smc demo-data.txt " + extra);
  }
  // A snapshot of every script by file name. Comparing two snapshots catches changed, added and
  // removed files alike, and the map's sorting makes the result independent of the directory
  // order.
  std::map<std::string, std::string> Scripts() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(ws_ / "Dumps"))
      files[e.path().filename().string()] = ReadFileText(e.path());
    return files;
  }
  // Replaces the msgstr of one context in a PO file as a PO editor would.
  void SetMsgstr(const std::string& file, const std::string& context, const std::string& text) {
    std::string po = ReadFileText(ws_ / file);
    // The closing quote belongs to the search: without it "C30000:1" would also match "C30000:10".
    const size_t at = po.find("msgctxt \"" + context + "\"");
    // A failed assertion here leaves only this helper; the calling test carries on.
    ASSERT_NE(at, std::string::npos);
    const size_t str = po.find("\nmsgstr ", at) + 1;
    // An entry runs to the next blank line or the end of the file, so a msgstr wrapped over
    // several quoted lines is replaced whole. The new text goes in as it is and must already be
    // escaped for PO.
    const size_t end = po.find("\n\n", str);
    po.replace(str, (end == std::string::npos ? po.size() : end) - str, "msgstr \"" + text + "\"");
    WriteFileText(ws_ / file, po);
  }
};

TEST_F(ExchangeCommands, SourcePrintsOneLinePerString) {
  const CmdRun all = Run("source demo.smc demo-data.txt 0");
  ASSERT_EQ(all.exitCode, 0) << all.err;
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(all.out.rfind("0\tﾖｳｺｿ ｳﾞｧﾙﾈﾙﾉ ﾑﾗﾍ!\n1\tｺﾝﾆﾁﾊ｡ ｹﾞﾝｷﾃﾞｽｶ?\n", 0), 0u) << all.out;
  // Block 0 has strings 0 to 11. Twelve line ends in all mean that no line break inside a string
  // reaches the output as a real one.
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 12);
  const CmdRun json = Run("source demo.smc demo-data.txt 1 3 --json");
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_NE(json.out.find("\"string\": 3"), std::string::npos) << json.out;
  // String 3 of block 1 was found above and string 4 is not, which pins the upper end of the
  // block.
  const CmdRun missing = Run("source demo.smc demo-data.txt 1 4");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("there is no string 4"), std::string::npos) << missing.err;
}

TEST_F(ExchangeCommands, GettextAcceptsTheExportAndPocountCountsAsWeDo) {
  REQUIRE_CLIENT("msgfmt");
  REQUIRE_CLIENT("pocount");
  const CmdRun exported = Export("po", "t.po");
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  // 19 strings of which block 0's are translated save string 6; string 10 does not fit.
  EXPECT_NE(exported.out.find("19 strings exported (11 translated)"), std::string::npos)
      << exported.out;
  const CmdRun check = Shell("msgfmt --check -o /dev/null t.po");
  EXPECT_EQ(check.exitCode, 0) << check.err;
  const CmdRun count = Shell("pocount --csv t.po");
  ASSERT_EQ(count.exitCode, 0) << count.err;
  // Translated, fuzzy and untranslated messages, and the total.
  const std::regex row(R"(t\.po,\s*(\d+),\s*\d+,\s*\d+,\s*(\d+),\s*\d+,\s*(\d+),\s*\d+,\s*(\d+))");
  std::smatch m;
  // A search and not a full match, since pocount may print more around the row. The numbers the
  // pattern skips are word counts.
  ASSERT_TRUE(std::regex_search(count.out, m, row)) << count.out;
  // The export reports 11 translated strings where pocount sees 10 translated and 1 fuzzy: the
  // string that does not fit is exported as fuzzy. With the 8 untranslated ones that makes 10 + 1
  // + 8 = 19.
  EXPECT_EQ(m[1], "10");
  EXPECT_EQ(m[2], "1");
  EXPECT_EQ(m[3], "8");
  EXPECT_EQ(m[4], "19");
  const std::string po = ReadFileText(ws_ / "t.po");
  EXPECT_NE(po.find("#. does not fit: "), std::string::npos);
  EXPECT_NE(po.find("#, fuzzy\n"), std::string::npos);
  EXPECT_NE(po.find("msgctxt \"C30000:10\""), std::string::npos);
}

// A round trip without edits changes no byte, also after msgcat, msgmerge or
// Python's csv module rewrote the file.
TEST_F(ExchangeCommands, ARoundTripWithoutEditsChangesNothing) {
  REQUIRE_CLIENT("msgcat");
  REQUIRE_CLIENT("msgmerge");
  REQUIRE_CLIENT("python3");
  const auto before = Scripts();
  ASSERT_EQ(Export("po", "t.po").exitCode, 0);
  ASSERT_EQ(Export("csv", "t.csv").exitCode, 0);
  // The narrow width makes msgcat break long texts over several quoted lines, which the import
  // must join again.
  ASSERT_EQ(Shell("msgcat --width=20 t.po -o cat.po").exitCode, 0);
  ASSERT_EQ(Shell("msgmerge -q -o merged.po t.po t.po").exitCode, 0);
  ASSERT_EQ(Shell("python3 -c \"import csv,sys; r=list(csv.reader(open('t.csv',newline='',"
                  "encoding='utf-8'))); csv.writer(open('py.csv','w',newline='',encoding='utf-8'),"
                  "quoting=csv.QUOTE_ALL).writerows(r)\"")
                .exitCode,
            0);
  for (const char* file : {"t.po", "cat.po", "merged.po", "t.csv", "py.csv"}) {
    const CmdRun run = Import(file);
    EXPECT_EQ(run.exitCode, 0) << file << ": " << run.err;
    EXPECT_NE(run.out.find("0 strings changed in 0 files"), std::string::npos) << file;
    // The count above is only what the command reports; this compares the scripts themselves.
    EXPECT_EQ(Scripts(), before) << file;
  }
}

// An edit in a PO client changes exactly the edited section: its text line;
// the comments, the other sections and the line ends stay.
TEST_F(ExchangeCommands, AnEditChangesExactlyTheEditedSection) {
  REQUIRE_CLIENT("msgcat");
  const std::string before = ReadFileText(ws_ / "Dumps" / "00030000.txt");
  ASSERT_EQ(Export("po", "t.po").exitCode, 0);
  // After the C++ escapes the PO file holds \" and \n, which a PO reader turns into a quote and a
  // line break.
  SetMsgstr("t.po", "C30000:1", "Hello, \\\"friend\\\".\\nHow are you?");
  ASSERT_EQ(Shell("msgcat t.po -o edited.po").exitCode, 0);
  const CmdRun dry = Import("edited.po", "--dry-run");
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_NE(dry.out.find("1 strings changed in 1 files"), std::string::npos) << dry.out;
  EXPECT_EQ(ReadFileText(ws_ / "Dumps" / "00030000.txt"), before);

  const CmdRun run = Import("edited.po");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string expected = before;
  const std::string old = "Hello. How are you doing?\r\n";
  // The line break from the PO text must arrive as CRLF like the script's other line ends.
  // Everything outside the replaced line is compared unchanged.
  expected.replace(expected.find(old), old.size(), "Hello, \"friend\".\r\nHow are you?\r\n");
  EXPECT_EQ(ReadFileText(ws_ / "Dumps" / "00030000.txt"), expected);
  // Blocks without a script file get a skeleton with their translations.
  SetMsgstr("t.po", "C50000:2", "Good night.");
  // t.po still carries the edit to C30000:1, which the script already holds, so the new
  // translation is the one for C50000:2.
  ASSERT_EQ(Import("t.po").exitCode, 0);
  const std::string inn = ReadFileText(ws_ / "Dumps" / "00050000.txt");
  EXPECT_NE(inn.find(".STRING 2\r\nGood night.\r\n\r\n.ENDS\r\n"), std::string::npos) << inn;
}

TEST_F(ExchangeCommands, RefusalsWriteNothing) {
  ASSERT_EQ(Export("po", "t.po").exitCode, 0);
  const std::string po = ReadFileText(ws_ / "t.po");
  struct Case {
    const char* name;
    std::string add;
    const char* reason;
  };
  const Case cases[] = {
      {"no such string", "msgctxt \"C30000:12\"\nmsgid \"x\"\nmsgstr \"y\"\n", "names no string"},
      {"no such block", "msgctxt \"C99999:0\"\nmsgid \"x\"\nmsgstr \"y\"\n", "names no string"},
      {"two entries for one string", "msgctxt \"C30000:0\"\nmsgid \"other\"\nmsgstr \"y\"\n",
       "a second entry"},
      {"a character a script cannot hold", "", "cannot stand in a script"},
      {"a line that ends the section", "", "would end or start a section"},
  };
  const auto before = Scripts();
  for (const Case& c : cases) {
    // Each case starts again from the untouched export, so the faults do not add up.
    WriteFileText(ws_ / "r.po", po + "\n" + c.add);
    // An empty add marks the cases that spoil an existing translation instead of appending an
    // entry. The start of the reason picks the text: "cannot" gives a single non-ASCII character,
    // anything else a line break followed by .ENDS. Rewording a reason can therefore switch the
    // case.
    if (c.add.empty()) {
      SetMsgstr("r.po", "C30000:0",
                std::string(c.reason).find("cannot") == 0 ? "\xE3\x82\xA2" : "Hi\\n.ENDS");
    }
    SetMsgstr("r.po", "C30000:5", "Changed too.");  // a good entry beside it
    const CmdRun run = Import("r.po");
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << c.name;
    // The valid change to string 5 must be missing too: one bad entry holds back the whole file.
    EXPECT_EQ(Scripts(), before) << c.name;
  }
}

// A file the PO library or the CSV reader cannot read is refused whole.
TEST_F(ExchangeCommands, UnreadableFilesAreRefused) {
  const auto before = Scripts();
  // The last msgstr is never closed. The first CSV below has the right header but an open quote in
  // its last field, and the second has the wrong columns.
  WriteFileText(ws_ / "bad.po", "msgctxt \"C30000:0\"\nmsgid \"a\"\nmsgstr \"cut\n");
  WriteFileText(ws_ / "bad.csv", "block,string,source,translation,status\r\nC30000,0,a,\"open\r\n");
  WriteFileText(ws_ / "header.csv", "a,b,c\r\n");
  for (const char* file : {"bad.po", "bad.csv", "header.csv"}) {
    const CmdRun run = Import(file);
    EXPECT_EQ(run.exitCode, 1) << file;
    EXPECT_NE(run.err.find("line "), std::string::npos) << file << ": " << run.err;
  }
  EXPECT_EQ(Scripts(), before);
}

// A whole block translated through PO, then inserted.
TEST_F(ExchangeCommands, AWholeBlockThroughPoInserts) {
  REQUIRE_CLIENT("python3");
  // Without its script, block 0 has no translations and is exported with empty msgstr lines, which
  // the substitution below fills in.
  fs::remove(ws_ / "Dumps" / "00030000.txt");
  ASSERT_EQ(Export("po", "t.po", "0").exitCode, 0);
  ASSERT_EQ(Shell("python3 -c \"import re; s=open('t.po',encoding='utf-8').read(); "
                  "s=re.sub(r'msgctxt \\\"C30000:(\\\\d+)\\\"\\nmsgid (.*)\\nmsgstr \\\"\\\"', "
                  "lambda m: 'msgctxt \\\"C30000:%s\\\"\\nmsgid %s\\nmsgstr \\\"Line %s\\\"' % "
                  "(m.group(1), m.group(2), m.group(1)), s); open('all.po','w',encoding='utf-8')"
                  ".write(s)\"")
                .exitCode,
            0);
  const CmdRun run = Import("all.po");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("12 strings changed in 1 files"), std::string::npos) << run.out;
  const CmdRun insert =
      Run("insert demo.smc demo-data.txt demo.tbl 0 Dumps/00030000.txt -o out.smc");
  EXPECT_EQ(insert.exitCode, 0) << insert.err;
  EXPECT_NE(insert.out.find("Inserted 12 of 12 strings"), std::string::npos) << insert.out;
}

// The glossary in varnel2 check: named by the data file or by --glossary;
// its findings are advice and do not fail the check.
TEST_F(ExchangeCommands, CheckListsStringsThatBreakTheGlossary) {
  WriteFileText(ws_ / "names.tsv", "# agreed names\nｳﾞｧﾙﾈﾙ\tVarnel\nﾑﾗ\tvillage\n");
  const CmdRun named = Run("check demo.smc demo-data.txt --glossary names.tsv");
  EXPECT_NE(named.out.find("block 0 string 0: ﾑﾗ should read village\n"), std::string::npos)
      << named.out;
  // Both terms occur in the source of string 0, yet only the village is reported, so a term that
  // is translated as agreed stays silent.
  EXPECT_EQ(named.out.find("should read Varnel"), std::string::npos) << named.out;
  EXPECT_NE(named.out.find("all blocks: 11 of 19 strings translated (58%), 1 do not fit"),
            std::string::npos);
  const CmdRun plain = Run("check demo.smc demo-data.txt");
  // Compared with a run without the glossary and not with a fixed code, so other findings in the
  // sample do not matter here.
  EXPECT_EQ(named.exitCode, plain.exitCode);

  std::string data = ReadFileText(ws_ / "demo-data.txt");
  WriteFileText(ws_ / "demo-data.txt", ".GLOSSARY names.tsv\r\n" + data);
  const CmdRun directive = Run("check demo.smc demo-data.txt");
  EXPECT_EQ(directive.out, named.out);
  // A glossary that cannot be read is an error, unlike a string that breaks one.
  WriteFileText(ws_ / "names.tsv", "no tab\n");
  const CmdRun bad = Run("check demo.smc demo-data.txt");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("line 1: a term needs"), std::string::npos) << bad.err;
}

// A CSV edited by Python's csv module and, where installed, LibreOffice.
TEST_F(ExchangeCommands, CsvRewrittenBySpreadsheetTools) {
  REQUIRE_CLIENT("python3");
  ASSERT_EQ(Export("csv", "t.csv").exitCode, 0);
  // Row 0 is the header, so r[2] is string 1 of the first block, and column 3 is the translation.
  // The new text has a quote and a line break, which forces the writer to quote the cell.
  ASSERT_EQ(Shell("python3 -c \"import csv; r=list(csv.reader(open('t.csv',newline='',"
                  "encoding='utf-8'))); r[2][3]='Hi, \\\"you\\\"\\nthere'; "
                  "csv.writer(open('py.csv','w',newline='',encoding='utf-8')).writerows(r)\"")
                .exitCode,
            0);
  const CmdRun run = Import("py.csv");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(ReadFileText(ws_ / "Dumps" / "00030000.txt")
                .find(".STRING 1\r\nHi, \"you\"\r\nthere\r\n\r\n.ENDS"),
            std::string::npos);
  // The Python half has already been checked at this point, though the test is then listed as
  // skipped.
  if (!Have("soffice")) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  // Taken after the first import, so the LibreOffice copy must bring no further change.
  const auto before = Scripts();
  // 44 and 34 are the character codes of the comma and the double quote. The output keeps the
  // input's name, so the separate directory stops it from replacing py.csv.
  ASSERT_EQ(Shell("soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' "
                  "--outdir lo py.csv >/dev/null 2>&1")
                .exitCode,
            0);
  const CmdRun lo = Import("lo/py.csv");
  EXPECT_EQ(lo.exitCode, 0) << lo.err;
  EXPECT_EQ(Scripts(), before);
}

}  // namespace
}  // namespace varnel
