/*
 * Follows a translation from script text to ROM bytes and back. Lines are encoded to codes through
 * the table, codes are packed into game strings, and a plan places those strings in the block's
 * span and then in its spare area. Planning works on a view of the image and collects errors;
 * applying the plan is the separate step that writes strings and pointers, and it declines a plan
 * with errors. Most checks read the result back with the game-string reader, and two compare the
 * fast searches with plain ones on random input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"
#include "varnel/editor/GameString.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/TableMap.h"
#include "varnel/editor/TextInsertion.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel {
namespace {

using Codes = std::vector<uint16_t>;
using Bytes = std::vector<uint8_t>;

// The code array can be longer than the string, so the copy stops at the count.
Codes CodesOf(const GameString& s) {
  return Codes(s.codes.begin(), s.codes.begin() + s.count);
}

// Two-digit and four-digit entries, texts of several lengths sharing their start.
const char* const kTable =
    "41=A\n"
    "42=B\n"
    "43=C\n"
    "20= \n"
    "50=AB\r\n"
    "0851=ABC\n"
    "0141=A*\n"
    "F4=[PLAYER]\n"
    "12=3=4\n"
    "7F=\n"
    "60=B\n"  // a second code for "B": the first entry of the file encodes it
    "// a comment line\n";

// One line with the codes and problems it must give. The columns count bytes from 0, unlike the
// messages of a script section, which count from 1.
struct EncodeCase {
  const char* what;
  std::string line;
  Codes codes;
  std::vector<uint32_t> problemColumns;
  std::string firstProblem;  // a piece of the first problem's message
};

TEST(EncodeThroughTable, LongestMatchRawCodesAndProblems) {
  const TableMap table = ReadTableMap(kTable);
  // Matching takes the longest text at each position and then goes on behind it: "ABA" gives 0x50
  // for "AB" and 0x41 for the last "A", because "ABC" does not fit. A problem does not end the
  // line. In "AxB" the x is noted at column 1 and B is still encoded. Neighbouring unknown bytes
  // make one problem, so E9 E9 is listed once, and a malformed bracket is skipped as a whole.
  const EncodeCase cases[] = {
      {"longest text wins", "ABC", {0x851}, {}, ""},
      {"then the next longest", "ABA", {0x50, 0x41}, {}, ""},
      {"four-digit entry", "A*B", {0x141, 0x42}, {}, ""},
      {"two-digit entries and a space", "A B", {0x41, 0x20, 0x42}, {}, ""},
      {"text holding an =", "3=4", {0x12}, {}, ""},
      {"same text twice: the first entry", "B", {0x42}, {}, ""},
      {"raw glyph numbers", "[#1B1]A[#1b1][#0][#FFFF]", {0x1B1, 0x41, 0x1B1, 0x0, 0xFFFF}, {}, ""},
      {"the table's bracket text", "[PLAYER]!", {0xF4}, {8}, "\"!\" has no code"},
      {"empty line", "", {}, {}, ""},
      {"an unknown character", "AxB", {0x41, 0x42}, {1}, "\"x\" has no code in the table"},
      {"unknown bytes as one stretch",
       "A\xE9\xE9"
       "B",
       {0x41, 0x42},
       {1},
       "bytes E9 E9 has no code"},
      {"two stretches", "xAyz", {0x41}, {0, 2}, "\"x\""},
      {"five digits", "[#12345]A", {0x41}, {0}, "\"[#12345]\" is not a glyph number"},
      {"no digits", "[#]", {}, {0}, "is not a glyph number"},
      {"not closed", "A[#1B1", {0x41}, {1}, "\"[#1B1\" is not a glyph number"},
      {"preview name in another case", "[player]", {}, {0}, "the preview's player name"},
      {"preview line break", "A[NEWLINE]B", {0x41, 0x42}, {1}, "the preview's line break"},
      {"preview bytes", "[$41]", {}, {0}, "\"[$41]\" writes bytes of the preview only"},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TableEncoding e = EncodeThroughTable(table, c.line);
    EXPECT_EQ(e.codes, c.codes);
    std::vector<uint32_t> columns;
    for (const TextProblem& p : e.problems) columns.push_back(p.column);
    EXPECT_EQ(columns, c.problemColumns);
    // The column check above does not stop the test, so the list may still be empty here.
    if (!c.firstProblem.empty() && !e.problems.empty()) {
      EXPECT_NE(e.problems[0].message.find(c.firstProblem), std::string::npos)
          << e.problems[0].message;
    }
  }
}

// Lines that look like entries but are not read as written are named once by
// their line; entries and comments are not.
TEST(ReadTableMap, NamesEachLineNotReadAsWritten) {
  // This table holds CR LF, an empty text, a text with an equals sign and a comment, and none of
  // them may count as a problem.
  const TableMap clean = ReadTableMap(kTable);
  EXPECT_TRUE(clean.lineProblems.empty());
  // The long line is cut into pieces of 254 bytes, so its second piece is 46 letters and "=long".
  // The problem must still carry the number of the whole line, 8, and not a count of pieces.
  const TableMap map = ReadTableMap(
      "41=A\n"                               // 1
      "G1=x\n"                               // 2: read as code 0
      "ABC=xy\n"                             // 3: '=' after three digits
      "-4=z\n"                               // 4: minus sign
      "4 =w\n"                               // 5: read as code 4
      "# a=b and 1=2 in a comment\n"         // 6
      "0x4=v\n"                              // 7: a clean 0x form
      + std::string(300, 'A') + "=long\n");  // 8: its second piece "AA...A=long"
  std::vector<uint32_t> lines;
  for (const TableMap::LineProblem& p : map.lineProblems) lines.push_back(p.line);
  EXPECT_EQ(lines, (std::vector<uint32_t>{2, 3, 4, 5, 8}));
  EXPECT_NE(map.lineProblems[0].text.find("not a hexadecimal number"), std::string::npos);
  EXPECT_NE(map.lineProblems[2].text.find("minus sign"), std::string::npos);
  // What the entries hold is as before: "G1=x" is code 0.
  ASSERT_NE(map.TextOf(0), nullptr);
  EXPECT_EQ(map.TextOf(0)->text, "x");
}

// The longest text the line begins with, the first of the file among equal
// texts, found by trying every entry.
const TableMapEntry* LongestMatchByEveryEntry(const TableMap& table, std::string_view text) {
  const TableMapEntry* best = nullptr;
  for (const TableMapEntry& e : table.entries()) {
    // A view starts with the empty text too, so without this test an entry that has no text would
    // match everywhere.
    if (e.text.empty() || !text.starts_with(e.text)) continue;
    // The strict comparison keeps the earlier entry when two texts are equally long.
    if (best == nullptr || e.text.size() > best->text.size()) best = &e;
  }
  return best;
}

TEST(TableMap, LongestMatchAgreesWithTryingEveryEntry) {
  // A fixed seed makes each run draw the same tables, so a failing round can be repeated.
  std::mt19937 random(21);
  const auto randomText = [&](size_t most) {
    std::string text(random() % (most + 1), 'A');
    // Three different bytes in short texts make shared beginnings and duplicates frequent. The
    // third is above 0x7F, which is negative where char is signed, so an index taken from a plain
    // char would show up.
    for (char& c : text) c = "AB\xE9"[random() % 3];
    return text;
  };
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    TableMap table;
    // Between 0 and 59 entries, so the empty table is covered as well.
    for (int e = static_cast<int>(random() % 60); e > 0; --e) {
      table.Add({static_cast<uint16_t>(random()), random() % 2 == 0, randomText(7), 0});
    }
    for (int probe = 0; probe < 50; ++probe) {
      const std::string text = randomText(10);
      // Compares pointers, so among equal texts it has to be the very same entry, and a null
      // result has to agree as well.
      EXPECT_EQ(table.LongestMatch(text), LongestMatchByEveryEntry(table, text)) << text;
    }
  }
}

TEST(DecodeThroughTable, ReadsBackToTheSameCodes) {
  const TableMap table = ReadTableMap(kTable);
  // 0x41 0x42 would read back as "AB" (0x50), 0x7F has only an empty text.
  const Codes codes = {0x41, 0x42, 0x851, 0x7F, 0x141, 0x12, 0x300, 0x41, 0x20};
  const std::string text = DecodeThroughTable(table, codes);
  EXPECT_EQ(EncodeThroughTable(table, text).codes, codes) << text;
  // No entry joins "A" and "C", so nothing needs the raw form and the text stays readable.
  EXPECT_EQ(DecodeThroughTable(table, Codes{0x41, 0x43}), "AC");
}

// The flag selects the block form in which a wide code's marker byte is a bare index.
struct KindCase {
  const char* what;
  Codes codes;
  bool wholeByte;
  Bytes bytes;
};

// The header byte has the kind in its top three bits and the number of codes less one in the low
// five, so 0xC6 is kind 6 with 7 codes. Kinds 0 to 6 count the codes above 0xFF. Each of those
// gets a marker byte with its high bits on top and its index below, and then the low bytes of all
// codes follow. Kind 7 stores 16 bits per code, low byte first.
TEST(EncodeGameString, KindsByTheCodes) {
  Codes max(32, 0x41);
  // 0x1F is kind 0 with the count field at its limit, 31, which stands for 32 codes.
  Bytes maxBytes = {0x1F};
  maxBytes.insert(maxBytes.end(), 32, 0x41);
  Codes lastWide = max;
  lastWide[31] = 0x141;
  // The first 0x3F is the header, kind 1 with 32 codes. The second is the marker, high bits 1 at
  // index 31. They are equal by coincidence.
  Bytes lastWideBytes = {0x3F, 0x3F};
  lastWideBytes.insert(lastWideBytes.end(), 32, 0x41);
  // In kind 2, 0x250 at index 0 gives the marker 0x40 and 0x152 at index 2 gives 0x22. Three high
  // bits reach up to 0x7FF, so 0x800 forces kind 7. In a whole-byte block the marker has no room
  // for high bits and the code is taken as 0x1xx: 0x106 at index 1 gives the marker 0x01, while
  // 0x206 needs kind 7.
  const KindCase cases[] = {
      {"kind 0", {0x10, 0xFF}, false, {0x01, 0x10, 0xFF}},
      {"kind 0, 32 codes", max, false, maxBytes},
      {"kind 1", {0x10, 0x141}, false, {0x21, 0x21, 0x10, 0x41}},
      {"kind 1 at index 31", lastWide, false, lastWideBytes},
      {"high bits 7", {0x7FF}, false, {0x20, 0xE0, 0xFF}},
      {"kind 2, ascending", {0x250, 0x51, 0x152}, false, {0x42, 0x40, 0x22, 0x50, 0x51, 0x52}},
      {"six wide codes: kind 6",
       {0x101, 0x102, 0x103, 0x4, 0x105, 0x106, 0x107},
       false,
       {0xC6, 0x20, 0x21, 0x22, 0x24, 0x25, 0x26, 1, 2, 3, 4, 5, 6, 7}},
      {"seven wide codes: kind 7",
       {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107},
       false,
       {0xE6, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1}},
      {"a code beyond 0x7FF: kind 7", {0x41, 0x800}, false, {0xE1, 0x41, 0x00, 0x00, 0x08}},
      {"whole-byte block: kind 1", {0x05, 0x106}, true, {0x21, 0x01, 0x05, 0x06}},
      {"whole-byte block: 0x206 needs kind 7", {0x05, 0x206}, true, {0xE1, 5, 0, 6, 2}},
      {"the same elsewhere: kind 1", {0x05, 0x206}, false, {0x21, 0x41, 0x05, 0x06}},
      {"whole-byte block, six wide codes",
       {0x101, 0x102, 0x103, 0x104, 0x105, 0x106},
       true,
       {0xC5, 0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = EncodeGameString(c.codes, c.wholeByte);
    EXPECT_EQ(bytes, c.bytes);
    // The game-string reader gives the codes back.
    const GameString s = ReadGameStringAt(ImageView(bytes), 0, c.wholeByte);
    ASSERT_TRUE(s.valid);
    // The reader must use up every byte, so a surplus byte at the end would be noticed.
    EXPECT_EQ(s.length, bytes.size());
    EXPECT_EQ(CodesOf(s), c.codes);
  }
  // The count field holds 1 to 32 codes, so neither 0 nor 33 can be written, and both give no
  // bytes.
  EXPECT_TRUE(EncodeGameString(Codes{}, false).empty());
  EXPECT_TRUE(EncodeGameString(Codes(33, 0x41), false).empty());
}

// The error text is compared as a beginning, so a case can leave out the end of a message.
struct SectionCase {
  const char* what;
  std::string script;  // the section of string 1
  StringSource source;
  size_t codes;
  std::string error;  // "line L, column C: piece of the message"
};

TEST(EncodeStringSection, OneLineOfAtMost32Codes) {
  const TableMap table = ReadTableMap(kTable);
  const std::string head = "// Do not erase these: \n.STRING 0\nC\n.ENDS\n\n";  // lines 1-5
  const SectionCase cases[] = {
      {"one line between blank ones", ".STRING 1\n\nABA\n  \n.ENDS\n", StringSource::Translated, 2,
       ""},
      {"32 codes", ".STRING 1\n" + std::string(32, 'C') + "\n.ENDS\n", StringSource::Translated, 32,
       ""},
      {"33 codes", ".STRING 1\n" + std::string(33, 'C') + "\n.ENDS\n", StringSource::Refused, 0,
       "string 1, line 7: 33 codes; a game string holds at most 32"},
      {"two lines", ".STRING 1\nA\n\nB\n.ENDS\n", StringSource::Refused, 0,
       "string 1, line 9: the section has 2 text lines"},
      {"an unknown character, by file line and column", ".STRING 1\n\n  AAxA\n.ENDS\n",
       StringSource::Refused, 0, "string 1, line 8, column 5: \"x\" has no code"},
      {"no text", ".STRING 1\n\n\n.ENDS\n", StringSource::Untranslated, 0, ""},
      {"no section", ".STRING 2\nA\n.ENDS\n", StringSource::NoSection, 0, ""},
      {"section to the end of the text", ".string 1\nAB", StringSource::Translated, 1, ""},
      {"a line starting .ENDS ends it", ".STRING 1\nA\n.endsx\nB\n", StringSource::Translated, 1,
       ""},
  };
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SectionCodes s = EncodeStringSection(table, head + c.script, 1);
    EXPECT_EQ(s.source, c.source);
    EXPECT_EQ(s.codes.size(), c.codes);
    // The reported line is that of the .STRING directive, and 0 stands for no section.
    EXPECT_EQ(s.line, c.source == StringSource::NoSection ? 0u : 6u);
    if (c.error.empty()) {
      EXPECT_TRUE(s.errors.empty()) << s.errors[0].Describe();
    } else {
      ASSERT_EQ(s.errors.size(), 1u);
      EXPECT_EQ(s.errors[0].Describe().rfind(c.error, 0), 0u) << s.errors[0].Describe();
    }
  }
}

// The sample ROM and its blocks as the data file gives them.
struct Demo {
  // Each Demo builds its own image, so a test may write to it without affecting another.
  Bytes image = demo::BuildDemoImage();
  TableMap table = ReadTableMap(demo::DemoTableFile());
  std::vector<BlockDescriptor> blocks;
  Demo() {
    for (const demo::DemoBlock& b : demo::DemoBlocks()) {
      blocks.push_back({b.pointerTable, b.textBank, b.spare, b.stringCount});
    }
  }
};

// The sample script goes in as written; with its string 10 made too long for a
// game string (49 codes) the whole script is refused.
constexpr std::string_view kShipped10 =
    "Rest[NEWLINE]at[NEWLINE]the[NEWLINE]inn[NEWLINE]for[NEWLINE]ten[NEWLINE]gold?";

std::string DemoScript() {
  return ScriptTextFromFileBytes(demo::DemoScriptFile());
}

// The new text has 49 characters at one code each. The shipped text must be present word for word,
// since replace throws when find returns npos.
std::string TooLongScript() {
  std::string script = DemoScript();
  script.replace(script.find(kShipped10), kShipped10.size(),
                 "Will you stay at the inn tonight? It is ten gold.");
  return script;
}

std::string Script(const std::vector<std::string>& lines) {
  std::string text = "// Do not erase these: \n// .STRING #\n// .ENDS\n\n\n";
  for (size_t n = 0; n < lines.size(); ++n) {
    text += ".STRING " + std::to_string(n) + "\n" + lines[n] + "\n\n.ENDS\n\n\n\n";
  }
  return text;
}

// Every byte of `after` outside [start, end) ranges equals `before`'s.
void ExpectUnchangedOutside(const Bytes& before, const Bytes& after,
                            std::vector<std::pair<uint32_t, uint32_t>> ranges) {
  // The loop below indexes both images with one counter, so the sizes have to agree first.
  ASSERT_EQ(before.size(), after.size());
  // Counting gives one failure for the whole image instead of one per byte.
  size_t differing = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    const bool inside = std::any_of(ranges.begin(), ranges.end(),
                                    [&](const auto& r) { return i >= r.first && i < r.second; });
    differing += inside ? 0 : 1;
  }
  EXPECT_EQ(differing, 0u);
}

TEST(InsertBlock, ReadingTheRomThroughTheTableAndInsertingItChangesNoByte) {
  Demo d;
  const Bytes original = d.image;
  for (const BlockDescriptor& block : d.blocks) {
    SCOPED_TRACE(block.pointerTable);
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < block.stringCount; ++i) {
      const GameString s = ReadGameString(ImageView(d.image), block, i);
      ASSERT_TRUE(s.valid);
      lines.push_back(DecodeThroughTable(d.table, CodesOf(s)));
    }
    // The blocks are inserted one after another into the same image, so a byte changed by an
    // earlier block would also spoil the later comparisons.
    const InsertPlan plan = PlanInsertion(ImageView(d.image), block, d.table, Script(lines));
    ASSERT_TRUE(plan.ok()) << plan.errors[0].Describe();
    // The strings fill their span to the last byte, so nothing is left over and nothing goes to
    // the spare area.
    EXPECT_EQ(plan.span.left(), 0u);
    EXPECT_EQ(plan.area.used, 0u);
    ASSERT_TRUE(ApplyInsertion(d.image, plan));
    EXPECT_TRUE(d.image == original);
  }
}

TEST(InsertBlock, TheTranslationReadsBackAsTheTablesCodes) {
  Demo d;
  const Bytes original = d.image;
  const BlockDescriptor& block = d.blocks[0];
  // One string that is too long fails the whole plan, though the other strings could be encoded.
  const InsertPlan refused = PlanInsertion(ImageView(d.image), block, d.table, TooLongScript());
  ASSERT_EQ(refused.errors.size(), 1u);
  EXPECT_EQ(refused.errors[0].Describe(),
            "string 10, line 76: 49 codes; a game string holds at most 32");
  const std::string script = DemoScript();

  // Records the reports as they arrive, to show that each string is reported once and in ascending
  // order.
  struct Seen : InsertObserver {
    std::vector<uint32_t> order;
    void StringRead(const StringReport& r) override { order.push_back(r.index); }
  } seen;
  const InsertPlan plan = PlanInsertion(ImageView(d.image), block, d.table, script, &seen);
  ASSERT_TRUE(plan.ok()) << plan.errors[0].Describe();
  EXPECT_EQ(seen.order, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  ASSERT_TRUE(ApplyInsertion(d.image, plan));

  for (uint32_t i = 0; i < block.stringCount; ++i) {
    SCOPED_TRACE(i);
    const GameString before = ReadGameString(ImageView(original), block, i);
    const GameString after = ReadGameString(ImageView(d.image), block, i);
    ASSERT_TRUE(after.valid);
    // The pointer now in the ROM must lead to the place the plan gave, which covers the pointer
    // table as well as the string bytes.
    EXPECT_EQ(after.offset, plan.strings[i].offset);
    const SectionCodes section = EncodeStringSection(d.table, script, i);
    if (section.source == StringSource::Translated) {
      EXPECT_EQ(CodesOf(after), section.codes);
    } else {
      EXPECT_EQ(CodesOf(after), CodesOf(before));  // string 6 has no text
    }
  }
  // "Alto: See you again, [PLAYER]!" with the player's code of the table.
  EXPECT_EQ(ReadGameString(ImageView(d.image), block, 2).codes[21], 0xF4);

  // The English is longer than the Japanese: what did not fit the span went on
  // in the spare area the data file declares.
  EXPECT_EQ(plan.span.start, 0x041000u);
  EXPECT_GT(plan.area.used, 0u);
  EXPECT_TRUE(std::any_of(plan.strings.begin(), plan.strings.end(),
                          [](const StringReport& r) { return r.offset >= 0x048000; }));
  // The pointer table takes two bytes per string. Of the spare area just the used part may differ;
  // the rest has to keep its bytes.
  ExpectUnchangedOutside(original, d.image,
                         {{plan.span.start, plan.span.end},
                          {plan.area.start, plan.area.start + plan.area.used},
                          {block.pointerTable, block.pointerTable + 2 * block.stringCount}});
  // The printed ends are inclusive while span.end is exclusive: 041000 to 0410D7 is 216 bytes and
  // span.end is 0x0410D8. The 214 and 63 bytes used add up to 277.
  EXPECT_EQ(InsertSummary(plan),
            "Inserted 10 of 12 strings (2 kept their bytes); span 041000-0410D7: 214 of 216 bytes "
            "used, 2 left; spare area 048000-04FFFF: 63 of 32768 bytes used, 32705 left");

  // The next insertion finds the same span and area, not the gap between them.
  const InsertPlan again = PlanInsertion(ImageView(d.image), block, d.table, script);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.span.start, plan.span.start);
  EXPECT_EQ(again.span.end, plan.span.end);
  EXPECT_EQ(again.area.start, 0x048000u);
  // The strings in the ROM already have the codes of the script, so they count as unchanged.
  EXPECT_EQ(again.inserted, 0u);
  const Bytes first = d.image;
  ASSERT_TRUE(ApplyInsertion(d.image, again));
  EXPECT_TRUE(d.image == first);
}

TEST(InsertBlock, AShorterTranslationKeepsTheSpanForTheNextOne) {
  Demo d;
  BlockDescriptor block = d.blocks[0];
  // Without a spare area the span is the only room, so its end matters for the next insertion.
  block.spareAddress = 0;
  std::vector<std::string> shortLines(12, "Hi");
  // A raw wide code makes the last string differ from the others, so it cannot share their bytes.
  shortLines[11] = "[#1B1]";
  InsertPlan plan = PlanInsertion(ImageView(d.image), block, d.table, Script(shortLines));
  ASSERT_TRUE(plan.ok());
  ASSERT_TRUE(ApplyInsertion(d.image, plan));
  // Eleven strings share one "Hi"; the last string ends where the span ended.
  EXPECT_EQ(plan.pieces.size(), 2u);
  // A later plan has just the image and the block to find the span from. If no string ended at the
  // old end, the span would come out shorter and the freed room would be lost.
  EXPECT_EQ(plan.strings[11].offset + plan.strings[11].length, plan.span.end);
  EXPECT_EQ(plan.strings[11].kind, 1);
  plan = PlanInsertion(ImageView(d.image), block, d.table, Script(shortLines));
  EXPECT_EQ(plan.span.end, 0x0410D8u);
  // "Hi" takes a header and two codes, and the raw code takes a header, a marker and its low byte.
  // That is 3 bytes each, however many strings point at "Hi".
  EXPECT_EQ(plan.span.left(), plan.span.room() - 3 - 3);
}

TEST(InsertBlock, ATranslationThatFitsNeitherWritesNothing) {
  Demo d;
  const std::string script = DemoScript();
  struct Case {
    uint32_t spare;
    std::string message;
  };
  // All three need 277 bytes against a span of 216, which is 61 too many. The 16 bytes from 04FFF0
  // to the end of the bank bring that down to 45. An address in bank 05 adds nothing, because the
  // strings of this block lie in bank 04, and the message says so.
  const Case cases[] = {
      {0,
       "the strings need 277 bytes; the span 041000-0410D7 holds 216 and no spare area is "
       "declared (its address is 0): 61 bytes over"},
      {0x04FFF0,
       "the strings need 277 bytes; the span 041000-0410D7 holds 216 and the spare area "
       "04FFF0-04FFFF holds 16: 45 bytes over"},
      {0x058000, "and the spare address 058000 is not in the text bank 04: 61 bytes over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spare);
    EditorState state;
    state.rom.file = d.image;
    state.blocks = d.blocks;
    state.blocks[0].spareAddress = c.spare;
    const InsertPlan plan = InsertTranslation(state, 0, d.table, script);
    // The message is read from errors[0] next, so an empty list has to stop the test here.
    ASSERT_EQ(plan.errors.size(), 1u);
    EXPECT_NE(plan.errors[0].Describe().find(c.message), std::string::npos)
        << plan.errors[0].Describe();
    EXPECT_FALSE(state.rom.romModified);
    EXPECT_TRUE(state.rom.file == d.image);
    // Applying the failed plan directly must be turned down too, not just through
    // InsertTranslation.
    EXPECT_FALSE(ApplyInsertion(state.rom.image(), plan));
  }
  // A spare address inside the pointer table is never used (the sample's other blocks).
  const InsertPlan plan = PlanInsertion(ImageView(d.image), d.blocks[2], d.table,
                                        Script({"Welcome, traveller, to my shop!"}));
  ASSERT_FALSE(plan.ok());
  EXPECT_NE(plan.errors[0].text.find("the spare address 060000 lies inside the pointer table: "
                                     "16 bytes over"),
            std::string::npos)
      << plan.errors[0].text;
}

TEST(InsertBlock, StringErrorsAreAllListedAndNothingIsPlaced) {
  Demo d;
  // An empty line makes a section without text, which counts as untranslated and not as an error,
  // so three errors are expected.
  std::vector<std::string> lines(12, "");
  lines[1] = "Caf\xE9";
  lines[3] = std::string(33, 'a');
  lines[5] = "One\nTwo";
  EditorState state;
  state.rom.file = d.image;
  state.blocks = d.blocks;
  const InsertPlan plan = InsertTranslation(state, 0, d.table, Script(lines));
  std::vector<std::string> errors;
  for (const InsertMessage& m : plan.errors) errors.push_back(m.Describe());
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "string 1, line 14, column 4: byte E9 has no code in the table",
                        "string 3, line 28: 33 codes; a game string holds at most 32",
                        "string 5, line 43: the section has 2 text lines; a game string is one "
                        "line (the game wraps by itself)"}));
  EXPECT_TRUE(plan.pieces.empty());
  EXPECT_FALSE(state.rom.romModified);
  EXPECT_TRUE(state.rom.file == d.image);

  // A block index past the end of the list becomes an error in the plan and is not used for
  // access.
  EXPECT_EQ(InsertTranslation(state, 3, d.table, "").errors[0].text,
            "the block list has no block 3");
}

TEST(InsertBlock, ThePointerTableAmongTheStringsIsNeverWritten) {
  // Strings 0 and 1 before the pointer table, string 2 after it.
  demo::RomBuilder rom(0x20000);
  const uint8_t a[] = {'A', 'B'}, b[] = {'C'}, c[] = {'A', 'A', 'A'};
  const Bytes sa = demo::ByteString(a), sb = demo::ByteString(b), sc = demo::ByteString(c);
  // The strings take 0x10000 to 0x10002, 0x10003 to 0x10004 and 0x1000B to 0x1000E, each a header
  // and its codes. The six bytes between them are the pointer table.
  rom.Put(0x10000, sa).Put(0x10003, sb).Put(0x1000B, sc);
  // A pointer is a 16-bit offset into the text bank at 0x10000, so 0x000B leads to 0x1000B.
  rom.Put16(0x10005, 0x0000).Put16(0x10007, 0x0003).Put16(0x10009, 0x000B);
  Bytes image = rom.Build(false);
  const Bytes original = image;
  const BlockDescriptor block{0x10005, 0x10000, 0, 3};
  const TableMap table = ReadTableMap("41=A\n42=B\n43=C\n");

  InsertPlan plan = PlanInsertion(ImageView(image), block, table, Script({"AB", "C", "AAA"}));
  ASSERT_TRUE(plan.ok());
  // Three pointers of two bytes lie inside the span. They are counted as blocked and not as room.
  EXPECT_EQ(plan.span.blocked, 6u);
  ASSERT_TRUE(ApplyInsertion(image, plan));
  EXPECT_TRUE(image == original);

  // "BA" does not fit before the table (5 bytes are left there), so it goes after
  // it, to the span's end; "C" still fits before.
  const std::vector<std::string> lines = {"AB", "BA", "C"};
  plan = PlanInsertion(ImageView(image), block, table, Script(lines));
  ASSERT_TRUE(plan.ok()) << plan.errors[0].Describe();
  ASSERT_TRUE(ApplyInsertion(image, plan));
  // The second pointer, 0x000C, puts the 3 bytes of "BA" at 0x1000C to 0x1000E, right up to the
  // span's end. "C" takes the 2 bytes that "AB" left before the table, at offset 3.
  EXPECT_EQ(Bytes(image.begin() + 0x10005, image.begin() + 0x1000B),
            (Bytes{0x00, 0x00, 0x0C, 0x00, 0x03, 0x00}));
  for (uint32_t i = 0; i < 3; ++i) {
    const GameString s = ReadGameString(ImageView(image), block, i);
    ASSERT_TRUE(s.valid);
    EXPECT_EQ(CodesOf(s), EncodeThroughTable(table, lines[i]).codes);
  }
}

TEST(InsertBlock, TheSpareAreaGoesOnAfterAPointerTableInIt) {
  // "AB" at 0x10000, the pointer table right after it, the other strings after
  // the table; the spare area is declared from inside the first string on.
  demo::RomBuilder rom(0x20000);
  const uint8_t a[] = {'A', 'B'}, b[] = {'C'};
  rom.Put(0x10000, demo::ByteString(a)).Put(0x10009, demo::ByteString(b));
  rom.Put(0x1000B, demo::ByteString(b));
  rom.Put16(0x10003, 0x0000).Put16(0x10005, 0x0009).Put16(0x10007, 0x000B);
  Bytes image = rom.Build(false);
  // The spare address 0x10001 lies inside the first string, so span and spare area overlap as
  // declared and must not hand out the same bytes twice.
  const BlockDescriptor block{0x10003, 0x10000, 0x10001, 3};
  const TableMap table = ReadTableMap("41=A\n42=B\n43=C\n");
  const std::vector<std::string> lines = {"ABABAB", "CCCC", "AAAAAAAAAA"};
  const InsertPlan plan = PlanInsertion(ImageView(image), block, table, Script(lines));
  ASSERT_TRUE(plan.ok()) << plan.errors[0].Describe();
  // The span ends where the pointer table begins and the area starts at the same address, not at
  // the declared one. The area then has to step over the six table bytes.
  EXPECT_EQ(plan.span.end, 0x10003u);
  EXPECT_EQ(plan.area.start, 0x10003u);
  EXPECT_EQ(plan.area.blocked, 6u);
  ASSERT_TRUE(ApplyInsertion(image, plan));
  for (uint32_t i = 0; i < 3; ++i) {
    // The strings need 7, 5 and 11 bytes. The span has 3, so none fits there and they all go
    // behind the table, which ends at 0x10009.
    EXPECT_GE(plan.strings[i].offset, 0x10009u);
    const GameString s = ReadGameString(ImageView(image), block, i);
    ASSERT_TRUE(s.valid);
    EXPECT_EQ(CodesOf(s), EncodeThroughTable(table, lines[i]).codes);
  }
}

// The plan finds every section in one pass over the script; on random scripts
// (numbers that begin other numbers, any case, sections without an end, long
// and blank lines) it reads each string as the search from the top does.
TEST(InsertBlock, OnePassReadsEveryStringAsTheSearchFromTheTop) {
  Demo d;
  const BlockDescriptor& block = d.blocks[0];
  std::mt19937 random(25);
  // Each piece ends in a line break, so a directive added next starts a line of its own. The 300
  // letters make a line longer than 254 bytes, and the .ENDS forms vary in case, indent and
  // trailing text.
  const std::vector<std::string> pieces = {"\n",
                                           "\n\n",
                                           "   \n",
                                           "A B\n",
                                           "ABC A*\n",
                                           "x\n",
                                           "[PLAYER]\n",
                                           ".ENDS\n",
                                           ".ends x\n",
                                           " .ENDS \n",
                                           "// note\n",
                                           std::string(300, 'A') + "\n",
                                           "See you again, [PLAYER]!\n"};
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::string script;
    for (int part = std::uniform_int_distribution<int>(0, 40)(random); part > 0; --part) {
      if (random() % 3 == 0) {
        script += random() % 4 == 0 ? ".string " : ".STRING ";
        // Half of the numbers are below 12 and name strings of this block; the others go up to
        // 129, so that 1 also occurs as the start of 12 or 120.
        script += std::to_string(random() % 2 == 0 ? random() % 12 : random() % 130);
        // The second ending adds a digit, so "1" becomes "15 extra", a longer number with text
        // after it.
        script += random() % 2 == 0 ? "\n" : "5 extra\n";
      } else {
        script += pieces[random() % pieces.size()];
      }
    }
    if (random() % 2 == 0 && !script.empty()) script.pop_back();  // no last line break
    // The plan is never applied, so each round starts from the same image.
    const InsertPlan plan = PlanInsertion(ImageView(d.image), block, d.table, script);
    ASSERT_EQ(plan.strings.size(), block.stringCount);
    std::vector<std::string> expected;
    for (uint32_t i = 0; i < block.stringCount; ++i) {
      const SectionCodes section = EncodeStringSection(d.table, script, i);
      const StringReport& r = plan.strings[i];
      if (section.source == StringSource::Translated) {
        // The plan knows the ROM and can tell that a string already has these codes. The section
        // search sees just the script and calls it translated.
        EXPECT_TRUE(r.source == StringSource::Translated || r.source == StringSource::Unchanged);
        EXPECT_EQ(r.codeCount, section.codes.size());
      } else {
        EXPECT_EQ(r.source, section.source) << i;
      }
      for (const InsertMessage& m : section.errors) expected.push_back(m.Describe());
    }
    std::vector<std::string> listed;
    // The plan may add errors of its own after those of the strings, such as too little room, so
    // the comparison covers as many as the sections gave. If the plan lists fewer, the shorter
    // list fails the check.
    for (size_t e = 0; e < std::min(plan.errors.size(), expected.size()); ++e) {
      listed.push_back(plan.errors[e].Describe());
    }
    EXPECT_EQ(listed, expected);
  }
}

}  // namespace
}  // namespace varnel
