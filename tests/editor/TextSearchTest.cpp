#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/TextSearch.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel {
namespace {

// Skeleton lines: 3 comments, 2 empty, then 7 lines per section.
constexpr int32_t SectionLine(int n) {
  return 5 + 7 * n;
}

class TextSearchTest : public ::testing::Test {
 protected:
  FindResult Find(std::string_view text, std::string_view what, int32_t selStart = 0,
                  int32_t selLength = 0, int32_t firstVisible = 0, bool noScroll = false) {
    return Find1Find(*s, text, {selStart, selLength, firstVisible, what, noScroll});
  }
  std::unique_ptr<EditorState> s = std::make_unique<EditorState>();
  const std::string skeleton = ScriptSkeleton(12);
};

TEST_F(TextSearchTest, FromTheTopFindsTheFirstSection) {
  const FindResult r = Find(skeleton, ".STRING 1");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(s->foundLine, SectionLine(1));  // not 10 or 11, which follow it
  EXPECT_EQ(s->foundAt, static_cast<int32_t>(skeleton.find(".STRING 1\n")));
  EXPECT_EQ(r.caret, s->foundAt);
  EXPECT_EQ(s->findStart, 0);
  EXPECT_EQ(s->findLength, static_cast<int32_t>(skeleton.size()));

  // The comment "// .STRING #" never matches: a digit must follow.
  Find(skeleton, ".STRING 0");
  EXPECT_EQ(s->foundLine, SectionLine(0));
  // Letter case is ignored, whole words are not required.
  Find(".string 10\n", ".STRING 1");
  EXPECT_EQ(s->foundAt, 0);
}

TEST_F(TextSearchTest, StartsAfterASelection) {
  const auto after1 = static_cast<int32_t>(skeleton.find(".STRING 2"));
  Find(skeleton, ".STRING 1", after1 - 3, 3);
  EXPECT_EQ(s->findStart, after1);
  EXPECT_EQ(s->foundLine, SectionLine(10));

  // An empty selection does not count: the search starts at the top.
  Find(skeleton, ".STRING 1", after1, 0);
  EXPECT_EQ(s->foundLine, SectionLine(1));

  // Nothing after the selection: not found, and the search state says so.
  const FindResult none = Find(skeleton, ".STRING 1", static_cast<int32_t>(skeleton.size()) - 2, 2);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(s->foundAt, -1);
  EXPECT_EQ(s->foundLine, -1);
  // A selection reported beyond the text is held to its end.
  Find(skeleton, ".STRING 1", 1 << 30, 1 << 30);
  EXPECT_EQ(s->findStart, static_cast<int32_t>(skeleton.size()));
  EXPECT_EQ(s->foundLine, -1);
}

TEST_F(TextSearchTest, MatchMustLieWhollyInTheRange) {
  EXPECT_EQ(FindNoCase("ab.STRING 1", 0, 10, ".STRING 1"), -1);
  EXPECT_EQ(FindNoCase("ab.STRING 1", 0, 11, ".STRING 1"), 2);
  EXPECT_EQ(FindNoCase("ab.STRING 1", 3, 100, ".STRING 1"), -1);
  EXPECT_EQ(FindNoCase("\xC9", 0, 1, "\xE9"), -1);  // only ASCII letters fold
}

TEST_F(TextSearchTest, LineOfAMatchBeyond65535Characters) {
  // 700 lines of 100 characters, "filler" on line 700, the match on line 701.
  std::string text;
  for (int i = 0; i < 700; ++i) text += std::string(99, 'x') + "\n";
  text += "filler\n.STRING 7\n";
  Find(text, ".STRING 7");
  EXPECT_EQ(s->foundLine, 701);
  EXPECT_EQ(s->foundAt, 70007);

  // The window's UTF-16 text with paragraph separators counts the same.
  std::u16string wide(text.begin(), text.end());
  for (char16_t& c : wide) {
    if (c == u'\n') c = u'\u2029';
  }
  Find1Find(*s, wide, {0, 0, 0, ".STRING 7", false});
  EXPECT_EQ(s->foundLine, 701);
}

TEST_F(TextSearchTest, ScrollsTheMatchToTheTopUnlessTold) {
  FindResult r = Find(skeleton, ".STRING 3", 0, 0, 4);
  EXPECT_EQ(s->firstVisibleLine, 4);
  EXPECT_EQ(r.scrollBy, SectionLine(3) - 4);
  r = Find(skeleton, ".STRING 3", 0, 0, SectionLine(3));
  EXPECT_EQ(r.scrollBy, 0);
  r = Find(skeleton, ".STRING 3", 0, 0, 4, true);
  EXPECT_EQ(r.scrollBy, 0);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.caret, static_cast<int32_t>(skeleton.find(".STRING 3")));

  // A failed search leaves the other fields of the last success.
  Find(skeleton, ".STRING 99", 0, 0, 7);
  EXPECT_EQ(s->firstVisibleLine, 4);
}

struct SectionCase {
  const char* what;
  std::string text;
  std::vector<std::string> lines;
};

