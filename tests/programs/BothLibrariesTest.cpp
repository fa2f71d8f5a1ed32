// One program that links the editor's and the utility's libraries, as a window
// test or the command-line tool does: each library must still show its own texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestFiles.h"
#include "varnel/compressor/Messages.h"
#include "varnel/compressor/UtilityState.h"
#include "varnel/editor/EditorMessages.h"
#include "varnel/editor/RomFile.h"

namespace fs = std::filesystem;

namespace {

struct Case {
  const char* name;
  bool exists;  // false: no file at the path; true: a file with another title
  const char* editorText;
  const char* utilityText;
};

class BothLibraries : public ::testing::TestWithParam<Case> {};

TEST_P(BothLibraries, EachOpenRomShowsItsOwnMessage) {
  const Case& c = GetParam();
  varnel::testing::ScratchDir dir("both-libraries");
  const fs::path path = dir.path() / "game.smc";
  if (c.exists) {
    std::ofstream(path, std::ios::binary) << std::string(0x10000, 'x');
  }

  varnel::editor::EditorState editor;
  const auto opened = varnel::editor::OpenRom(editor, path);
  EXPECT_EQ(std::string(opened.message), c.editorText);

  varnel::comp::UtilityState utility;
  const auto outcome = varnel::comp::OpenRomFile(utility, path);
  EXPECT_EQ(outcome.message, c.utilityText);

  // The texts as the two headers spell them, side by side in one program.
  EXPECT_NE(varnel::editor::messages::kCannotOpenRom, varnel::comp::messages::kCannotOpenRom);
  EXPECT_NE(varnel::editor::messages::kWrongRom, varnel::comp::messages::kWrongRom);
}

INSTANTIATE_TEST_SUITE_P(
    OpenRom, BothLibraries,
    ::testing::Values(Case{"Missing", false, "Fatal Error: Could not open file!",
                           "Error: Could not open ROM file."},
                      Case{"WrongTitle", true,
                           "Error: This is not the ROM used.\nPlease load the correct ROM.",
                           "This is not the correct ROM.\nPlease load the correct ROM file."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
