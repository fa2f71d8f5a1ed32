#include "varnel/editor/TableFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "varnel/editor/EditorState.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace {

namespace fs = std::filesystem;

// Every filled slot as "S41", "L0A" or "W34" (short, long, word table) to its text.
using Slots = std::map<std::string, std::string>;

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

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class TableLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TableLines, FillTheExpectedSlots) {
  EditorState s;
  Load(s, GetParam().text);
  EXPECT_EQ(Filled(s), GetParam().expected);
}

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
        LineCase{"EqualsAtFourIgnored", "ABC=xy", {}},
        LineCase{"NoDigitReadsAsZero", "G1=x", {{"S00", "x"}}},
        LineCase{"LowerCaseDigits", "ff=z\nbeef=q", {{"SFF", "z"}, {"WEF", "q"}}},
        LineCase{"LeadingSpaceAndSign",
                 " 4=x\n+F=y\n  +1=w",
                 {{"S04", "x"}, {"S0F", "y"}, {"W01", "w"}}},
        LineCase{"HexPrefix", "0x12=q\n0x=r", {{"W12", "q"}, {"S00", "r"}}},
        LineCase{"MinusSignIgnored", "-1=x\n-001=y\n -12=z", {}},
        LineCase{"SpacesKept", "20= \n30=a b ", {{"S20", " "}, {"L30", "a b "}}},
        LineCase{"CrLfNotPartOfTheLine", "41=A\r\n42=BC\r\n", {{"S41", "A"}, {"L42", "BC"}}},
        LineCase{"OtherLinesIgnored", "; comment\n\nab\n=41\n4=1\n", {}},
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
  const fs::path dir = fs::temp_directory_path() / ("varnel-tbl-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "a.tbl", std::ios::binary) << "41=A\r\n8340=\x83\x40\r\n";
  EditorState s;
  ASSERT_TRUE(LoadTableFile(s, dir / "a.tbl").ok());
  EXPECT_EQ(Filled(s), (Slots{{"S41", "A"}, {"W40", "\x83\x40"}}));

  for (const fs::path& bad : {dir / "missing.tbl", dir}) {
    const auto r = LoadTableFile(s, bad);
    EXPECT_EQ(r.status, TableFileStatus::CannotOpen);
    EXPECT_EQ(r.message, "Could not load the table file...");
    EXPECT_EQ(Filled(s).size(), 2u);
  }
  fs::remove_all(dir);
}

}  // namespace
