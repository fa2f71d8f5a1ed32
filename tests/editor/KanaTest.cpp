#include "varnel/editor/Kana.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "varnel/editor/EditorState.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A double-byte table with two defined codes; 0x8140 has only a placeholder text.
const DoubleByteTable& Table() {
  static const auto table = [] {
    auto t = std::make_unique<DoubleByteTable>();
    auto define = [&](uint16_t code, std::string text) {
      (*t)[code].textLength = static_cast<uint16_t>(text.size());
      (*t)[code].hasText = true;
      (*t)[code].text = std::move(text);
    };
    define(0x82A0, "\x82\xA0");  // Shift-JIS hiragana a
    define(0x4142, "AB");
    (*t)[0x8140].text = "[$8140]";
    (*t)[0x8140].hasText = true;
    (*t)[0x8140].isPlaceholder = 1;
    return t;
  }();
  return *table;
}

struct KanaCase {
  const char* name;
  Bytes bytes;
  std::string expected;
};

void PrintTo(const KanaCase& c, std::ostream* os) {
  *os << c.name;
}

class KanaBytes : public ::testing::TestWithParam<KanaCase> {};

TEST_P(KanaBytes, ConvertTo) {
  EXPECT_EQ(ConvertToKana(GetParam().bytes, 0, Table()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kana, KanaBytes,
    ::testing::Values(
        KanaCase{"EndFirst", {0xFF, 0xFF, 0x41, 0x42}, ""},
        KanaCase{"TwoLineBreaks", {0x00, 0xFC, 0x00, 0xFD, 0xFF, 0xFF}, "[ClrWin]\r\n\r\n"},
        KanaCase{"FeAndFfTakeOneByte", {0x12, 0xFE, 0xFF, 0xFF}, ""},
        KanaCase{"FfWithOtherLowByte", {0x41, 0xFF, 0xF4, 0xFF, 0xFF}, "[Player]"},
        KanaCase{"EmptyEntryShowsTheUnit", {0x82, 0xA1, 0xFF, 0xFF}, "[$A182]"},
        KanaCase{"EntryShowsItsText",
                 {0x82, 0xA0, 0x41, 0x42, 0xFF, 0xFF},
                 "\x82\xA0"
                 "AB"},
        KanaCase{"PlaceholderWithoutLengthShowsTheUnit", {0x81, 0x40, 0xFF, 0xFF}, "[$4081]"},
        KanaCase{"Pause", {0x05, 0xF1, 0xFF, 0xFF}, "[Pause$05]"},
        KanaCase{
            "YesNo", {0x00, 0xF9, 0x34, 0x12, 0x78, 0x56, 0xFF, 0xFF}, "[Yes-No][$1234][$5678]"},
        KanaCase{"OperandsSkipped",
                 {0x11, 0xF0, 0x22, 0xF2, 0x33, 0xF3, 0x44, 0xF4, 0x55, 0xF5, 0x66,
                  0xF6, 0x77, 0xF7, 0x88, 0xF8, 0x99, 0xFA, 0xAA, 0xFB, 0xFF, 0xFF},
                 "[Key][$F200][SFX][Player][MEM_Num][MEM_Text][FadeIn][FadeOut][$FA00]"
                 "[FixTextBox]"},
        // The end of the area ends the string; a unit cut by it is not shown.
        KanaCase{"EndOfArea", {0x41, 0x42}, "AB"},
        KanaCase{"HalfUnitAtTheEnd", {0x41, 0x42, 0x05}, "AB"},
        KanaCase{"YesNoCutShort", {0x41, 0x42, 0x00, 0xF9, 0x34, 0x12, 0x78}, "AB"},
        KanaCase{"FeAtTheEnd", {0x00, 0xFE}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Kana, PositionAtOrPastTheEndGivesNothing) {
  const Bytes b = {0x41, 0x42, 0xFF, 0xFF};
  EXPECT_EQ(ConvertToKana(b, 2, Table()), "");
  EXPECT_EQ(ConvertToKana(b, 4, Table()), "");
  EXPECT_EQ(ConvertToKana(b, 100, Table()), "");
}

TEST(Kana, LinesSplitAtCrLfWithoutATrailingEmptyLine) {
  using L = std::vector<std::string>;
  EXPECT_EQ(KanaLines(""), L{});
  EXPECT_EQ(KanaLines("a"), L{"a"});
  EXPECT_EQ(KanaLines("a\r\n"), L{"a"});
  EXPECT_EQ(KanaLines("[ClrWin]\r\n\r\nb"), (L{"[ClrWin]", "", "b"}));
  EXPECT_EQ(KanaLines("a\nb\r"), L{"a\nb\r"});
}

// A data area whose record table has a text record, a record of kind 0 and one
// of kind 3, the text record pointing at "AB", a line break and "[$A182]".
Bytes DataArea() {
  Bytes area(WorkRam::kDataAreaSize, 0);
  auto put16 = [&](size_t at, uint16_t v) {
    area[at] = static_cast<uint8_t>(v);
    area[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0 * 64 + 2, 2);
  put16(0 * 64 + 14, 0x200);
  put16(1 * 64 + 2, 0);
  put16(2 * 64 + 2, 3);
  put16(3 * 64 + 2, 2);
  put16(3 * 64 + 14, 0x210);  // FF FF: empty text
  const Bytes text = {0x41, 0x42, 0x00, 0xFD, 0x82, 0xA1, 0x00, 0xFD, 0xFF, 0xFF};
  std::copy(text.begin(), text.end(), area.begin() + 0x200);
  area[0x210] = area[0x211] = 0xFF;
  return area;
}

TEST(KanaDump, SectionsOfEachKind) {
  const Bytes area = DataArea();
  EXPECT_EQ(KanaDumpText(area, Table(), 4, false),
            ".STRING 0\r\nAB\r\n[$A182]\r\n.ENDS\r\n\r\n"
            ".STRING 1\r\nNON-TEXT DATA\r\n.ENDS\r\n\r\n"
            ".STRING 2\r\nNON-TEXT DATA\r\n.ENDS\r\n\r\n"
            ".STRING 3\r\n.ENDS\r\n\r\n");
  EXPECT_EQ(KanaDumpText(area, Table(), 3, true),
            ".STRING 0\r\nBlock is in english already.\r\n.ENDS\r\n\r\n"
            ".STRING 1\r\nNON-TEXT DATA\r\n.ENDS\r\n\r\n"
            ".STRING 2\r\nNON-TEXT DATA\r\n.ENDS\r\n\r\n");
  EXPECT_EQ(KanaDumpText(area, Table(), 0, false), "");
}

TEST(KanaDump, RecordsPastTheAreaAreListedAsNonText) {
  Bytes area = DataArea();
  const size_t last = area.size() / 64;  // the first record that does not fit
  area[(last - 1) * 64 + 2] = 2;
  area[(last - 1) * 64 + 14] = 0x10;  // text at 0x10: zeros, then the area ends
  const std::string text = KanaDumpText(area, Table(), last + 1, false);
  const std::string tail = ".STRING " + std::to_string(last) + "\r\nNON-TEXT DATA\r\n.ENDS\r\n\r\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(KanaDump, ViewerItems) {
  const Bytes area = DataArea();
  EXPECT_EQ(KanaViewItems(area, Table(), 2, false),
            (std::vector<std::string>{".STRING 0", "\r\n", "AB", "[$A182]", ".ENDS", "\r\n\r\n",
                                      ".STRING 1\r\nNON-TEXT DATA\r\n.ENDS\r\n\r\n"}));
  EXPECT_EQ(
      KanaViewItems(area, Table(), 1, true),
      (std::vector<std::string>{".STRING 0\r\nBlock is in english already.\r\n.ENDS\r\n\r\n"}));
}

TEST(KanaDump, MarkerOfEachBlockCountsFromTheImageEnd) {
  RomImage rom;
  rom.file.assign(0x200 + 0x400, 0xEE);
  rom.romHeaderSize = 0x200;
  rom.file.back() = 0;                      // block 0
  rom.file[rom.file.size() - 1 - 5] = 5;    // block 5
  rom.file[rom.file.size() - 1 - 256] = 0;  // would be block 256's, but only 0-255 count
  rom.file[rom.file.size() - 1 - 255] = 0xFF;
  EXPECT_TRUE(IsBlockMarked(rom, 0));
  EXPECT_FALSE(IsBlockMarked(rom, 1));
  EXPECT_TRUE(IsBlockMarked(rom, 5));
  EXPECT_TRUE(IsBlockMarked(rom, 255));
  EXPECT_FALSE(IsBlockMarked(rom, 256));
  EXPECT_FALSE(IsBlockMarked(rom, 0x10000));

  RomImage tiny;
  tiny.file = {1, 0xEE};
  EXPECT_TRUE(IsBlockMarked(tiny, 1));
  EXPECT_FALSE(IsBlockMarked(tiny, 2));
  EXPECT_FALSE(IsBlockMarked(RomImage{}, 0));
}

TEST(KanaDump, WritesTheFileOfTheSelectedBlock) {
  const fs::path dir = fs::temp_directory_path() / ("varnel-kana-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EditorState s;
  s.currentStringCount = 1;
  EXPECT_FALSE(WriteKanaDumpFile(s, dir / "none.txt").ran);
  EXPECT_FALSE(fs::exists(dir / "none.txt"));

  s.rom.file.assign(0x1000, 0);
  s.rom.file.back() = 0x44;  // block 0 is not marked
  const Bytes area = DataArea();
  std::copy(area.begin(), area.end(), s.workRam->dataArea());
  s.doubleByteTable = Table();
  const auto r = WriteKanaDumpFile(s, dir / "dump.txt");
  ASSERT_TRUE(r.written) << r.detail;
  EXPECT_EQ(r.message, "Text Data dumped to the file!");
  std::ifstream in(dir / "dump.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            ".STRING 0\r\nAB\r\n[$A182]\r\n.ENDS\r\n\r\n");

  const auto bad = WriteKanaDumpFile(s, dir / "no" / "such" / "dir.txt");
  EXPECT_FALSE(bad.written);
  EXPECT_EQ(bad.message, "Error: Could not open file for saving...");
  fs::remove_all(dir);
}

}  // namespace
