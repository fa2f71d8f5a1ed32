/*
 * Turns script lines and whole script sections into encoded text and compares the result with
 * expected bytes. Cases given as lines mostly go through one helper, which fills a buffer with a
 * non-zero byte, encodes into it, checks the end of the text and returns the bytes up to and
 * including the closing 0xFF. Section cases start from script text and a position. Where such a
 * case is encoded both into a buffer and into a collecting reader, the two must agree in bytes and
 * length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "varnel/editor/EditorState.h"
#include "varnel/editor/TranslatedText.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel {
namespace {

using Bytes = std::vector<uint8_t>;

// The size must be at least 1: with a length of 0 the check of the closing byte would read before
// the start of the buffer.
Bytes Encode(const std::vector<std::string>& lines, size_t size = kTranslatedTextSize,
             EncodeResult* result = nullptr) {
  std::vector<std::string_view> views(lines.begin(), lines.end());
  // The filler is not 0, so a 0 found after the text must have been written by the encoder.
  Bytes out(size, 0xAA);
  const EncodeResult r = EncodeTranslatedText(views, out);
  if (result) *result = r;
  EXPECT_LT(r.length, out.size() + 1);
  EXPECT_EQ(out[r.length - 1], kTextEnd);
  // A text that fills the buffer completely has no byte after it to look at.
  if (r.length < out.size()) {
    EXPECT_EQ(out[r.length], 0);  // a 0 after the last byte
  }
  return Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.length));
}

Bytes B(std::string_view s) {
  return Bytes(s.begin(), s.end());
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct EncodeCase {
  std::vector<std::string> lines;
  Bytes bytes;
};

// Lines are joined by 0xFE, with none after the last, so "A" and "" give A, 0xFE, 0xFF. Hex groups
// are read in pairs: "[$414]X" splits into "41", "4]" and "X", which give 0x41, 0x04 and 0x00.
TEST(EncodeTranslatedText, NamedCodesHexGroupsAndLineEnds) {
  const EncodeCase cases[] = {
      {{"Hello"}, B("Hello") + Bytes{0xFF}},
      {{"[player], hi"}, Bytes{0xFD} + B(", hi") + Bytes{0xFF}},
      {{"[NEWLINE][PLAYER]"}, {0xFE, 0xFD, 0xFF}},
      {{"[PLAYER][NEWLINE]"}, {0xFD, 0xFE, 0xFF}},
      {{"[Newline]x"}, {0xFE, 'x', 0xFF}},
      {{"[$41]B"}, {0x41, 'B', 0xFF}},
      {{"[$4142]"}, {0x41, 0x42, 0xFF}},
      {{"[$0D]"}, {0x0D, 0xFF}},
      {{"[$4G]"}, {0x04, 0xFF}},
      {{"[$]x"}, {'x', 0xFF}},
      {{"[Foo] [ ["}, B("[Foo] [ [") + Bytes{0xFF}},
      {{"[PLAYER"}, B("[PLAYER") + Bytes{0xFF}},
      {{"\xE9\x01"}, {0xE9, 0x01, 0xFF}},
      // An odd digit count: the last pair takes the ']', and reading goes on in
      // pairs; nothing past the line is read.
      {{"[$414]"}, {0x41, 0x04, 0xFF}},
      {{"[$414]X"}, {0x41, 0x04, 0x00, 0xFF}},
      {{"[$4"}, {0x04, 0xFF}},
      {{"[$"}, {0xFF}},
      {{"A", "B"}, {'A', 0xFE, 'B', 0xFF}},
      {{"A", ""}, {'A', 0xFE, 0xFF}},
      {{}, {0xFF}},
  };
  for (const EncodeCase& c : cases) {
    // The case without lines has no first line to name it by.
    SCOPED_TRACE(c.lines.empty() ? std::string("(no lines)") : c.lines[0]);
    EXPECT_EQ(Encode(c.lines), c.bytes);
  }
}

TEST(EncodeTranslatedText, ClearsTheStartAndZeroesAfterEveryByte) {
  Bytes out(16, 0xAA);
  const std::string_view line = "";
  EncodeTranslatedText(std::span<const std::string_view>(&line, 1), out);
  const Bytes start(out.begin(), out.begin() + 5);
  // Four bytes are cleared at the start; the fifth still holds the filler, so the rest of the
  // buffer is left alone.
  EXPECT_EQ(start, (Bytes{0xFF, 0, 0, 0, 0xAA}));
}

TEST(EncodeTranslatedText, LongLinesGoOnAsTheNextLine) {
  const std::string line = std::string(255, 'a') + "[PLAYER]";
  EXPECT_EQ(Encode({line}), (B(std::string(255, 'a')) + Bytes{0xFE, 0xFD, 0xFF}));
  // A named code cut by the 255th character is not recognised.
  const std::string cut = std::string(250, 'a') + "[PLAYER]";
  // 250 letters and "[PLAY" make 255 characters; "ER]" then goes on as plain text after the 0xFE.
  EXPECT_EQ(Encode({cut}), (B(cut.substr(0, 255)) + Bytes{0xFE} + B("ER]") + Bytes{0xFF}));
}

TEST(EncodeTranslatedText, StopsAtTheEndOfTheBuffer) {
  EncodeResult r;
  // Two bytes are kept back for 0xFF and the 0 after it, so 8 bytes hold 6 characters. "ABCDE"
  // needs 7 bytes in all and is not cut.
  EXPECT_EQ(Encode({"ABCDEFGHIJ"}, 8, &r), (B("ABCDEF") + Bytes{0xFF}));
  EXPECT_TRUE(r.truncated);
  Encode({"ABCDE"}, 8, &r);
  EXPECT_FALSE(r.truncated);

  // A section larger than translatedText.
  std::vector<std::string> lines(600, std::string(255, 'z'));
  const Bytes bytes = Encode(lines, kTranslatedTextSize, &r);
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(bytes.size(), kTranslatedTextSize - 1);

  Bytes tiny(2, 0xAA);
  const std::string_view one = "A";
  // Called directly, because the helper would drop the 0 after the text, which is compared here
  // too.
  r = EncodeTranslatedText(std::span<const std::string_view>(&one, 1), tiny);
  EXPECT_EQ(tiny, (Bytes{0xFF, 0}));
  EXPECT_TRUE(r.truncated);
  Bytes none;
  // An empty buffer has no room even for the closing byte, hence the length of 0.
  r = EncodeTranslatedText(std::span<const std::string_view>(&one, 1), none);
  EXPECT_EQ(r.length, 0u);
}

// The encoded text as a reader receives it.
struct Collect : EncodedTextReader {
  void Byte(uint8_t b) override { bytes.push_back(b); }
  // The code is copied into a string of its own, as a view does not keep its characters alive.
  void UnknownCode(std::string_view code) override { codes.emplace_back(code); }
  Bytes bytes;
  std::vector<std::string> codes;
};

TEST(EncodeSection, AReaderGetsTheBytesTheCutAndTheUnknownCodes) {
  const std::string section = ".STRING 0\n[PLAYR]s [Key]" + std::string(0x30000, 'z') + "\n.ENDS";
  Bytes out(kTranslatedTextSize, 0xAA);
  const EncodeResult r = EncodeSection(section, 0, out);
  ASSERT_TRUE(r.truncated);
  Collect reader;
  const EncodeResult rr = EncodeSection(section, 0, reader);
  EXPECT_TRUE(rr.truncated);
  // The reader has no buffer that could fill up, yet its text is cut at the same length.
  EXPECT_EQ(rr.length, r.length);
  EXPECT_EQ(reader.bytes, Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.length)));
  EXPECT_EQ(reader.codes, (std::vector<std::string>{"[PLAYR]", "[Key]"}));
  Collect wide;
  // U+2029 separates lines here. Bracketed text holding a character without a byte is not reported
  // as an unknown code.
  EncodeSection(std::u16string_view(u".STRING 0\u2029[\u30A2] [W\u30A2] [Wait_2]"), 0, wide);
  EXPECT_EQ(wide.codes, std::vector<std::string>{"[Wait_2]"});
}

// The ".STRING" line at the position is not encoded itself. In "Hi" with three line breaks, the
// first ends "Hi" and the others each end an empty line, so three lines are joined by two 0xFE.
TEST(EncodeSection, EncodesTheSectionAtAPosition) {
  const struct {
    std::string text;
    Bytes bytes;
  } cases[] = {
      {".STRING 3\nHi\n.ENDS\n", {'H', 'i', 0xFF}},
      {".STRING 3\nHi\n    .ENDS\nmore", {'H', 'i', 0xFF}},
      {".STRING 3\n.ENDS", {0xFF}},
      {".STRING 3\nHello\n.endsx\nWorld\n.ENDS", B("Hello") + Bytes{0xFF}},
      {".STRING 3\nA\nB", {'A', 0xFE, 'B', 0xFF}},
      // The last line break of the text ends its last line.
      {".STRING 3\nA\nB\n", {'A', 0xFE, 'B', 0xFF}},
      {".STRING 3\nHi\n\n\n", {'H', 'i', 0xFE, 0xFE, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Bytes out(kTranslatedTextSize, 0xAA);
    const EncodeResult r = EncodeSection(c.text, 0, out);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.length)), c.bytes);
    Collect reader;
    EXPECT_EQ(EncodeSection(c.text, 0, reader).length, r.length);
    EXPECT_EQ(reader.bytes, c.bytes);
  }
  // UTF-16: a character without a byte shows as '?'.
  Bytes out(64, 0);
  // U+00E9 becomes the single byte 0xE9, while U+30A2 has none.
  const EncodeResult r =
      EncodeSection(std::u16string_view(u".STRING 0\u2029a\u30A2\u00E9"), 0, out);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.length)),
            (Bytes{'a', '?', 0xE9, 0xFF}));
}

}  // namespace
}  // namespace varnel
