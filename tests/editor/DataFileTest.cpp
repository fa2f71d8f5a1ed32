/*
 * Feeds small data files to the parser and checks what comes out: blocks, options and window
 * requests in the returned result, and characters and colours in the tables passed in. The tests
 * pin the exact reading rules, such as which words are hexadecimal, how a line's '=' picks its
 * table and which lines are reported as ignored or rejected. Further tests check the lint
 * warnings, which must leave the parse unchanged, and loading from disk into an editor state,
 * where a second file builds on the first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "varnel/demo/DemoRom.h"
#include "varnel/editor/DataFile.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel {
namespace {

namespace fs = std::filesystem;

struct ParseNumberCase {
  const char* word;
  uint32_t value;
};

TEST(ParseNumber, ChoosesTheBaseFromTheWord) {
  // Without a prefix, a letter from A to F makes the word hexadecimal, unless it begins with 0. So
  // "12h" is decimal 12, stopping at the h, while "1Ah" is 0x1A. A minus sign wraps in 32 bits,
  // which turns "-A" into 0xFFFFFFF6, and values too large for 32 bits stop at 0xFFFFFFFF.
  const ParseNumberCase cases[] = {
      {"0A", 0},  // leading zero: decimal of the whole word
      {"012", 12},
      {"0x1F", 0x1F},
      {"0X1F", 0x1F},
      {"A0", 0xA0},
      {"x1F", 0x1F},
      {"X1F", 0x1F},
      {"$1F", 0x1F},
      {"$0x10", 0x10},
      {"\\x1F", 0x1F},
      {"\\X1F", 0x1F},
      {"\\12", 0},  // a backslash without x: decimal of the whole word
      {"'A", 65},
      {"'\xC1", 0xFFFFFFC1},  // signed character, widened
      {"'", 0},
      {"C30000", 0xC30000},
      {"130000", 130000},  // no hexadecimal letter: decimal
      {"8000", 8000},
      {"12h", 12},
      {"1Ah", 0x1A},
      {"-1", 0xFFFFFFFF},
      {"-A", 0xFFFFFFF6},
      {"$-1", 0xFFFFFFFF},
      {"99999999999", 0xFFFFFFFF},  // beyond 32 bits
      {"$123456789", 0xFFFFFFFF},
      {"zz", 0},
      {"", 0},
  };
  for (const ParseNumberCase& c : cases) {
    EXPECT_EQ(ParseNumber(c.word), c.value) << "word '" << c.word << "'";
  }
}

TEST(PlaceholderText, AtLeastTwoUpperCaseDigits) {
  EXPECT_EQ(PlaceholderText(0x0A), "[$0A]");
  EXPECT_EQ(PlaceholderText(0x8140), "[$8140]");
  EXPECT_EQ(PlaceholderText(0), "[$00]");
}

// Holds the state that lasts from one parse to the next within a test. A second Parse call
// therefore behaves like a second file read after the first.
class DataFileTest : public ::testing::Test {
 protected:
  // The tables are filled in place, while the format and the view come back in the result and are
  // stored here for the next call. Blocks are not stored, so tests read them from the returned
  // value.
  DataFileParse Parse(const std::string& text) {
    DataFileParse p = ParseTextBlockData(text, s->singleByteTable, s->doubleByteTable,
                                         s->fontFormat, s->view, {true});
    s->fontFormat = p.fontFormat;
    s->view = p.view;
    return p;
  }
  const CharTableEntry& Single(uint32_t code) const { return s->singleByteTable[code]; }
  const CharTableEntry& Double(uint32_t code) const { return s->doubleByteTable[code]; }

  // Held by pointer so that a test running many cases can put a fresh state in its place between
  // them.
  std::unique_ptr<EditorState> s = std::make_unique<EditorState>();
};

// One data file with the options in force before it and the check to make after it. A setup that
// turns an option on is what lets a check for false prove that the directive turned it off.
struct DirectiveCase {
  const char* text;
  std::function<void(PreviewOptions&)> setup;  // options before the file
  std::function<void(const DataFileParse&)> check;
};

TEST_F(DataFileTest, DirectivesSetMarksAndWindowRequests) {
  // The options on a .textbox line are applied in a fixed order, not in the order written, so
  // .color.red wins although .color.blue follows it. For .VWF, any word other than "on", or no
  // word at all, turns the option off.
  const DirectiveCase cases[] = {
      {".textbox .gradient .color.red .color.blue\n", [](PreviewOptions& v) { v.solid = true; },
       [](const DataFileParse& p) {
         EXPECT_EQ(p.view.hue, BoxHue::Red);
         EXPECT_FALSE(p.view.solid);
       }},
      {".textbox .solid .gradient\n", nullptr,  // gradient comes after solid in the fixed order
       [](const DataFileParse& p) { EXPECT_FALSE(p.view.solid); }},
      {".TEXTBOX .color.green .solid\n", nullptr,
       [](const DataFileParse& p) {
         EXPECT_EQ(p.view.hue, BoxHue::Green);
         EXPECT_TRUE(p.view.solid);
       }},
      {".textbox .Color.Red .SOLID\n", nullptr,  // options compare with letter case
       [](const DataFileParse& p) {
         EXPECT_EQ(p.view.hue, BoxHue::Blue);
         EXPECT_FALSE(p.view.solid);
       }},
      {".VWF on\n", nullptr, [](const DataFileParse& p) { EXPECT_TRUE(p.view.variableWidth); }},
      {".vwfXX ON\n", nullptr, [](const DataFileParse& p) { EXPECT_TRUE(p.view.variableWidth); }},
      {".VWF\n", [](PreviewOptions& v) { v.variableWidth = true; },
       [](const DataFileParse& p) { EXPECT_FALSE(p.view.variableWidth); }},
      {".VWF yes\n", [](PreviewOptions& v) { v.variableWidth = true; },
       [](const DataFileParse& p) { EXPECT_FALSE(p.view.variableWidth); }},
      {".CONTROLCODES hide\n", nullptr,
       [](const DataFileParse& p) { EXPECT_TRUE(p.view.hideCodes); }},
      {".controlcodes show\n", [](PreviewOptions& v) { v.hideCodes = true; },
       [](const DataFileParse& p) { EXPECT_FALSE(p.view.hideCodes); }},
      {".TransText SHOW\n", nullptr,
       [](const DataFileParse& p) {
         EXPECT_TRUE(p.view.translatedTextMark);
         EXPECT_EQ(p.transTextShows, 1u);
       }},
      {".TransText hide\n.TransText\n", nullptr,
       [](const DataFileParse& p) {
         EXPECT_FALSE(p.view.translatedTextMark);
         EXPECT_EQ(p.transTextShows, 0u);
       }},
      {".TextWindow HIDE\n.HexWindow\n", nullptr,
       [](const DataFileParse& p) {
         EXPECT_EQ(p.windows.TxtForm, WindowRequest::Hide);
         EXPECT_EQ(p.windows.HexForm, WindowRequest::Show);  // single word: not "hide"
         EXPECT_EQ(p.windows.KanaForm, WindowRequest::NotNamed);
       }},
      {".KanaWindow hide\n.kanawindow show\n.hexwindow Hide\n", nullptr,
       [](const DataFileParse& p) {
         EXPECT_EQ(p.windows.KanaForm, WindowRequest::Show);
         EXPECT_EQ(p.windows.HexForm, WindowRequest::Hide);
       }},
  };
  for (const DirectiveCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Options carry over through the state, so without a new one a case could pass on what an
    // earlier case had set.
    s = std::make_unique<EditorState>();
    // A nullptr in the table makes an empty std::function, and calling that would throw.
    if (c.setup) c.setup(s->view);
    const DataFileParse p = Parse(c.text);
    c.check(p);
    EXPECT_TRUE(p.ignoredLines.empty());
  }
}

TEST_F(DataFileTest, PrefixAndCaseRulesOfTheKeywords) {
  const DataFileParse p = Parse(
      ".block $C30000 $C40000 0 1\n"   // 1
      ".Block $C30000 $C40000 0 2\n"   // 2
      ".BLOCKS $C30000 $C40000 0 3\n"  // 3: only six characters compared
      ".BLCOK $C30000 $C40000 0 4\n"   // 4: a typo
      ".BLOC $C30000 $C40000 0 5\n"    // 5: shorter than the prefix
      "\n"                             // 6: blank
      "   \t\n"                        // 7: blank
      "// comment\n"                   // 8
      ".Fontish $D30000\n"             // 9: .Font, no effect
      " .BLOCK $C30000 $C40000 0 6\n"  // 10: must begin the line
      ".COLORS\n"                      // 11: starts the colour section
      "41=3\n"
      ".ENDCOLOR\n");
  ASSERT_EQ(p.blocks.size(), 3u);
  EXPECT_EQ(p.blocks[2].stringCount, 3u);
  EXPECT_EQ(p.ignoredLines, (std::vector<uint32_t>{4, 5, 8, 10}));
  EXPECT_EQ(Single(0x41).colour, 3);
}

// The line naming the insertion table: read outside the sections only, the rest
// of the line the name; no described keyword takes it.
TEST_F(DataFileTest, TheInsertTableLineNamesATableFile) {
  // Blanks and the carriage return around the name are cut off, and the blank inside it stays.
  DataFileParse p = Parse(".insertTable  my table.tbl  \r\n.BLOCK $C30000 $C40000 0 2\n");
  EXPECT_EQ(p.insertTable, "my table.tbl");
  EXPECT_TRUE(p.ignoredLines.empty());
  EXPECT_EQ(p.blocks.size(), 1u);
  // Neither line names a table: the first stands inside a section and the second does not begin
  // with the keyword. The name from the parse before is not carried over either.
  p = Parse(".TABLE\n.INSERTTABLE in.tbl\n.ENDTABLE\n// .INSERTTABLE no.tbl\n");
  EXPECT_EQ(p.insertTable, "");
}

TEST_F(DataFileTest, FormatTruncatesAndFormsTheLineWidthProduct) {
  // The line width is the first value times the fifth: 9 * 16 = 144.
  DataFileParse p = Parse(".FORMAT 9 16 8 1 16 0 1 2 3\n");
  EXPECT_EQ(p.fontFormat.lineWidth, 144);
  EXPECT_EQ(p.fontFormat.glyphRows, 16);
  EXPECT_EQ(p.fontFormat.glyphColumns, 8);
  EXPECT_EQ(p.fontFormat.formatValue4, 1);
  EXPECT_EQ(p.fontFormat.widthScale, 16);
  EXPECT_EQ(p.fontFormat.formatValue6, 0);
  EXPECT_EQ(p.fontFormat.formatValue7, 1);
  EXPECT_EQ(p.fontFormat.formatValue8, 2);
  EXPECT_EQ(p.fontFormat.formatValue9, 3);

  // The fifth value is kept in 8 bits, so 256 becomes 0 and takes the product with it.
  p = Parse(".FORMAT 9 16 8 1 256 0 1 2 3\n");
  EXPECT_EQ(p.fontFormat.widthScale, 0);
  EXPECT_EQ(p.fontFormat.lineWidth, 0);

  // Missing values keep their fields; the product is formed with what is there.
  p = Parse(".FORMAT 9 16 8 1 2 0 1 2 3\n.format 10 20\n");
  EXPECT_EQ(p.fontFormat.lineWidth, 20);
  EXPECT_EQ(p.fontFormat.glyphRows, 20);
  EXPECT_EQ(p.fontFormat.glyphColumns, 8);

  // Reading stops at the first word that is not a decimal integer.
  p = Parse(".FORMAT 70000 +7 x 9 1\n");
  EXPECT_EQ(p.fontFormat.lineWidth, static_cast<uint16_t>((70000 & 0xFFFF) * 2));
  EXPECT_EQ(p.fontFormat.glyphRows, 7);
  EXPECT_EQ(p.fontFormat.glyphColumns, 8);

  // Negative values wrap to the width of their field: -1 becomes 0xFFFF in 16 bits and -2 becomes
  // 0xFE in 8, while 300 is cut to 44.
  p = Parse(".FORMAT -1 -2 300 0 1\n");
  EXPECT_EQ(p.fontFormat.lineWidth, 0xFFFF);
  EXPECT_EQ(p.fontFormat.glyphRows, 0xFE);
  EXPECT_EQ(p.fontFormat.glyphColumns, 300 & 0xFF);
}

TEST_F(DataFileTest, BlockLinesMapTheirValuesAndNameTheEntry) {
  const DataFileParse p = Parse(
      ".BLOCK $C30000 $C30000 0 12\n"
      ".BLOCK C30000 C30000 0 12\n"
      ".BLOCK 130000 0 0 1\n"
      ".BLOCK $400000 $C10000 $FFFFFF $400005\n"
      ".BLOCK $C30000 $C40000 0\n");  // short: left out
  ASSERT_EQ(p.blocks.size(), 4u);
  // A rejected line adds to neither list, so an index into the blocks also fits the entries. The
  // entry shows the address as it was read, before bits 22 and 23 are cleared: "Block C30000"
  // stands for pointer table 0x030000.
  ASSERT_EQ(p.blockEntries.size(), 4u);
  EXPECT_EQ(p.blockEntries[0], "Block C30000");
  EXPECT_EQ(p.blockEntries[1], "Block C30000");
  EXPECT_EQ(p.blockEntries[2], "Block 1FBD0");  // decimal 130000
  EXPECT_EQ(p.blockEntries[3], "Block 400000");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(p.blocks[i].pointerTable, 0x030000u);
    EXPECT_EQ(p.blocks[i].textBank, 0x030000u);
    EXPECT_EQ(p.blocks[i].spareAddress, 0u);
    EXPECT_EQ(p.blocks[i].stringCount, 12u);
  }
  EXPECT_EQ(p.blocks[2].pointerTable, 130000u);
  EXPECT_EQ(p.blocks[3].pointerTable, 0u);
  EXPECT_EQ(p.blocks[3].textBank, 0x010000u);
  EXPECT_EQ(p.blocks[3].spareAddress, 0x3FFFFFu);
  EXPECT_EQ(p.blocks[3].stringCount, 5u);  // the count loses bits 22 and 23 too
  EXPECT_EQ(p.rejectedLines, (std::vector<uint32_t>{5}));
}

TEST_F(DataFileTest, BlocksBeyondTheCapacityAreDropped) {
  std::string text;
  for (size_t i = 0; i < kMaxBlocks + 2; ++i)
    text += ".BLOCK $C30000 $C40000 0 " + std::to_string(i) + "\n";
  const DataFileParse p = Parse(text);
  EXPECT_EQ(p.blocks.size(), kMaxBlocks);
  EXPECT_EQ(p.blockEntries.size(), kMaxBlocks);
  // The counts run from 0, so this value in the last place shows that the first kMaxBlocks lines
  // were kept and the two extra ones at the end were dropped.
  EXPECT_EQ(p.blocks.back().stringCount, kMaxBlocks - 1);
  EXPECT_EQ(p.droppedBlocks, 2u);
}

// An '=' at position 2 puts the entry in the single-byte table and any other position in the
// double-byte table, so one leading blank is enough to change the table. Codes before the '=' are
// hexadecimal even without letters: "41" is 0x41 here, where a .BLOCK line would read decimal 41.
TEST_F(DataFileTest, TableDefiningLines) {
  Parse(
      ".TABLE\n"
      "41=A\n"
      " 41=B\n"  // '=' at position 3: double-byte table
      "8140=X\n"
      "20=\n"  // placeholder
      "21=\\x20\n"
      "0A=ab\\x0Dcd\n"
      "01=\\x4G\n"
      "02=\\xGG\n"
      "03=\\X41\n"  // only lower-case x escapes
      "04=a\\x\n"   // an escape at the end takes what is left
      "05=\\x4\n"
      "06=A B\n"  // the text ends at white space
      "07=\\x00z\n"
      "3D==\n"
      "0x42=Q\n"  // '=' at position 4: double-byte code 0x42
      ".ENDTABLE\n");
  struct Case {
    const CharTableEntry& entry;
    std::string text;
    uint16_t length;
    uint8_t placeholder;
  };
  // An escape takes two characters whether or not they are digits: "\x4G" gives the byte 4 and the
  // G is gone, and "\xGG" gives a zero byte. Texts with a zero inside are built with an explicit
  // length, because a plain literal would stop there, and "ab\x0D" is split from "cd" so that C++
  // does not read c and d as further hexadecimal digits.
  const Case cases[] = {
      {Single(0x41), "A", 1, 0},
      {Double(0x41), "B", 1, 0},
      {Double(0x8140), "X", 1, 0},
      {Single(0x20), "[$20]", 0, 1},
      {Single(0x21), " ", 1, 0},
      {Single(0x0A),
       std::string("ab\x0D"
                   "cd"),
       5, 0},
      {Single(0x01), "\x04", 1, 0},
      {Single(0x02), std::string(1, '\0'), 1, 0},
      {Single(0x03), "\\X41", 4, 0},
      {Single(0x04), std::string("a\0", 2), 2, 0},
      {Single(0x05), "\x04", 1, 0},
      {Single(0x06), "A", 1, 0},
      {Single(0x07), std::string("\0z", 2), 2, 0},
      {Single(0x3D), "=", 1, 0},
      {Double(0x42), "Q", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(c.entry.hasText);
    EXPECT_EQ(c.entry.text, c.text);
    EXPECT_EQ(c.entry.textLength, c.length);
    EXPECT_EQ(c.entry.isPlaceholder, c.placeholder);
    EXPECT_EQ(c.entry.colour, 15);
  }
  // Each code went to one table: "0x42=Q" left the single-byte entry empty, and "20=" left the
  // double-byte one empty.
  EXPECT_FALSE(Single(0x42).hasText);
  EXPECT_FALSE(Double(0x20).hasText);
}

// Both ends of a range are included, and ends given in the wrong order are swapped. Lines work in
// file order: the text of 11, set before the range line, is replaced by it, while the text of 10,
// set again afterwards, stays.
TEST_F(DataFileTest, RangeLinesMakePlaceholders) {
  const DataFileParse p = Parse(
      ".TABLE\n"
      "11=ABC\n"
      "10=Q\n"
      ".NULL 1F - 00\n"  // 4: exchanged
      "10=R\n"           // a later text keeps the placeholder mark
      ".NULL16 $8000 - $80FF\n"
      ".NULL16 8000 - 80FF\n"  // 7: "8000" is decimal
      ".null16 $FFFE to $FFFE\n"
      ".NULL 28\n"        // 9: short
      ".NULL\t30 - 3F\n"  // 10: needs the space: not a range line
      ".ENDTABLE\n");
  EXPECT_EQ(Single(0x00).text, "[$00]");
  EXPECT_EQ(Single(0x1F).text, "[$1F]");
  EXPECT_EQ(Single(0x1F).isPlaceholder, 1);
  EXPECT_FALSE(Single(0x20).hasText);
  EXPECT_EQ(Single(0x11).text, "[$11]");
  EXPECT_EQ(Single(0x11).textLength, 3);  // range lines leave the length alone
  EXPECT_EQ(Single(0x10).text, "R");
  EXPECT_EQ(Single(0x10).isPlaceholder, 1);
  EXPECT_EQ(Double(0x8000).text, "[$8000]");
  EXPECT_EQ(Double(0x80FF).text, "[$80FF]");
  // Range ends follow the number rule for plain words, so "8000" is decimal and equals 0x1F40.
  // That line therefore fills 0x1F40 to 0x80FF, and 0x1F3F is the last code left empty.
  EXPECT_EQ(Double(0x1F40).text, "[$1F40]");
  EXPECT_FALSE(Double(0x1F3F).hasText);
  EXPECT_FALSE(Double(0x8100).hasText);
  EXPECT_EQ(Double(0xFFFE).text, "[$FFFE]");
  EXPECT_FALSE(Single(0x28).hasText);
  EXPECT_FALSE(Single(0x30).hasText);
  // The line without a second number is rejected. The one with a tab after .NULL is not listed,
  // since it does not count as a range line at all.
  EXPECT_EQ(p.rejectedLines, (std::vector<uint32_t>{9}));
}

TEST_F(DataFileTest, CodesBeyondTheirTableTouchNothingOutsideIt) {
  const DataFileParse p = Parse(
      ".TABLE\n"
      "-1=A\n"               // 2: code 0xFFFFFFFF
      "10000=B\n"            // 3
      ".NULL F0 - 1FF\n"     // 4: F0-FF made, the rest dropped
      ".NULL $100 - 1FF\n"   // 5: nothing
      ".NULL16 FFF0 - -1\n"  // 6: FFF0-FFFF
      ".ENDTABLE\n"
      ".COLORTABLE\n"
      "-1=3\n"      // 9
      "123456=3\n"  // 10
      ".ENDCOLOR\n");
  EXPECT_EQ(Single(0xF0).text, "[$F0]");
  EXPECT_EQ(Single(0xFF).text, "[$FF]");
  EXPECT_FALSE(Single(0xEF).hasText);
  EXPECT_EQ(Double(0xFFF0).text, "[$FFF0]");
  EXPECT_EQ(Double(0xFFFF).text, "[$FFFF]");
  // Code 0x10000 cut to 16 bits would land on entry 0, so an empty entry here shows that codes too
  // large are dropped and not wrapped.
  EXPECT_FALSE(Double(0x0000).hasText);
  // A range that is partly usable is listed as well: F0 - 1FF fills F0 to FF and its line number
  // still appears.
  EXPECT_EQ(p.rejectedLines, (std::vector<uint32_t>{2, 3, 4, 5, 6, 9, 10}));
}

TEST_F(DataFileTest, ColourSection) {
  Parse(
      ".COLORTABLE\n"
      ".NULL=1\n"  // before the table: no placeholders yet
      ".ENDCOLOR\n"
      ".TABLE\n"
      ".NULL 00 - 1F\n"
      ".NULL16 $8000 - $8001\n"
      "41=A\n"
      ".ENDTABLE\n"
      ".COLORTABLE\n"
      ".NULL=3\n"
      ".null16 = $0A trailing\n"
      "41=$0C\n"
      "  41=5\n"  // '=' at position 4: double-byte table
      "0x8140=7\n"
      "42=$1FF\n"    // low 8 bits
      ".NULL16 9\n"  // no '=': ignored
      "43\n"
      ".endcolor\n"  // the end marker is case-sensitive
      "44=6\n"
      "xx .ENDCOLOR xx\n"
      "45=6\n"
      ".TABLE\n");
  // A .NULL= line colours the entries marked as placeholders, here 00 to 1F, so 20 keeps the
  // default 15. The .NULL16 form does the same for the double-byte table.
  EXPECT_EQ(Single(0x00).colour, 3);
  EXPECT_EQ(Single(0x1F).colour, 3);
  EXPECT_EQ(Single(0x20).colour, 15);
  EXPECT_EQ(Single(0x41).colour, 12);
  EXPECT_EQ(Double(0x41).colour, 5);
  EXPECT_EQ(Double(0x8140).colour, 7);
  EXPECT_EQ(Double(0x8000).colour, 0x0A);
  EXPECT_EQ(Double(0x8001).colour, 0x0A);
  EXPECT_EQ(Double(0x8002).colour, 15);
  EXPECT_EQ(Single(0x42).colour, 0xFF);
  // ".endcolor" did not close the section, so this line still counts. "xx .ENDCOLOR xx" does close
  // it, because the marker is found anywhere in a line, and 45 keeps its default.
  EXPECT_EQ(Single(0x44).colour, 6);
  EXPECT_EQ(Single(0x45).colour, 15);  // after the end marker: outside the sections
}

TEST_F(DataFileTest, SectionsDoNotNestAndEndOnlyAtTheirMarker) {
  const DataFileParse p = Parse(
      ".TABLE\n"
      ".BLOCK $C30000 $C40000 0 12\n"  // no '=': ignored inside the section
      ".VWF on\n"
      ".BLOCK=X\n"  // with '=': an entry (code 0 of the double table)
      ".endtable\n"
      "x .ENDTABLE x\n"
      "41=Z\n"  // 7: outside the sections: ignored
      ".TABLE\n"
      "42=Y\n");  // the end of the file ends the section
  EXPECT_TRUE(p.blocks.empty());
  EXPECT_FALSE(p.view.variableWidth);
  // The code is the number in ".BLOCK", which has none at its start and so reads as 0, and the '='
  // at position 6 picks the double-byte table.
  EXPECT_EQ(Double(0x0000).text, "X");
  EXPECT_FALSE(Single(0x41).hasText);
  EXPECT_EQ(Single(0x42).text, "Y");
  EXPECT_EQ(p.ignoredLines, (std::vector<uint32_t>{7}));
}

TEST_F(DataFileTest, LongLinesGoOnAsTheNextLine) {
  // 300 characters: 255 of a comment, then 45 that are read as a line of their own.
  std::string block = ".BLOCK $C30000 $C40000 $C30000 12";
  block.resize(45, ' ');
  std::string text = std::string(255, 'x') + block + "\r\n";
  // In a table the '=' position counts from the start of the piece.
  text += ".TABLE\r\n" + std::string(255, ' ') + "41=A\r\n" + std::string(253, ' ') + "=B\r\n";
  const DataFileParse p = Parse(text);
  ASSERT_EQ(p.blocks.size(), 1u);
  EXPECT_EQ(p.blocks[0].stringCount, 12u);
  EXPECT_EQ(Single(0x41).text, "A");
  EXPECT_EQ(Double(0).text, "B");                         // '=' at position 253 of the first piece
  EXPECT_EQ(p.ignoredLines, (std::vector<uint32_t>{1}));  // the comment piece
  // Pieces do not add to the count: four line ends give four lines, and both pieces of the first
  // line go by number 1.
  EXPECT_EQ(p.lineCount, 4u);
}

TEST_F(DataFileTest, CrLfAndLfReadAlike) {
  Parse(".TABLE\r\n41=A\r\n42=B\n43=\r\n");
  EXPECT_EQ(Single(0x41).text, "A");
  EXPECT_EQ(Single(0x42).text, "B");
  // A carriage return left on the line would become the text of 43; the placeholder shows that it
  // is removed before the text is judged empty.
  EXPECT_EQ(Single(0x43).text, "[$43]");
}

// One data file and the warnings expected from it, in order. Texts are matched as parts, so
// wording around them can change without breaking a case.
struct LintCase {
  const char* name;
  const char* text;
  // Each warning: its line and a part of its text.
  std::vector<std::pair<uint32_t, std::string>> warnings;
};

TEST(DataFileLint, NamesLinesReadOtherwiseThanMeant) {
  // In the case with ".endtable", the section stays open to the end of the text. The .BLOCK and
  // .COLOR lines after it are therefore reported as lost, while "41=1" passes as an ordinary table
  // entry. The last two cases expect no warnings and guard against false ones: correct directives
  // in mixed case, and comments or notes that resemble no keyword.
  const LintCase cases[] = {
      {"a misspelt keyword is named with its line and the keyword to write",
       "// blocks\n.BLOK $C30000 $C40000 0 12\n.BLOCK $C50000 $C50000 0 4\n",
       {{2, "\".BLOK\" is no directive, so the line is ignored; write .BLOCK"}}},
      {"letters exchanged, a digit 0 for the letter O, a word past the keyword",
       ".TABEL\n.BL0CK $C30000 $C40000 0 12\n.CONTROLCODEZ hide\n.COLOURTABLE\n",
       {{1, "write .TABLE"},
        {2, "write .BLOCK"},
        {3, "write .CONTROLCODES"},
        {4, "write .COLORTABLE"}}},
      {"letter O for zero: the number stops at the first O",
       ".BLOCK $C5OOOO $C50000 $C50000 4\n",
       {{1,
         ".BLOCK pointer table \"$C5OOOO\" is read as $C5: \"OOOO\" after it is dropped "
         "(the letter O where a zero is meant?)"}}},
      {"decimal words with letters: a leading zero, an h suffix, no number at all",
       ".BLOCK $C30000 $C40000 0 0A\n.BLOCK $C30000 $C40000 zz 12h\n",
       {{1,
         "string count \"0A\" is read as decimal 0: \"A\" after it is dropped (a number that "
         "begins with 0 is decimal unless 0x follows)"},
        {2, "third address \"zz\" holds no number and is read as 0"},
        {2, "string count \"12h\" is read as decimal 12"}}},
      {"the sections' codes and values",
       ".TABLE\n4O=A\n.NUL $00 - $1F\n.NULL $00 - $1G\n",
       {{2, "code \"4O\" is read as 4: \"O\" after it is dropped"},
        {3, "\".NUL\" is no range line"},
        {4, ".NULL last code \"$1G\" is read as $1: \"G\" after it is dropped"}}},
      {".FORMAT stops at a word that is no decimal number",
       ".FORMAT 9 16 8 1 16 O 1 2 3\n.FORMAT 9 16 8 1 16 0 1 2 3x\n",
       {{1, "stops at \"O\": value 6 and those after it keep what they had"},
        {2, ".FORMAT value 9 \"3x\" is read as decimal 3"}}},
      {"an end marker in small letters leaves the section open, and a directive in it is lost",
       ".TABLE\n41=A\n.endtable\n.BLOCK $C30000 $C40000 0 12\n.COLOR\n41=1\n.ENDCOLR\n",
       {{3, "\".endtable\" does not end the table section begun on line 1: only .ENDTABLE"},
        {4,
         ".BLOCK inside the table section begun on line 1 is ignored; end the section with "
         ".ENDTABLE before it"},
        {5, ".COLORTABLE inside the table section"}}},
      {"a directive with blanks before it",
       "  .VWF on\n\t.BLOCK $C30000 $C40000 0 12\n",
       {{1, ".VWF is a directive only at the start of the line"},
        {2, ".BLOCK is a directive only at the start of the line"}}},
      {"every directive as the parser takes it, ours included, in any case, gives none",
       ".textbox .color.red\n.FONT $D30000\n.transtext show\n.ControlCodes hide\n.vwf on\n"
       ".textwindow show\n.HEXWINDOW hide\n.KanaWindow show\n.format 9 16 8 1 16 0 1 2 3\n"
       ".blocks $C30000 $C40000 0 12\n.GLOSSARY names.tsv\n.InsertTable demo.tbl\n"
       ".TABLE\n.NULL $00 - $1F\n.null16 $8140 - $8150\n20=\\x20\n 41=A\n8140=X\n"
       "0x42=B\n.ENDTABLE\n.COLORS\n.NULL=3\n.NULL16=$0C\n41='A\n.ENDCOLOR\n.ENDTABLE\n",
       {}},
      {"comments and other lines that are near no keyword give none",
       "// comment\n; comment\n...\n.\n. BLOCK\n.notes about the file\n",
       {}},
  };
  for (const LintCase& c : cases) {
    const std::vector<DataFileWarning> got = LintTextBlockData(c.text);
    // Stops the test on a different number of warnings, since the loop below uses one index for
    // both lists.
    ASSERT_EQ(got.size(), c.warnings.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].line, c.warnings[i].first) << c.name << ": " << got[i].text;
      EXPECT_NE(got[i].text.find(c.warnings[i].second), std::string::npos)
          << c.name << ": " << got[i].text;
    }
  }
}

TEST(DataFileLint, TheSampleWorkspaceGivesNoneAndTheParseIsTheSame) {
  EXPECT_TRUE(LintTextBlockData(demo::DemoDataFile()).empty());
  // The warnings change nothing of what the file gives.
  const std::string text = ".BLOCK $C5OOOO $C50000 0 4\n.BLOK $C30000 $C40000 0 12\n";
  auto parse = [&text](bool lint) {
    // Each call gets new tables, so nothing written by the parse with lint can reach the one
    // without it.
    auto single = std::make_unique<SingleByteTable>();
    auto dbl = std::make_unique<DoubleByteTable>();
    return ParseTextBlockData(text, *single, *dbl, {}, {}, {.lint = lint});
  };
  const DataFileParse with = parse(true);
  const DataFileParse without = parse(false);
  EXPECT_EQ(with.warnings.size(), 2u);
  EXPECT_TRUE(without.warnings.empty());
  EXPECT_EQ(with.blockEntries, without.blockEntries);
  // "$C5OOOO" is still read as 0xC5 although it was warned about, and the misspelt .BLOK line
  // still makes no block.
  EXPECT_EQ(with.blockEntries, (std::vector<std::string>{"Block C5"}));
}

// Gives each test a folder of its own and an empty editor state. The process id and the test name
// keep runs at the same time apart, and TearDown removes the folder even after a failed ASSERT.
class DataFileLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("varnel-datafile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode writes line ends exactly as given. The stream is a temporary that closes at the
  // end of its statement, so the file is complete before the path is returned.
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  fs::path dir_;
  std::unique_ptr<EditorState> s = std::make_unique<EditorState>();
};

TEST_F(DataFileLoadTest, SampleDataFileFillsTheState) {
  const DataFileLoad load = LoadTextBlockDataFile(*s, Write("demo-data.txt", demo::DemoDataFile()));
  ASSERT_EQ(load.status, DataFileStatus::Ok);
  EXPECT_TRUE(load.message.empty());
  EXPECT_EQ(load.caption, "Script Editor: Varnel Quorath 2 - [demo-data.txt ]");
  EXPECT_EQ(load.blockListHint, "3 item(s)");
  EXPECT_TRUE(s->dataFileLoaded);
  // Must hold before the loop, which uses the same index for the loaded blocks and the demo's own
  // list.
  ASSERT_EQ(s->blocks.size(), demo::DemoBlocks().size());
  for (size_t i = 0; i < s->blocks.size(); ++i) {
    EXPECT_EQ(s->blocks[i].pointerTable, demo::DemoBlocks()[i].pointerTable);
    EXPECT_EQ(s->blocks[i].textBank, demo::DemoBlocks()[i].textBank);
    EXPECT_EQ(s->blocks[i].stringCount, demo::DemoBlocks()[i].stringCount);
  }
  EXPECT_EQ(s->blockEntries[0], "Block C30000");
  EXPECT_EQ(s->fontFormat.lineWidth, 18 * 8);
  EXPECT_TRUE(s->view.variableWidth);
  EXPECT_EQ(load.parse.windows.HexForm, WindowRequest::Hide);
  EXPECT_EQ(s->singleByteTable[0x41].text, "A");
  EXPECT_EQ(s->singleByteTable[0x20].text, " ");
  EXPECT_EQ(s->singleByteTable[0x05].colour, 3);
  EXPECT_EQ(s->doubleByteTable[0x8340].textLength, 2);
}

// Loading a second file replaces the block list as a whole but lays its table entries over the old
// ones: 42 changes to C, and 41 keeps the A of the first file.
TEST_F(DataFileLoadTest, SecondFileReplacesBlocksAndKeepsUntouchedEntries) {
  ASSERT_EQ(LoadTextBlockDataFile(*s, Write("a.txt",
                                            ".FORMAT 9 16 8 1 2\n.VWF on\n"
                                            ".BLOCK $C30000 $C40000 0 1\n"
                                            ".BLOCK $C50000 $C50000 0 2\n"
                                            ".TABLE\n41=A\n42=B\n.ENDTABLE\n"))
                .status,
            DataFileStatus::Ok);
  ASSERT_EQ(LoadTextBlockDataFile(*s, Write("b.txt", ".BLOCK $C60000 $C60000 0 3\n.TABLE\n42=C\n"))
                .status,
            DataFileStatus::Ok);
  ASSERT_EQ(s->blocks.size(), 1u);
  EXPECT_EQ(s->blockEntries, (std::vector<std::string>{"Block C60000"}));
  EXPECT_EQ(s->singleByteTable[0x41].text, "A");
  EXPECT_EQ(s->singleByteTable[0x42].text, "C");
  // The first file gave 9 * 2 = 18. Forming the product again from the stored width would give 36.
  EXPECT_EQ(s->fontFormat.lineWidth, 18);  // kept, not formed again
  EXPECT_TRUE(s->view.variableWidth);
}

TEST_F(DataFileLoadTest, FileThatCannotBeOpenedChangesNothing) {
  ASSERT_EQ(LoadTextBlockDataFile(*s, Write("a.txt", ".BLOCK $C30000 $C40000 0 1\n")).status,
            DataFileStatus::Ok);
  const DataFileLoad load = LoadTextBlockDataFile(*s, dir_ / "missing.txt");
  EXPECT_EQ(load.status, DataFileStatus::CannotOpen);
  EXPECT_EQ(load.message, "Fatal Error: Could not open FONT file!");
  EXPECT_FALSE(load.closeMainWindow);
  // The block from the first load is still there, so a failed load leaves the earlier file in use.
  EXPECT_EQ(s->blocks.size(), 1u);
  EXPECT_TRUE(s->dataFileLoaded);
  // On Linux a folder can be opened for reading like a file, so opening without an error is not
  // enough to accept the path.
  EXPECT_EQ(LoadTextBlockDataFile(*s, dir_).status, DataFileStatus::CannotOpen);  // a folder
}

}  // namespace
}  // namespace varnel
