/*
 * Checks how a game string's codes turn into UTF-8 text through the single-byte and double-byte
 * tables, how the hex rows place those characters over the bytes, and how a glossary is parsed and
 * compared with a translation. The tables are filled from data-file text first, since decoding
 * reads them. Strings come either from hand-made codes or from a ROM image built in memory, where
 * the selected block and string in the editor state decide what is read.
 */
#include "varnel/editor/SourceText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/Glossary.h"
#include "varnel/editor/HexData.h"
#include "varnel/editor/Selection.h"

using namespace varnel::editor;
using varnel::demo::ByteString;
using varnel::demo::WordString;

namespace {

// Holds both tables on the heap and fills them in one call, so a test can keep several independent
// sets.
struct Tables {
  std::unique_ptr<SingleByteTable> single = std::make_unique<SingleByteTable>();
  std::unique_ptr<DoubleByteTable> doubles = std::make_unique<DoubleByteTable>();
  void Parse(std::string_view text) {
    ParseTextBlockData(text, *single, *doubles, FontFormat{}, PreviewOptions{});
  }
};

// Makes a string from codes alone, with no ROM bytes behind it. The count doubles as the write
// index, so the list must not be longer than the string's code array.
GameString Codes(std::initializer_list<uint16_t> codes) {
  GameString s;
  s.valid = s.pointerValid = true;
  for (uint16_t c : codes) s.codes[s.count++] = c;
  return s;
}

TEST(SourceText, CodesThroughTheTables) {
  Tables t;
  // A doubled backslash hands the parser an escape to read, as in 20=\x20, while a plain \xB1 puts
  // the raw Shift-JIS byte into the text.
  t.Parse(
      ".TABLE\n.NULL $00 - $1F\n20=\\x20\n41=A\n5C=\\x5C\n"
      "B1=\xB1\n"        // half-width katakana a, one Shift-JIS byte
      "0A=\xB1\\x81\n"   // a lead byte the text cuts off
      "8341=\x83\x41\n"  // full-width katakana a
      " 42=\x83\x43\n"   // code 0x0042 of the double-byte table: never reached
      ".NULL16 $9000 - $9001\n.ENDTABLE\n");
  struct Case {
    const char* name;
    std::initializer_list<uint16_t> codes;
    std::string text;
  };
  // Codes without a text print as two hex digits below 0x100 and as four from there on: 0x7F gives
  // [$7F], 0x123 gives [$0123]. The last expected text is split after \xBD because the A that
  // follows is a hex digit and would be read as part of the escape.
  const Case cases[] = {
      {"single-byte texts", {0x41, 0x20, 0xB1}, "A \xEF\xBD\xB1"},
      {"a code below 0x100 reads the single-byte table", {0x42}, "[$42]"},
      {"a double-byte code by its 16-bit value", {0x8341}, "\xE3\x82\xA2"},
      {"codes without a text", {0x7F, 0x123, 0xFFFF}, "[$7F][$0123][$FFFF]"},
      {"placeholders of both tables", {0x1F, 0x9001}, "[$1F][$9001]"},
      {"backslash stays ASCII", {0x5C}, "\\"},
      {"a cut-off sequence is unreadable, the rest stays",
       {0x0A, 0x41},
       "\xEF\xBD\xB1\xEF\xBF\xBD"
       "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeSourceText(Codes(c.codes), *t.single, *t.doubles), c.text) << c.name;
  }
  // The code and the count stay in place, so the empty result comes from the valid flag alone.
  GameString invalid = Codes({0x41});
  invalid.valid = false;
  EXPECT_EQ(DecodeSourceText(invalid, *t.single, *t.doubles), "");
  EXPECT_TRUE(HasCharacterTable(*t.single, *t.doubles));
  Tables empty;
  empty.Parse(".TABLE\n.NULL $00 - $1F\n20=\n.ENDTABLE\n");  // placeholders only
  EXPECT_FALSE(HasCharacterTable(*empty.single, *empty.doubles));
}

TEST(SourceText, DemoStringsReadTheirKatakana) {
  auto s = std::make_unique<EditorState>();
  s->rom.file = varnel::demo::BuildDemoRom(false);
  ParseTextBlockData(varnel::demo::DemoDataFile(), s->singleByteTable, s->doubleByteTable,
                     FontFormat{}, PreviewOptions{});
  s->blocks.push_back({0x030000, 0x040000, 0, 12});
  s->currentBlock = 0;
  s->currentString = 0;
  EXPECT_EQ(SelectedSourceText(*s), "ﾖｳｺｿ ｳﾞｧﾙﾈﾙﾉ ﾑﾗﾍ!");
  // String 3 widens the kana of "Gold" to 0x1xx: codes the tables do not name.
  s->currentString = 3;
  const std::string gold = SelectedSourceText(*s);
  EXPECT_EQ(gold.rfind("HP ", 0), 0u) << gold;
  EXPECT_NE(gold.find("[$01BA]"), std::string::npos) << gold;
  s->rom.file.clear();  // no ROM: nothing to read
  EXPECT_EQ(SelectedSourceText(*s), "");
}

// The hex window's text columns: a kind-0 string shows a character per code
// byte; a kind-7 string shows it at the first byte of each code.
TEST(SourceText, HexTextColumnsFollowTheBytes) {
  varnel::demo::RomBuilder b(0x80000);
  const uint8_t abc[] = {0x41, 0xB1, 0x01};
  const uint16_t words[] = {0x8341, 0x0041};
  b.PutStrings(0x030000, 0x041000, {ByteString(abc), WordString(words)});
  auto s = std::make_unique<EditorState>();
  s->rom.file = b.Build(false);
  s->blocks = {{0x030000, 0x040000, 0x030000, 2}};
  ParseTextBlockData(".TABLE\n41=A\nB1=\xB1\n01=ab\n8341=\x83\x41\n.ENDTABLE\n", s->singleByteTable,
                     s->doubleByteTable, FontFormat{}, PreviewOptions{});
  SourceTextDecoder decoder(s->singleByteTable, s->doubleByteTable);
  HexView v;
  FillHexView(v, *s);
  std::vector<std::vector<std::string>> rows = HexRowCharacters(v, decoder);
  ASSERT_FALSE(rows.empty());
  // The comparison reaches five cells into the row, so a shorter row has to stop the test first.
  ASSERT_GE(rows[0].size(), 5u);
  // Header, A, half-width a, a code of two characters (a dot), the next string's header.
  EXPECT_EQ((std::vector<std::string>(rows[0].begin(), rows[0].begin() + 5)),
            (std::vector<std::string>{"", "A", "\xEF\xBD\xB1", "\xC2\xB7", ""}));
  // The view has to be filled again once the selection changes. String 1 is a header and two
  // 16-bit codes, low byte first, so its characters fall on columns 1 and 3.
  s->currentString = 1;
  FillHexView(v, *s);
  rows = HexRowCharacters(v, decoder);
  EXPECT_EQ((std::vector<std::string>(rows[0].begin(), rows[0].begin() + 6)),
            (std::vector<std::string>{"", "\xE3\x82\xA2", "", "A", "", ""}));
  EXPECT_EQ(HexCellCharacter("\x07"), "\xC2\xB7");
  EXPECT_EQ(HexCellCharacter(" "), " ");
}

}  // namespace

namespace {

TEST(Glossary, TermsAndFindings) {
  std::string error;
  // The input opens with a byte order mark and mixes CR LF with LF. The comment and the blank line
  // yield no term, which leaves two.
  const auto g =
      ParseGlossary("\xEF\xBB\xBF# agreed names\r\nｳﾞｧﾙﾈﾙ\tVarnel\r\n\r\nﾑﾗ\tvillage\n", error);
  ASSERT_TRUE(g) << error;
  ASSERT_EQ(g->size(), 2u);
  EXPECT_EQ((*g)[1].english, "village");
  struct Case {
    const char* name;
    std::string source, translation;
    std::vector<std::string> findings;
  };
  // "Village" satisfies "village", so case does not matter, and an empty translation is not
  // reported as missing a term.
  const Case cases[] = {
      {"agreed", "\xEF\xBE\x91\xEF\xBE\x97", "The Village gate", {}},
      {"missing",
       "\xEF\xBE\x91\xEF\xBE\x97\xEF\xBE\x8D",
       "To the town",
       {"\xEF\xBE\x91\xEF\xBE\x97 should read village"}},
      {"untranslated", "\xEF\xBE\x91\xEF\xBE\x97", "", {}},
      {"term not in the source", "\xEF\xBD\xB1", "Hello", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GlossaryFindings(*g, c.source, c.translation), c.findings) << c.name;
  for (const char* bad : {"no tab here\n", "\tVarnel\n", "ｳﾞｧﾙﾈﾙ\t\n"}) {
    EXPECT_FALSE(ParseGlossary(bad, error)) << bad;
    EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
  }
}

}  // namespace
