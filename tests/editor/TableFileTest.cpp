/*
 * Checks how the lines of a table file are sorted into the editor's short, long and word tables,
 * and which files are turned away. Text goes in through the loader, from memory or from disk, and
 * the filled slots are flattened into one map for comparison. A successful load replaces the
 * earlier content, while a file that cannot be opened or is refused leaves the tables as they
 * were. The separate reading of the file that insertion uses must refuse the same files for the
 * same reason.
 */
#include "varnel/editor/TableFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "varnel/demo/DemoRom.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/TableMap.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace {

namespace fs = std::filesystem;

// Every filled slot as "S41", "L0A" or "W34" (short, long, word table) to its text.
using Slots = std::map<std::string, std::string>;

// Flattens the three tables into one map. A slot is an optional text, so one set to an empty text
// still appears, as "7F=" does with "S7F" and "", while an unset slot is skipped.
Slots Filled(const EditorState& s) {
  Slots out;
  const std::pair<char, const TableFileTexts*> tables[] = {
      {'S', &s.TableFileShortTexts}, {'L', &s.TableFileLongTexts}, {'W', &s.TableFileWordTexts}};
  for (const auto& [tag, table] : tables) {
    for (size_t i = 0; i < table->size(); ++i) {
      if (!(*table)[i]) continue;
      char key[8];
      std::snprintf(key, sizeof key, "%c%02zX", tag, i);
      out[key] = *(*table)[i];
    }
  }
  return out;
}

// Returns void because ASSERT_TRUE needs that; a failure there leaves this helper but not the test
// that called it. The text is passed with its size, so a zero byte inside it reaches the loader.
void Load(EditorState& s, const std::string& text) {
  const auto r = LoadTableFileText(
      s, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.message.empty());
}

struct LineCase {
  const char* name;
  std::string text;
  Slots expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name for a
// parameter instead of its raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class TableLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TableLines, FillTheExpectedSlots) {
  EditorState s;
  Load(s, GetParam().text);
  EXPECT_EQ(Filled(s), GetParam().expected);
}

