/*
 * Checks that the fit computed from a script's text agrees with the ink the renderer really leaves
 * on the canvas, and that the script check turns such fits into the right findings. TranslatedBox
 * encodes and renders a section, then measures its canvas in bands of 16 rows. Hand-written cases
 * probe the wrap point first; random texts, whose non-empty lines begin and end in ink, then
 * compare line positions and widths. The remaining tests cover unknown codes, section lookup and
 * the wording of findings, without rendering.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "varnel/editor/TranslatedText.h"
#include "varnel/render/BuiltinFont.h"
#include "varnel/render/ScriptCheck.h"
#include "varnel/render/TextFit.h"

using namespace varnel::editor;
using namespace varnel::render;

namespace varnel {
namespace {

constexpr int kCanvasBands = 48;  // 768 canvas rows of 16

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The translated box as string selection draws it, for the section of string 0.
class TranslatedBox {
 public:
  TranslatedBox()
      : state_(std::make_unique<EditorState>()), preview_(std::make_unique<PreviewBuffers>()) {
    testing::LoadDemo(*state_);
  }

  // State and buffers are kept from one call to the next, so the ink measured afterwards is right
  // only if a render clears what a longer text left before.
  void Render(const std::string& script, bool variableWidth) {
    state_->view.variableWidth = variableWidth;
    EncodeSection(script, 0, state_->translatedText);
    RenderTextbox(*state_, *preview_, RenderTarget::TranslatedTextBox, 16, 8);
  }

  bool Ink(int x, int y) const {
    // Index 1 has to be the canvas that Render's target draws into. Neither coordinate is checked,
    // so callers stay within the stride and the canvas rows.
    const TextCanvas& c = preview_->canvases[1];
    return c.pixels[static_cast<size_t>(y) * c.stride + x] == kTextInk;
  }

  // The rightmost inked column of a 16-pixel box line, -1 without ink.
  int RightmostInk(int band) const {
    int right = -1;
    for (int y = band * 16; y < band * 16 + 16; ++y) {
      // The last glyph on a box line starts at 215 at most and is 8 columns wide, so its ink ends
      // by column 222, inside the 232 scanned.
      for (int x = 0; x < 232; ++x) {
        if (Ink(x, y)) right = std::max(right, x);
      }
    }
    return right;
  }

  // One past the last box line with ink.
  int InkedBands() const {
    // The scan does not stop at a blank band, so empty lines between inked ones count: ink in
    // bands 0 and 2 gives 3.
    int bands = 0;
    for (int b = 0; b < kCanvasBands; ++b) {
      if (RightmostInk(b) >= 0) bands = b + 1;
    }
    return bands;
  }

 private:
  std::unique_ptr<EditorState> state_;
  std::unique_ptr<PreviewBuffers> preview_;
};

struct FitCase {
  const char* what;
  bool variableWidth;
  std::string text;  // the section's lines
  SectionState section;
  // Lines as the text has them, where [NEWLINE] and [$FE] break a line just as a real line break
  // does.
  uint32_t lines;
  // Box lines used up to the last one with a glyph other than a space; empty lines at the end do
  // not count, so a text without glyphs has 0.
  uint32_t boxLines;
  std::vector<std::pair<uint32_t, uint32_t>> tooWide;  // line, pixels
  // The widest line measured as if it never wrapped, spaces included: two spaces in variable width
  // give 12 even though no box line is used.
  uint32_t widestWidth;
  // Index from 0 of a line that ends exactly on the wrap point with more glyphs on a later line;
  // the wrap and the line break then both move down, leaving an empty box line.
  uint32_t emptyLineAfter = kNoLine;
  bool drawnToTheEnd = true;  // the last glyph other than a space has ink
};

// In variable width 'A' advances 5, 'M' 6, 'I' 3, a space and [PLAYER] 6; in
// fixed width every glyph 8. The box wraps once the pen reaches 216.
std::vector<FitCase> LimitCases() {
  // 42 'A' bring the pen to 210, so one more glyph chooses the side of the limit: another 'A' ends
  // at 215, an 'M' at 216.
  const std::string a42 = Repeat("A", 42), a43 = Repeat("A", 43);
  // A line is too wide only once a glyph has wrapped, and its excess is the unwrapped width less
  // 216. Sixty fixed glyphs measure 480 and fill bands of 27, 27 and 6, an excess of 264. A glyph
  // that starts at 215 stays on its line, so a width of 218 is no fault. Likewise, 27 glyphs
  // followed by a break and 'B' take three box lines without being too wide.
  return {
      {"vwf: 215, one pixel under", true, a43, SectionState::Present, 1, 1, {}, 215},
      {"vwf: 216, on the wrap point", true, a42 + "M", SectionState::Present, 1, 1, {}, 216},
      {"vwf: the glyph that crosses from 215 stays",
       true,
       a43 + "I",
       SectionState::Present,
       1,
       1,
       {},
       218},
      {"vwf: the glyph after 216 wraps",
       true,
       a42 + "MI",
       SectionState::Present,
       1,
       2,
       {{0, 3}},
       219},
      {"vwf: [PLAYER] advances 6",
       true,
       a42 + "[PLAYER]",
       SectionState::Present,
       1,
       1,
       {},
       216,
       kNoLine,
       false},
      {"vwf: [PLAYER] to 216, then a glyph",
       true,
       a42 + "[PLAYER]I",
       SectionState::Present,
       1,
       2,
       {{0, 3}},
       219},
      {"fixed: 26 glyphs, 208", false, Repeat("A", 26), SectionState::Present, 1, 1, {}, 208},
      {"fixed: 27 glyphs fill the line",
       false,
       Repeat("A", 27),
       SectionState::Present,
       1,
       1,
       {},
       216},
      {"fixed: the 28th wraps", false, Repeat("A", 28), SectionState::Present, 1, 2, {{0, 8}}, 224},
      {"fixed: [PLAYER] advances 8",
       false,
       Repeat("A", 26) + "[PLAYER]A",
       SectionState::Present,
       1,
       2,
       {{0, 8}},
       224},
      {"fixed: wrapping twice",
       false,
       Repeat("A", 60),
       SectionState::Present,
       1,
       3,
       {{0, 264}},
       480},
      {"fixed: a full line, then a break",
       false,
       Repeat("A", 27) + "\nB",
       SectionState::Present,
       2,
       3,
       {},
       216,
       0},
      {"vwf: on the wrap point, then [NEWLINE]",
       true,
       a42 + "M[NEWLINE]B",
       SectionState::Present,
       2,
       3,
       {},
       216,
       0},
      {"on the wrap point before empty lines only",
       false,
       Repeat("A", 27) + "\n\n",
       SectionState::Present,
       3,
       1,
       {},
       216},
      {"six lines", false, "A\nB\nC\nD\nE\nF", SectionState::Present, 6, 6, {}, 8},
      {"seven lines", false, "A\nB\nC\nD\nE\nF\nG", SectionState::Present, 7, 7, {}, 8},
      {"six lines and an empty one",
       false,
       "A\nB\nC\nD\nE\nF\n\n",
       SectionState::Present,
       8,
       6,
       {},
       8},
      {"six lines and one of spaces",
       false,
       "A\nB\nC\nD\nE\nF\n   ",
       SectionState::Present,
       7,
       6,
       {},
       24},
      {"[PLAYER] alone on the seventh line",
       true,
       "A\nB\nC\nD\nE\nF\n[PLAYER]",
       SectionState::Present,
       7,
       7,
       {},
       6,
       kNoLine,
       false},
      {"five lines, one wrapped",
       false,
       "A\nB\n" + Repeat("C", 30) + "\nD\nE",
       SectionState::Present,
       5,
       6,
       {{2, 24}},
       240},
      {"six lines, one wrapped",
       false,
       "A\nB\n" + Repeat("C", 30) + "\nD\nE\nF",
       SectionState::Present,
       6,
       7,
       {{2, 24}},
       240},
      {"an unknown code is written out", false, "[PLAYR]", SectionState::Present, 1, 1, {}, 56},
      {"[$FF] ends the text",
       false,
       "A[$FF]\nB\nC\nD\nE\nF\nG",
       SectionState::Present,
       1,
       1,
       {},
       8},
      {"[$FE] breaks the line", false, "A[$FE]B", SectionState::Present, 2, 2, {}, 8},
      {"the skeleton's empty section", false, "\n", SectionState::Empty, 2, 0, {}, 0},
      {"spaces only", true, "  \n ", SectionState::Empty, 2, 0, {}, 12},
  };
}

TEST(TextFit, LimitsAgreeWithTheRenderer) {
  TranslatedBox box;
  // CheckSectionFit writes one entry per text line here; the longest case has 8 lines, so 16
  // entries are enough for the loop below to read up to fit.lines.
  std::vector<LineFit> lines(16);
  for (const FitCase& c : LimitCases()) {
    SCOPED_TRACE(c.what);
    // The added line break ends the case's last line, so a text of "\n" makes a section of two
    // empty lines.
    const std::string script = ".STRING 0\n" + c.text + "\n.ENDS\n";
    const TextFit fit = CheckSectionFit(script, 0, 0, c.variableWidth, lines);
    EXPECT_EQ(fit.section, c.section);
    EXPECT_EQ(fit.lines, c.lines);
    EXPECT_EQ(fit.boxLines, c.boxLines);
    EXPECT_EQ(fit.widestWidth, c.widestWidth);
    EXPECT_EQ(fit.emptyLineAfter, c.emptyLineAfter);
    std::vector<std::pair<uint32_t, uint32_t>> tooWide;
    for (uint32_t i = 0; i < fit.lines; ++i) {
      if (lines[i].tooWide()) tooWide.emplace_back(i, lines[i].overflow());
    }
    EXPECT_EQ(tooWide, c.tooWide);
    EXPECT_EQ(fit.tooWideLines, c.tooWide.size());
    // Either fault is enough: a wrapped line overflows even when the text takes two box lines, and
    // seven short lines overflow without any wrap.
    EXPECT_EQ(fit.overflows(), !c.tooWide.empty() || c.boxLines > 6);
    // The renderer puts the ink on as many lines.
    box.Render(script, c.variableWidth);
    // A [PLAYER] alone on the last line uses a box line in the fit but leaves no ink there, so the
    // canvas cannot confirm the count.
    if (c.drawnToTheEnd) {
      EXPECT_EQ(box.InkedBands(), static_cast<int>(c.boxLines));
    }
  }
}

TEST(TextFit, UnknownCodesAndSections) {
  const struct {
    std::string script;
    uint32_t string;
    SectionState section;
    uint32_t unknownCodes;
    // Text of the first unknown code with its brackets, empty when there is none. Case does not
    // matter to known codes, and an unclosed bracket or [1] is not counted as unknown.
    std::string firstCode;
    uint32_t firstLine;
    // Number of the section that stopped the search because its header begins with the wanted one:
    // looking for string 1 meets ".STRING 10" first and gives up, although section 1 follows. With
    // the two in the opposite order string 1 is found. kNoLine stands for none here too.
    uint32_t otherString;
  } cases[] = {
      {".STRING 0\nSee you, [PLAYR]!\n.ENDS", 0, SectionState::Present, 1, "[PLAYR]", 0, kNoLine},
      {".STRING 0\n[player] [Newline] [$41] [1] [PLAYR\n.ENDS", 0, SectionState::Present, 0, "",
       kNoLine, kNoLine},
      {".STRING 0\nA\nB[NEWLINE][Key] [sigh]\n.ENDS", 0, SectionState::Present, 2, "[Key]", 2,
       kNoLine},
      {".STRING 0\n[[PLAYER]] [W_1]\n.ENDS", 0, SectionState::Present, 1, "[W_1]", 0, kNoLine},
      {".STRING 3\nHi\n.ENDS", 0, SectionState::Missing, 0, "", kNoLine, kNoLine},
      {".STRING 10\nTen\n.ENDS\n.STRING 1\nOne\n.ENDS", 1, SectionState::Missing, 0, "", kNoLine,
       10},
      {".string 1\nOne\n.ENDS\n.STRING 10\nTen\n.ENDS", 1, SectionState::Present, 0, "", kNoLine,
       kNoLine},
      {".STRING 0\n.ENDS", 0, SectionState::Empty, 0, "", kNoLine, kNoLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Each script is checked as bytes and as UTF-16, and both forms must give the same answer. The
    // scripts are plain ASCII, so widening them character by character keeps the text.
    for (const TextFit& fit :
         {CheckStringFit(c.script, c.string, true),
          CheckStringFit(std::u16string(c.script.begin(), c.script.end()), c.string, true)}) {
      EXPECT_EQ(fit.section, c.section);
      EXPECT_EQ(fit.unknownCodes, c.unknownCodes);
      EXPECT_EQ(fit.firstUnknownCode(), c.firstCode);
      EXPECT_EQ(fit.firstUnknownLine, c.firstLine);
      EXPECT_EQ(fit.otherString, c.otherString);
      // No text here is too wide or too long, so unknown codes alone decide; a missing or empty
      // section is not faulty by itself.
      EXPECT_EQ(fit.faulty(), c.unknownCodes > 0);
    }
  }
}

// The ink width of the built-in glyph b: its rightmost inked column, -1 without ink.
int InkColumn(uint8_t b) {
  // Combining all rows with OR leaves a bit for each column used anywhere in the glyph. Bit 7 is
  // column 0, so combined bits of 0x90 give column 3.
  uint8_t bits = 0;
  for (const uint8_t row : BuiltinGlyph(b)) bits |= row;
  for (int c = 7; c >= 0; --c) {
    if (bits & (0x80 >> c)) return c;
  }
  return -1;
}

// Random lines, each empty or beginning and ending with a glyph that has ink, so
// that the canvas shows where every line begins and ends.
struct RandomText {
  std::string script;
  // [PLAYER] is held as its single byte 0xFD, so that back() gives the code of a line's last
  // glyph. An unknown code such as [PLAYR] stays written out, because it is drawn character by
  // character.
  std::vector<std::string> lines;  // the bytes of each line as written
};

RandomText MakeRandomText(std::mt19937& rng) {
  // Only these pieces may begin or end a line. [PLAYR] qualifies because its brackets are drawn as
  // ordinary glyphs.
  static const std::vector<std::string> kInked = {
      "A", "M", "I", "i", "l", "W", "m", "0", "1", "!", ".", ",", "@", "#", "~", "\x7F", "[PLAYR]"};
  static const std::vector<std::string> kPlain = {" ", " ", "[PLAYER]", "%", "[player]"};
  RandomText t;
  t.script = ".STRING 0\n";
  const int count = static_cast<int>(rng() % 10);
  std::string textLine;
  for (int i = 0; i < count; ++i) {
    std::string line, bytes;
    auto add = [&](const std::string& piece) {
      line += piece;
      bytes += piece == "[PLAYER]" || piece == "[player]" ? std::string("\xFD") : piece;
    };
    if (rng() % 5 != 0) {
      const int glyphs = 1 + static_cast<int>(rng() % 60);
      for (int g = 0; g < glyphs; ++g) {
        // Once the line has passed 180 characters the next piece is the last, whatever the number
        // drawn, and it is still taken from the inked pool so that the line ends in ink.
        const bool last = g == glyphs - 1 || line.size() > 180;
        const bool end = g == 0 || last;
        const auto& pool = end || rng() % 4 != 0 ? kInked : kPlain;
        add(pool[rng() % pool.size()]);
        if (last) break;
      }
    }
    t.lines.push_back(bytes);
    // A text line goes on as the next after 255 characters; these stay shorter.
    textLine += line;
    // Some breaks are written as [NEWLINE] within one text line, so both forms are tested. The
    // last line is never joined, which guarantees that textLine is flushed into the script before
    // the loop ends.
    const bool joined = i + 1 < count && textLine.size() < 120 && rng() % 3 == 0;
    textLine += joined ? "[NEWLINE]" : "";
    if (!joined) {
      t.script += textLine + "\n";
      textLine.clear();
    }
  }
  // A section without any text counts as one empty line in the fit, and the line counts are
  // compared directly.
  if (count == 0) t.lines.push_back("");
  // About half of the scripts leave out .ENDS, so a section that runs to the end of the script is
  // tested as well.
  t.script += rng() % 2 ? ".ENDS\n" : "";
  return t;
}

TEST(TextFit, AgreesWithWhereTheRendererPutsTheGlyphs) {
  TranslatedBox box;
  // The fixed seed gives the same texts on each run. An added or removed draw in MakeRandomText
  // shifts all later texts, and with them the totals checked at the end.
  std::mt19937 rng(20240613);
  std::vector<LineFit> lines(16);
  int compared = 0;
  int wideSeen = 0, emptySeen = 0;
  for (int round = 0; round < 600; ++round) {
    const bool variableWidth = round % 2 == 0;
    const RandomText t = MakeRandomText(rng);
    SCOPED_TRACE(t.script);
    const TextFit fit = CheckSectionFit(t.script, 0, 0, variableWidth, lines);
    ASSERT_EQ(fit.lines, t.lines.size());
    if (fit.boxLines > kCanvasBands - 2) continue;  // beyond the canvas the box draws over itself
    ++compared;
    wideSeen += fit.tooWideLines > 0;
    emptySeen += fit.emptyLineAfter != kNoLine;
    box.Render(t.script, variableWidth);

    // Marks the bands where the fit places a line with glyphs; each band left unmarked must be
    // blank, which catches ink in a place the fit does not know of.
    std::vector<bool> claimed(kCanvasBands, false);
    uint32_t lastBand = 0;
    bool anyGlyph = false;
    for (uint32_t i = 0; i < fit.lines; ++i) {
      const LineFit& line = lines[i];
      SCOPED_TRACE("line " + std::to_string(i));
      if (t.lines[i].empty()) {
        // An empty line claims no band, so any ink on its box line fails the check after this
        // loop.
        EXPECT_EQ(line.width, 0u);
        continue;
      }
      anyGlyph = true;
      lastBand = line.lastBoxLine;
      for (uint32_t b = line.firstBoxLine; b <= line.lastBoxLine; ++b) claimed[b] = true;
      // The line's first and last glyphs are where the fit check has them.
      EXPECT_GE(box.RightmostInk(static_cast<int>(line.firstBoxLine)), 0);
      const int right = box.RightmostInk(static_cast<int>(line.lastBoxLine));
      // Must stop here on failure, since the width below is computed from this column.
      ASSERT_GE(right, 0);
      if (!line.tooWide()) {
        // On one line the width ends with the last glyph's advance.
        const auto last = static_cast<uint8_t>(t.lines[i].back());
        // right - ink is the column where the last glyph starts, as its cell is drawn from the
        // pen. For "AAA" in variable width the last 'A' starts at 10 and its ink ends at 13, so 13
        // - 3 + 5 gives the width 15.
        const int ink = InkColumn(last);
        // In variable width a glyph advances two past its last inked column and never less than 3:
        // 'I' with ink up to column 1 advances 3, 'M' with ink up to 4 advances 6.
        const int advance = variableWidth ? std::max(ink, 1) + 2 : 8;
        EXPECT_EQ(line.width, static_cast<uint32_t>(right - ink + advance));
        // Width less the last advance is the pen position where that glyph started. It must lie
        // before the wrap point, or the glyph would have moved to the next box line.
        EXPECT_LT(line.width - static_cast<uint32_t>(advance), kTranslatedWrapX);
      }
    }
    for (int b = 0; b < kCanvasBands; ++b) {
      if (!claimed[b]) {
        EXPECT_LT(box.RightmostInk(b), 0) << "box line " << b;
      }
    }
    // anyGlyph separates a text that ends in band 0, which uses one box line, from a text with no
    // glyphs, which uses none.
    EXPECT_EQ(fit.boxLines, anyGlyph ? lastBand + 1 : 0);
    EXPECT_EQ(box.InkedBands(), static_cast<int>(fit.boxLines));
  }
  // Keeps the test from passing on almost nothing if too many rounds are skipped as too long for
  // the canvas.
  EXPECT_GT(compared, 500);
  // The texts wrap often and now and then end a line on the wrap point.
  EXPECT_GT(wideSeen, 100);
  EXPECT_GT(emptySeen, 5);
}

TEST(ScriptCheck, FindingsOfABlock) {
  const std::string script =
      ".STRING 0\nHello\n\n.ENDS\n"
      ".STRING 1\n" +
      Repeat("A", 28) + "\nB\n" + Repeat("C", 29) +
      "\n.ENDS\n"
      ".STRING 2\n\n\n.ENDS\n"
      ".STRING 4\nA\nB\nC\nD\nE\nF\nG [PLAYR] [WAIT] " +
      Repeat("x", 16) +
      "\n.ENDS\n"
      ".STRING 5\n" +
      Repeat("A", 27) +
      "\nB\n.ENDS\n"
      ".STRING 30\nThirty\n.ENDS\n";
  // Six strings are checked in fixed width, so section 30 gets no entry of its own; it matters
  // only because its header begins like that of string 3 and stops that search.
  const ScriptCheck check = CheckScript(script, 6, false);
  ASSERT_EQ(check.strings.size(), 6u);
  auto texts = [&](uint32_t n) {
    std::vector<std::string> out;
    for (const Finding& f : check.strings[n].findings) out.push_back(f.text);
    return out;
  };
  EXPECT_EQ(texts(0), std::vector<std::string>{});
  // Messages count lines from 1, unlike the fit. 28 glyphs are 224 pixels, 8 over the wrap point,
  // and 29 are 232, 16 over.
  EXPECT_EQ(texts(1), (std::vector<std::string>{"line 1 is 8 pixels too wide",
                                                "line 3 is 16 pixels too wide"}));
  EXPECT_EQ(texts(2), std::vector<std::string>{"empty section"});
  EXPECT_EQ(texts(3), std::vector<std::string>{
                          "no section \".STRING 3\": the search stops at \".STRING 30\""});
  EXPECT_EQ(texts(4),
            (std::vector<std::string>{"line 7 is 48 pixels too wide", "8 lines, the box shows 6",
                                      "unknown code \"[PLAYR]\" in line 7 (2 in all)"}));
  EXPECT_EQ(texts(5), std::vector<std::string>{"line 1 ends on the wrap point: the line break "
                                               "after it leaves an empty line"});
  // The empty section 2 and the missing section 3 count neither as translated nor as faulty.
  EXPECT_EQ(check.translated, 4u);  // 0, 1, 4, 5
  EXPECT_EQ(check.faulty, 2u);      // 1, 4
  EXPECT_TRUE(check.strings[1].findings[0].failing());
  // The empty line left by a break on the wrap point is advice only, so string 5 has a finding and
  // still is not counted as faulty.
  EXPECT_FALSE(check.strings[5].findings[0].failing());
  EXPECT_EQ(CheckScript(script, 1, false).strings.size(), 1u);
  // No section at all.
  EXPECT_EQ(CheckScript("", 1, false).strings[0].findings[0].text, "no section \".STRING 0\"");
}

// Text saved by a UTF-8 editor is advice in the lower box's check: it names
// the line, and the string still passes.
TEST(ScriptCheck, AUtf8CharacterIsNamedByItsLine) {
  // C3 A9 is a two-byte UTF-8 character and is reported for string 0. In string 1 the byte E9 is
  // followed by a line break, which cannot continue a UTF-8 sequence, so nothing is reported.
  const ScriptCheck check =
      CheckScript(".STRING 0\nCafe\nCaf\xC3\xA9\n.ENDS\n.STRING 1\nCaf\xE9\n.ENDS\n", 2, true);
  ASSERT_EQ(check.strings[0].findings.size(), 1u);
  const Finding& f = check.strings[0].findings[0];
  EXPECT_EQ(f.kind, FindingKind::Utf8);
  EXPECT_EQ(f.text,
            "line 2 holds a UTF-8 character (two bytes, two glyphs); save the file as Latin-1");
  EXPECT_FALSE(f.failing());
  // A finding does not imply a bad fit: the two bytes are measured as two glyphs, and the line is
  // still far from the wrap point.
  EXPECT_TRUE(check.strings[0].fit.fits());
  EXPECT_TRUE(check.strings[1].findings.empty());  // Latin-1 "é" is one byte
}

}  // namespace
}  // namespace varnel
