/*
 * Covers scripts that may be UTF-8 or one byte per character. The encoding is detected from the
 * bytes on load, the text is worked on as UTF-16 with '\n' line ends, and the save goes back to
 * the detected encoding, so an unchanged file comes out the same. A UTF-8 file may carry wider
 * characters outside its sections, yet the text lines of a section are limited to what one byte
 * holds. The first tests call the conversions directly; the fixture then runs the same path
 * through the editor state on a demo workspace.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/RomFile.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/Selection.h"
#include "varnel/editor/TextSearch.h"
#include "varnel/editor/TranslatedText.h"

using namespace varnel::editor;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

namespace {

TEST(ScriptUtf8, WhichFilesAreUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    ScriptEncoding encoding;
  };
  // One invalid sequence makes the whole file Bytes, even after a valid character. C0 A9 would
  // decode to 0x29, which has a one-byte form, and ED A0 80 to U+D800, half of a surrogate pair;
  // UTF-8 allows neither. Pure ASCII reads the same either way and counts as Bytes.
  const Case cases[] = {
      {"ASCII only", ".STRING 0\r\nHello\r\n.ENDS\r\n", ScriptEncoding::Bytes},
      {"Latin-1 e acute", ".STRING 0\r\nCaf\xE9\r\n.ENDS\r\n", ScriptEncoding::Bytes},
      {"UTF-8 e acute", ".STRING 0\r\nCaf\xC3\xA9\r\n.ENDS\r\n", ScriptEncoding::Utf8},
      {"UTF-8 katakana comment", "// \xE3\x82\xA2\r\n", ScriptEncoding::Utf8},
      {"a four-byte character", "\xF0\x9F\x98\x80", ScriptEncoding::Utf8},
      {"UTF-8 then a stray byte", "\xC3\xA9 \xFF", ScriptEncoding::Bytes},
      {"an overlong form", "\xC0\xA9", ScriptEncoding::Bytes},
      {"a surrogate", "\xED\xA0\x80", ScriptEncoding::Bytes},
      {"cut off at the end", "ab\xE3\x82", ScriptEncoding::Bytes},
      {"empty", "", ScriptEncoding::Bytes},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectScriptEncoding(c.bytes), c.encoding) << c.name;
}

// Every file loads and saves byte for byte in its own encoding.
TEST(ScriptUtf8, EveryFileSurvivesALoadAndASave) {
  std::vector<std::string> files = {
      "// \xE3\x83\xA8\xE3\x82\xA6 \xF0\x9F\x98\x80\r\n.STRING 0\r\nCaf\xC3\xA9?\r\n.ENDS\r\n",
      "\xEF\xBB\xBF.STRING 0\r\nA\rB\r\n.ENDS",  // a BOM and a lone CR
  };
  std::string all;
  // Every byte (a bare LF would become CR LF, as it always did).
  for (int b = 0; b < 256; ++b)
    all += b == '\n' ? std::string("\r\n") : std::string(1, static_cast<char>(b));
  // The byte 0x80 directly after 0x7F is not valid UTF-8, so this file takes the one-byte path.
  files.push_back(all + "\r\n");
  for (const std::string& file : files) {
    const ScriptUtf16 script = ScriptUtf16FromFileBytes(file);
    std::string saved;
    ASSERT_FALSE(ScriptFileBytesFromUtf16(script.text, script.encoding, saved));
    EXPECT_EQ(saved, file);
  }
}

TEST(ScriptUtf8, CharactersMapToTheFontByCodePoint) {
  const ScriptUtf16 utf8 = ScriptUtf16FromFileBytes(".STRING 0\r\nCaf\xC3\xA9\r\n.ENDS\r\n");
  const ScriptUtf16 latin1 = ScriptUtf16FromFileBytes(".STRING 0\r\nCaf\xE9\r\n.ENDS\r\n");
  EXPECT_EQ(utf8.text, latin1.text);
  // Both buffers start as zeros and are compared whole, so the bytes after the text count too. C,
  // a and f fill 0 to 2, which puts the accented letter at 3.
  std::vector<uint8_t> a(64), b(64);
  EncodeSection(utf8.text, 0, a);
  EncodeSection(latin1.text, 0, b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a[3], 0xE9);
  // The kana in the comment becomes one byte, 0x1A, so positions in this section text still match
  // those in the UTF-16 text.
  EXPECT_EQ(ScriptTextForSections(u"// \u30A2\n.STRING 0\n\u00E9"), "// \x1A\n.STRING 0\n\xE9");
}

// Outside sections anything; inside a section only what a byte holds; a bytes
// file refuses above U+00FF everywhere, as before.
TEST(ScriptUtf8, SavingRefusesOnlyInsideSections) {
  struct Case {
    const char* name;
    std::u16string text;
    ScriptEncoding encoding;
    std::optional<size_t> refusedAt;
  };
  // Positions count UTF-16 units from 0: ".STRING 0" and its line end take 0 to 9 and H is 10, so
  // the kana in the text line is 11. A lone surrogate has no UTF-8 form and is refused even in a
  // comment.
  const Case cases[] = {
      {"a comment above a section", u"// \u30E8\n.STRING 0\nHi\n.ENDS\n", ScriptEncoding::Utf8, {}},
      {"between sections", u".STRING 0\n.ENDS\n\u30A2\n.STRING 1\n.ENDS", ScriptEncoding::Utf8, {}},
      {"a text line", u".STRING 0\nH\u30A2\n.ENDS\n", ScriptEncoding::Utf8, 11},
      {"the section's own lines (a BOM)",
       u"\uFEFF.STRING 0\n.ENDS \u30A2\n",
       ScriptEncoding::Utf8,
       {}},
      {"a section to the end of the file", u".STRING 0\n\n\n\u30A2", ScriptEncoding::Utf8, 12},
      {"a comment of a bytes file", u"// \u30E8\n", ScriptEncoding::Bytes, 3},
      {"half a surrogate pair outside", u"// \xD83D\n", ScriptEncoding::Utf8, 3},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(ScriptFileBytesFromUtf16(c.text, c.encoding, out), c.refusedAt) << c.name;
  }
}

class ScriptUtf8Files : public ::testing::Test {
 protected:
  vt::ScratchDir dir_{"script-utf8"};
  std::unique_ptr<EditorState> s_ = std::make_unique<EditorState>();

  void OpenDemo() {
    // The workspace comes first, because the next two calls open files that it writes.
    ASSERT_TRUE(varnel::demo::WriteDemoWorkspace(dir_.path()).ok);
    ASSERT_TRUE(OpenRom(*s_, dir_.path() / "demo.smc").ok());
    ASSERT_EQ(LoadTextBlockDataFile(*s_, dir_.path() / "demo-data.txt").status, DataFileStatus::Ok);
    s_->dumpsDir = (dir_.path() / "Dumps").string();
  }
};

// The editor's open and save of a block's file keep its encoding.
TEST_F(ScriptUtf8Files, TheEditorKeepsAFilesEncoding) {
  OpenDemo();
  const fs::path path = dir_.path() / "Dumps" / "00030000.txt";
  const std::string file = "// \xE3\x83\xA8\r\n.STRING 0\r\nCaf\xC3\xA9\r\n.ENDS\r\n";
  vt::WriteFileText(path, file);
  SelectBlock(*s_, 0, false);
  const BlockScript script = OpenBlockScript(*s_, path.string());
  ASSERT_TRUE(script.wideText);
  EXPECT_TRUE(s_->scriptUtf8);
  EXPECT_EQ(*script.wideText, u"// \u30E8\n.STRING 0\nCaf\u00E9\n.ENDS\n");
  EXPECT_TRUE(SaveTextFile(*s_, *script.wideText).saved());
  EXPECT_EQ(vt::ReadFileText(path), file);
  // Even in a UTF-8 file a text line cannot hold the kana, and the refusal must leave the file as
  // it was.
  const SaveTextResult refused = SaveTextFile(*s_, u".STRING 0\n\u30A2\n.ENDS\n");
  EXPECT_EQ(refused.status, SaveTextStatus::CannotHoldChar);
  EXPECT_EQ(vt::ReadFileText(path), file);

  // The demo's own file is bytes and stays so.
  vt::WriteFileText(path, varnel::demo::DemoScriptFile());
  // Opening a bytes file clears scriptUtf8 again, so the next save does not use the encoding of
  // the file before.
  const BlockScript bytes = OpenBlockScript(*s_, path.string());
  EXPECT_FALSE(bytes.wideText);
  EXPECT_FALSE(s_->scriptUtf8);
}

// A new skeleton carries the source texts only when the setting is on.
TEST_F(ScriptUtf8Files, SkeletonsWithTheSourceText) {
  OpenDemo();
  SelectBlock(*s_, 1, false);
  const fs::path plain = dir_.path() / "Dumps" / "plain.txt";
  OpenBlockScript(*s_, plain.string());
  EXPECT_EQ(vt::ReadFileText(plain), ScriptFileBytes(ScriptSkeleton(4)));

  s_->skeletonSourceComments = true;
  // A second name is needed, since the setting affects only files that are created.
  const fs::path commented = dir_.path() / "Dumps" / "commented.txt";
  const BlockScript script = OpenBlockScript(*s_, commented.string());
  ASSERT_TRUE(script.wideText);
  const std::string file = vt::ReadFileText(commented);
  EXPECT_NE(file.find("// \xEF\xBD\xB5\xEF\xBE\x94"), std::string::npos);  // "// ｵﾔ"
  EXPECT_LT(file.find("// \xEF\xBD\xB5"), file.find(".STRING 0"));
  // Every section reads as the plain skeleton's.
  const std::u16string plainText = ScriptUtf16FromFileBytes(vt::ReadFileText(plain)).text;
  // The added comments shift the sections, so each text is searched for its own start. Equal
  // encoded bytes show that the comments lie outside the sections.
  for (uint32_t n = 0; n < 4; ++n) {
    std::vector<uint8_t> a(64), b(64);
    const int32_t at =
        FindNoCase(*script.wideText, 0, static_cast<int32_t>(script.wideText->size()),
                   ".STRING " + std::to_string(n));
    const int32_t bt = FindNoCase(plainText, 0, static_cast<int32_t>(plainText.size()),
                                  ".STRING " + std::to_string(n));
    ASSERT_GE(at, 0);
    EncodeSection(*script.wideText, static_cast<size_t>(at), a);
    EncodeSection(plainText, static_cast<size_t>(bt), b);
    EXPECT_EQ(a, b);
  }
  // An existing file is never touched.
  const std::string before = vt::ReadFileText(plain);
  OpenBlockScript(*s_, plain.string());
  EXPECT_EQ(vt::ReadFileText(plain), before);
}

}  // namespace
