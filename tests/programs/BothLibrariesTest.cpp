// One program that links the editor's and the utility's libraries, as a window
// test or the command-line tool does: each library must still show its own texts.
// Also the title check, which the two programs and the command-line tool share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestFiles.h"
#include "varnel/common/RomImage.h"
#include "varnel/compressor/GlyphSheet.h"
#include "varnel/compressor/Messages.h"
#include "varnel/compressor/UtilityState.h"
#include "varnel/editor/RomFile.h"
#include "varnel/editor/RomFileMessages.h"
#include "varnel/render/TextboxRenderer.h"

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

// The title check of all three programs: any one of the 15 bytes altered refuses
// the file, the exact title opens it.
TEST(TitleCheck, EveryByteOfTheTitleCounts) {
  varnel::testing::ScratchDir dir("title");
  const fs::path path = dir.path() / "game.smc";
  const std::string_view title = varnel::common::kExpectedTitle;
  ASSERT_EQ(title.size(), 15u);
  // -1: the title as it is.
  for (int altered = -1; altered < 15; ++altered) {
    SCOPED_TRACE("altered byte " + std::to_string(altered));
    std::string image(0x10000, '\0');
    image.replace(0xFFC0, title.size(), title);
    if (altered >= 0) image[0xFFC0 + altered] ^= 0x01;  // "V" becomes "W", " " becomes "!"
    std::ofstream(path, std::ios::binary | std::ios::trunc) << image;
    const bool opens = altered < 0;

    varnel::editor::EditorState editor;
    const auto opened = varnel::editor::OpenRom(editor, path);
    EXPECT_EQ(opened.status, opens ? varnel::editor::RomOpenStatus::Ok
                                   : varnel::editor::RomOpenStatus::WrongTitle);

    varnel::comp::UtilityState utility;
    const auto outcome = varnel::comp::OpenRomFile(utility, path);
    EXPECT_EQ(outcome.status, opens ? varnel::comp::OpenRomStatus::Opened
                                    : varnel::comp::OpenRomStatus::WrongTitle);

    // Byte 0 of this image is a stored block of no bytes, which decodes.
    const varnel::testing::CmdRun cli =
        varnel::testing::RunProgram(VARNEL2_EXE, "decode '" + path.string() + "' 0", dir.path());
    EXPECT_EQ(cli.exitCode, opens ? 0 : 1) << cli.err;
    EXPECT_EQ(cli.err.find("internal title") != std::string::npos, !opens) << cli.err;
  }
}

}  // namespace

namespace {

// The utility's glyph pictures use the editor preview's colours: value 0 the
// background, 2 the highlight, 3 the text colour, and 1 (which the preview
// never draws) the palette's dark grey.
TEST(GlyphSheetColours, AreThePreviewPalettes) {
  using varnel::render::PreviewPalette;
  EXPECT_EQ(varnel::comp::kGlyphValueColours[0], PreviewPalette[0]);
  EXPECT_EQ(varnel::comp::kGlyphValueColours[1], PreviewPalette[8]);
  EXPECT_EQ(varnel::comp::kGlyphValueColours[2], PreviewPalette[6]);
  EXPECT_EQ(varnel::comp::kGlyphValueColours[3], PreviewPalette[15]);
}

}  // namespace