// The digit count and the text length choose the slot. Two digits with at most one character go to
// the short table and with more to the long one; four digits go to the word table under the low
// byte, so 1234=xyz fills W34. "0x12" is four characters long and therefore also a word entry.
// Three ignored lines are paired with three real entries because a file with more other lines than
// entries is refused. The explicit length 11 keeps the text after the zero byte. The names become
// test names, so they hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Table, TableLines,
    ::testing::Values(
        LineCase{"Short", "41=A", {{"S41", "A"}}}, LineCase{"Long", "0A=ab", {{"L0A", "ab"}}},
        LineCase{"Word", "1234=xyz", {{"W34", "xyz"}}},
        LineCase{"EmptyTextIsShort", "7F=", {{"S7F", ""}}},
        LineCase{"ShortAndLongOfOneCode", "41=A\n41=AB\n", {{"S41", "A"}, {"L41", "AB"}}},
        LineCase{"WordsShareTheirLowByte", "0041=x\n1241=y\n", {{"W41", "y"}}},
        LineCase{"LaterLineReplaces", "41=A\n41=B\n", {{"S41", "B"}}},
        LineCase{"TextMayHoldEquals", "12=3=4", {{"L12", "3=4"}}},
        LineCase{"EmptyWordText", "ABCD=", {{"WCD", ""}}},
        LineCase{"EqualsAtFourIgnored", "ABC=xy\n41=A", {{"S41", "A"}}},
        LineCase{"NoDigitReadsAsZero", "G1=x", {{"S00", "x"}}},
        LineCase{"LowerCaseDigits", "ff=z\nbeef=q", {{"SFF", "z"}, {"WEF", "q"}}},
        LineCase{"LeadingSpaceAndSign",
                 " 4=x\n+F=y\n  +1=w",
                 {{"S04", "x"}, {"S0F", "y"}, {"W01", "w"}}},
        LineCase{"HexPrefix", "0x12=q\n0x=r", {{"W12", "q"}, {"S00", "r"}}},
        LineCase{"MinusSignIgnored",
                 "-1=x\n-001=y\n -12=z\n41=A\n42=B\n43=C",
                 {{"S41", "A"}, {"S42", "B"}, {"S43", "C"}}},
        LineCase{"SpacesKept", "20= \n30=a b ", {{"S20", " "}, {"L30", "a b "}}},
        LineCase{"CrLfNotPartOfTheLine", "41=A\r\n42=BC\r\n", {{"S41", "A"}, {"L42", "BC"}}},
        LineCase{"OtherLinesIgnored",
                 "; comment\n\nab\n=41\n4=1\n41=A\n42=B\n43=C\n",
                 {{"S41", "A"}, {"S42", "B"}, {"S43", "C"}}},
        LineCase{"EndsAtZeroByte", std::string("41=A\0B\n42=C", 11), {{"S41", "A"}, {"S42", "C"}}},
        // 254-byte pieces: the rest of a long line is a line of its own.
        LineCase{"LongLineSplit",
                 "41=" + std::string(251, 'a') + "42=B\n",
                 {{"L41", std::string(251, 'a')}, {"S42", "B"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableFile, EachLoadStartsFromEmptyTables) {
  EditorState s;
  Load(s, "41=A\n0A=ab\n1234=x\n");
  Load(s, "42=B\n");
  EXPECT_EQ(Filled(s), (Slots{{"S42", "B"}}));
  FreeTableFileTables(s);
  EXPECT_TRUE(Filled(s).empty());
}

TEST(TableFile, FromDiskAndAnUnreadableFileKeepsTheTables) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("varnel-tbl-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Binary mode keeps the CR LF and the raw bytes as given. The temporary stream closes at the end
  // of the statement, so the file is complete before it is loaded.
  std::ofstream(dir / "a.tbl", std::ios::binary) << "41=A\r\n8340=\x83\x40\r\n";
  EditorState s;
  ASSERT_TRUE(LoadTableFile(s, dir / "a.tbl").ok());
  EXPECT_EQ(Filled(s), (Slots{{"S41", "A"}, {"W40", "\x83\x40"}}));

  // A directory exists but cannot be read as a file, so it has to end in the same status as a
  // missing path.
  for (const fs::path& bad : {dir / "missing.tbl", dir}) {
    const auto r = LoadTableFile(s, bad);
    EXPECT_EQ(r.status, TableFileStatus::CannotOpen);
    EXPECT_EQ(r.message, "Could not load the table file...");
    EXPECT_EQ(Filled(s).size(), 2u);
  }
  fs::remove_all(dir);
}

struct RefusalCase {
  const char* name;
  std::string text;
  const char* reason;  // a part of the second line; null: the file is taken
};

// A file that is no table file is refused before the tables are touched, with
// its reason on a line after the described text; a table file with comments,
// blank lines and a few other lines is taken.
TEST(TableFile, AFileThatIsNoTableFileIsRefusedWithItsReason) {
  // Three other lines against two entries are refused, while one against one is taken, so a tie
  // passes. The file holding just a table section has two directives and two entries, a tie by
  // count; it is the directive that refuses it. Blank lines are not counted, which is why foo, bar
  // and baz make three.
  const RefusalCase cases[] = {
      {"the sample data file, whose table section holds entries", varnel::demo::DemoDataFile(),
       "line 17 holds the text block data file's directive \".BLOCK\": this is a data file, not "
       "a table file"},
      {"a data file with only its table section", ".TABLE\n41=A\n42=B\n.ENDTABLE\n",
       "line 1 holds the text block data file's directive \".TABLE\""},
      {"a script text file", varnel::demo::DemoScriptFile(), "no line is a table entry"},
      {"an empty file", "", "no line is a table entry"},
      {"comments only", "# a\n; b\n// c\n", "no line is a table entry"},
      {"more other lines than entries", "41=A\nfoo\n\nbar\n42=B\nbaz\n",
       "3 lines are no table entry (\"hh=text\" or \"hhhh=text\"), the first of them line 2, "
       "against 2 that are"},
      {"as many other lines as entries", "41=A\nfoo\n", nullptr},
      {"comments and blank lines do not count", "# a\n# b\n\n\n; c\n41=A\n", nullptr},
      {"the sample table file", varnel::demo::DemoTableFile(), nullptr},
  };
  for (const RefusalCase& c : cases) {
    EditorState s;
    // Leaves one known entry behind, so a refusal that cleared or changed the tables would show.
    Load(s, "7E=~\n");
    const auto r = LoadTableFileText(
        s,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()));
    if (!c.reason) {
      EXPECT_TRUE(r.ok()) << c.name << ": " << r.message;
      EXPECT_EQ(ReadTableMap(c.text).refusal, "") << c.name;
      continue;
    }
    EXPECT_EQ(r.status, TableFileStatus::Refused) << c.name;
    EXPECT_TRUE(r.message.starts_with("Could not load the table file...\n")) << c.name;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.name << ": " << r.message;
    EXPECT_FALSE(r.closeMainWindow);
    EXPECT_EQ(Filled(s), (Slots{{"S7E", "~"}})) << c.name;  // the tables keep their content
    // Insertion's reading of the file refuses it for the same reason.
    EXPECT_EQ(ReadTableMap(c.text).refusal, r.detail) << c.name;
  }
}

TEST(TableFile, ARefusedFileIsNamedAndInsertionDoesNotReadIt) {
  const fs::path dir =
      fs::temp_directory_path() / ("varnel-tbl-refused-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "demo-data.txt", std::ios::binary) << varnel::demo::DemoDataFile();
  EditorState s;
  const auto r = LoadTableFile(s, dir / "demo-data.txt");
  EXPECT_EQ(r.status, TableFileStatus::Refused);
  EXPECT_TRUE(r.message.starts_with("Could not load the table file...\ndemo-data.txt: line 17 "))
      << r.message;
  std::string refusal;
  EXPECT_FALSE(LoadTableMap(dir / "demo-data.txt", &refusal).has_value());
  EXPECT_EQ(refusal, r.detail);
  // A leftover value shows that the call clears the reason itself. Both failures return no map, so
  // the empty reason is what tells an unreadable file from a refused one.
  refusal = "x";
  EXPECT_FALSE(LoadTableMap(dir / "missing.tbl", &refusal).has_value());
  EXPECT_EQ(refusal, "");  // unreadable, not refused
  fs::remove_all(dir);
}

}  // namespace
