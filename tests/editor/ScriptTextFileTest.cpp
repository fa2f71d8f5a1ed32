/*
 * Checks how a script text moves between its file and the editor. On disk a line ends in CR LF and
 * a character is one byte; in memory a line ends in '\n', and saving turns it back. A CR that no
 * LF follows is an ordinary character in both directions. Skeleton files are made from a count of
 * strings and do not replace a file that exists.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestFiles.h"
#include "varnel/editor/ScriptTextFile.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;

class ScriptTextFileTest : public ::testing::Test {
 protected:
  testing::ScratchDir scratch_{"script"};
  // Initialized from scratch_, which must therefore stay declared above it.
  fs::path dir_ = scratch_.path();
};

TEST(ScriptFileName, EightUpperCaseDigits) {
  EXPECT_EQ(ScriptFileName(0x030000), "00030000.txt");
  EXPECT_EQ(ScriptFileName(0x3FABCD), "003FABCD.txt");
  EXPECT_EQ(ScriptFilePath("/w/Dumps", 0x060000), fs::path("/w/Dumps") / "00060000.txt");
}

TEST(ScriptSkeleton, ByteForByte) {
  EXPECT_EQ(ScriptFileBytes(ScriptSkeleton(3)),
            "// Do not erase these: \r\n// .STRING #\r\n// .ENDS\r\n\r\n\r\n"
            ".STRING 0\r\n\r\n\r\n.ENDS\r\n\r\n\r\n\r\n"
            ".STRING 1\r\n\r\n\r\n.ENDS\r\n\r\n\r\n\r\n"
            ".STRING 2\r\n\r\n\r\n.ENDS\r\n\r\n\r\n\r\n");
  EXPECT_EQ(ScriptFileBytes(ScriptSkeleton(0)),
            "// Do not erase these: \r\n// .STRING #\r\n// .ENDS\r\n\r\n\r\n");
}

TEST_F(ScriptTextFileTest, SkeletonIsCreatedOnlyWhenMissing) {
  const fs::path path = ScriptFilePath(dir_, 0x030000);
  EXPECT_TRUE(CreateScriptSkeleton(path, 2));
  EXPECT_EQ(ReadFileText(path), ScriptFileBytes(ScriptSkeleton(2)));

  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next call.
  std::ofstream(path, std::ios::binary) << "mine\r\n";
  EXPECT_FALSE(CreateScriptSkeleton(path, 2));
  EXPECT_EQ(ReadFileText(path), "mine\r\n");

  EXPECT_FALSE(CreateScriptSkeleton(dir_ / "no-such-folder" / "00030000.txt", 2));
}

TEST_F(ScriptTextFileTest, EveryByteSurvivesLoadAndSave) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    // CR and LF are left out here because they could form line breaks; the tail below adds them in
    // chosen places.
    if (b == '\n' || b == '\r') continue;
    bytes += static_cast<char>(b);
    if (b % 16 == 15) bytes += "\r\n";
  }
  // Of CR CR LF only the last two are a line break, so the text in memory keeps one CR before its
  // '\n'.
  bytes += "lone\rcr\r\r\nlast line without a break";
  const fs::path path = dir_ / "00030000.txt";
  std::ofstream(path, std::ios::binary) << bytes;

  const std::optional<std::string> text = LoadScriptText(path);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find("\r\n"), text->find("\r\nlast"));         // CR LF became '\n' elsewhere
  EXPECT_NE(text->find("lone\rcr\r\nlast"), std::string::npos);  // lone CRs stay characters
  ASSERT_TRUE(SaveScriptText(path, *text).ok);
  EXPECT_EQ(ReadFileText(path), bytes);
}

TEST_F(ScriptTextFileTest, BareLineFeedsAreWrittenAsCrLf) {
  const fs::path path = dir_ / "a.txt";
  std::ofstream(path, std::ios::binary) << ".STRING 0\nHi\n.ENDS\n";
  const std::optional<std::string> text = LoadScriptText(path);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, ".STRING 0\nHi\n.ENDS\n");
  ASSERT_TRUE(SaveScriptText(path, *text).ok);
  EXPECT_EQ(ReadFileText(path), ".STRING 0\r\nHi\r\n.ENDS\r\n");
  EXPECT_FALSE(LoadScriptText(dir_ / "missing.txt"));
}

TEST(ScriptTextFromUtf16, RefusesCharactersWithoutAByte) {
  std::string out;
  EXPECT_EQ(ScriptTextFromUtf16(u"caf\u00E9\u2029x", out), std::nullopt);
  EXPECT_EQ(out, "caf\xE9\nx");
  // The result is the index of the first character above 0xFF: 2 here, after a and b. Index 0 in
  // the next check is a refusal too, so callers must test for a value, not for zero.
  EXPECT_EQ(ScriptTextFromUtf16(u"ab\u0100c", out), std::optional<size_t>(2));
  EXPECT_EQ(ScriptTextFromUtf16(u"\u30A2", out), std::optional<size_t>(0));
}

TEST(ScriptSavedMessage, NamesTheFileWithoutItsFolder) {
  EXPECT_EQ(ScriptSavedMessage("/w/Dumps/00030000.txt"),
            "\"00030000.txt\" was saved successfully!");
}

}  // namespace
}  // namespace varnel