// A memo of the last answer, with the first position the edits since then
// touched, gives what searching again gives: the same fields of the state and
// the same result, after random edits above, across and below the match, with
// and without a selection.
TEST(SearchMemo, AnswersAsTheSearchAfterRandomEdits) {
  std::mt19937 random(25);
  static const std::string pieces[] = {".STRING 1\n", ".STRING 12\n", ".string 2\n", "text\n",
                                       ".ENDS\n",     "\n",           ".STRING ",    "1"};
  for (int trial = 0; trial < 100; ++trial) {
    std::u16string text;
    for (int i = 0; i < 30; ++i) {
      for (char c : pieces[random() % std::size(pieces)]) text.push_back(c == '\n' ? 0x2029 : c);
    }
    SearchMemo memo;
    const std::string needle = random() % 2 ? ".STRING 1" : ".STRING 2";
    for (int step = 0; step < 20; ++step) {
      FindRequest request{0, 0, 3, needle, step % 2 == 0};
      if (random() % 4 == 0) {
        request.selectionStart = static_cast<int32_t>(random() % (text.size() + 1));
        request.selectionLength = static_cast<int32_t>(random() % 5);
      }
      EditorState plain;
      EditorState memoised;
      const FindResult expected = Find1Find(plain, text, request);
      request.memo = &memo;
      const FindResult got = Find1Find(memoised, text, request);
      ASSERT_EQ(got.found, expected.found) << trial << "/" << step;
      EXPECT_EQ(got.caret, expected.caret);
      EXPECT_EQ(got.scrollBy, expected.scrollBy);
      EXPECT_EQ(memoised.foundAt, plain.foundAt);
      EXPECT_EQ(memoised.foundLine, plain.foundLine);
      EXPECT_EQ(memoised.findStart, plain.findStart);
      EXPECT_EQ(memoised.findLength, plain.findLength);
      // An edit: characters replaced at a random place, which the memo is told.
      const size_t at = random() % (text.size() + 1);
      const size_t gone = std::min<size_t>(text.size() - at, random() % 4);
      std::u16string added;
      for (char c : pieces[random() % std::size(pieces)]) added.push_back(c == '\n' ? 0x2029 : c);
      added.resize(random() % (added.size() + 1));
      text.replace(at, gone, added);
      memo.unchangedBefore = std::min(memo.unchangedBefore, static_cast<int32_t>(at));
    }
  }
}

TEST(SectionTextLines, EndAtTheClosingLine) {
  const std::string longLine = std::string(255, 'a') + ".ENDS";
  const SectionCase cases[] = {
      {"plain", ".STRING 3\nHi\n.ENDS\nnext", {"Hi"}},
      {"indented closing line", ".STRING 3\nHi\n   .ENDS \t\nXX\n.ENDS", {"Hi"}},
      {"empty section", ".STRING 3\n.ENDS\n", {}},
      {".endsx ends the text", ".STRING 3\nHello\n.endsx\nWorld\n.ENDS", {"Hello"}},
      {"lower-case closing", ".STRING 3\nA\n.ends\nB\n.ENDS", {"A"}},
      {"indented .endsx is text", ".STRING 3\nA\n  .endsx\n.ENDS", {"A", "  .endsx"}},
      {"to the end of the text", ".STRING 3\nA\n\nB", {"A", "", "B"}},
      {"a final line break ends the last line", ".STRING 3\nA\n", {"A"}},
      {"breaks after the last line", ".STRING 3\nHi\n\n\n", {"Hi", "", ""}},
      {"the search line only", ".STRING 3", {}},
      {"a long line goes on as the next",
       ".STRING 3\n" + longLine + "\n.ENDS",
       {std::string(255, 'a')}},
      {"match inside a line", "xx.STRING 3 yy\nA\n.ENDS", {"A"}},
  };
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t at = c.text.find(".STRING 3");
    const std::vector<std::string_view> lines = SectionTextLines(c.text, at);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines);
  }
}

TEST(SectionPositions, AnswerAsTheSearchOfEveryString) {
  std::mt19937 rng(7);
  const std::vector<std::string> pieces = {".STRING ",  ".string ",   "1",  "0",
                                           "2",         "9",          "\n", "x",
                                           ".STRING 1", ".STRING 10", " ",  ".STRIN"};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) text += pieces[rng() % pieces.size()];
    SCOPED_TRACE(text);
    const std::vector<int32_t> positions = SectionPositions(text, 130);
    const std::vector<int32_t> wide =
        SectionPositions(std::u16string(text.begin(), text.end()), 130);
    for (uint32_t s = 0; s < 130; ++s) {
      const std::string needle = ".STRING " + std::to_string(s);
      const int32_t expected = FindNoCase(text, 0, static_cast<int32_t>(text.size()), needle);
      ASSERT_EQ(positions[s], expected) << s;
      ASSERT_EQ(wide[s], expected) << s;
    }
  }
}

}  // namespace
}  // namespace varnel
