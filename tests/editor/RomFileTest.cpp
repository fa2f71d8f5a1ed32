/*
 * Exercises opening, saving and releasing a ROM through real files. The fixture gives each test
 * its own temporary folder and a fresh EditorState; a test writes bytes there, passes the path to
 * OpenRom, then compares the result, the state and the bytes on disk. SaveRom writes back to the
 * path kept in that state, so a save test opens an image first or sets the path itself. The
 * failure tests check just as closely what must stay as it was: the loaded image, its path, the
 * modified flag and the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "varnel/common/BlockCodec.h"
#include "varnel/common/RomImage.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"
#include "varnel/editor/RomFile.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel {
namespace {

namespace fs = std::filesystem;

class RomFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs side by side out of each other's folder, since
    // TearDown deletes the whole tree.
    dir_ = fs::temp_directory_path() /
           ("varnel-romfile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The stream closes when it goes out of scope on return, so the caller can open the path at
    // once.
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return dir_ / name;
  }
  static std::vector<uint8_t> Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  std::unique_ptr<EditorState> s = std::make_unique<EditorState>();
};

// A bare image with the title and nothing else, `size` bytes long.
std::vector<uint8_t> TitleOnly(size_t size) {
  std::vector<uint8_t> image(size, 0);
  const std::string_view title = kExpectedTitle;
  // The second condition clips the title to a short image: with a size of 0x8000 none of it fits,
  // and with 0xFFCE only the bytes at 0xFFC0 to 0xFFCD do.
  for (size_t i = 0; i < title.size() && 0xFFC0 + i < size; ++i) image[0xFFC0 + i] = title[i];
  return image;
}

TEST_F(RomFileTest, CopierHeaderFromBitNineOfTheSize) {
  struct Case {
    uint32_t imageSize;
    bool header;
    uint32_t expectHeader;
  };
  // 0x100300 leaves 768 when divided by 1,024, not 512, so it tells a test of bit 9 alone from a
  // comparison of the remainder with 512.
  const Case cases[] = {
      {0x200000, true, 512},  // 0x200200 bytes
      {0x200000, false, 0},   // 0x200000 bytes
      {0x100100, true, 512},  // 0x100300 bytes: bit 9 alone decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.imageSize);
    // A new state for each case, so that nothing left by the case before can satisfy the checks.
    s = std::make_unique<EditorState>();
    const std::vector<uint8_t> file = demo::RomBuilder(c.imageSize).Build(c.header);
    const RomOpenResult r = OpenRom(*s, Write("rom.smc", file));
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(s->rom.romHeaderSize, c.expectHeader);
    EXPECT_EQ(s->rom.romFileSize(), file.size());
    EXPECT_EQ(s->rom.imageSize(), file.size() - c.expectHeader);
    EXPECT_EQ(s->rom.romPath, (dir_ / "rom.smc").string());
    EXPECT_EQ(s->dumpsDir, (dir_ / "Dumps").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "Dumps"));
  }
}

TEST_F(RomFileTest, TitleMustMatchExactlyAndFit) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool ok;
  };
  std::vector<uint8_t> lower = TitleOnly(0x10000);
  lower[0xFFC0 + 1] = 'a';  // "VaRNEL ..."
  std::vector<uint8_t> shortByOne = TitleOnly(0xFFCE);
  // At 0xFFCF bytes bit 9 is set, so 512 of them would count as a header; adding 512 gives
  // 0x101CF, where bit 9 is clear and no header is taken off. The 0x10200 case has bit 9 set, so
  // its title at file offset 0xFFC0 is read as image offset 0xFDC0 and does not match.
  const Case cases[] = {
      // No file holds exactly 0xFFCF image bytes: bit 9 of its size would
      // have to be both clear and set.
      {"64 KB image", TitleOnly(0x10000), true},
      {"too short", shortByOne, false},
      {"title not counted after the copier header", TitleOnly(0x10200), false},
      {"empty file", {}, false},
      {"letter case differs", lower, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s = std::make_unique<EditorState>();
    const RomOpenResult r = OpenRom(*s, Write("rom.smc", c.file));
    EXPECT_EQ(r.ok(), c.ok);
    EXPECT_EQ(s->rom.loaded(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(r.status, RomOpenStatus::WrongTitle);
      EXPECT_EQ(r.message, "Error: This is not the ROM used.\nPlease load the correct ROM.");
      EXPECT_FALSE(r.closeMainWindow);
      EXPECT_TRUE(s->dumpsDir.empty());
    }
  }
}

TEST_F(RomFileTest, FailedOpenKeepsTheImageLoadedBefore) {
  const std::vector<uint8_t> demoRom = demo::BuildDemoRom(true);
  const fs::path good = Write("demo.smc", demoRom);
  ASSERT_TRUE(OpenRom(*s, good).ok());
  s->rom.romModified = true;  // as after a patch
  const std::vector<uint8_t> font = s->gFONT;
  ASSERT_FALSE(font.empty());

  // The missing file lies in another folder, so a path or Dumps folder taken over too early would
  // show in the checks at the end.
  fs::create_directories(dir_ / "other");
  const RomOpenResult missing = OpenRom(*s, dir_ / "other" / "missing.smc");
  EXPECT_EQ(missing.status, RomOpenStatus::CannotOpen);
  EXPECT_EQ(missing.message, "Fatal Error: Could not open file!");

  const RomOpenResult wrong = OpenRom(*s, Write("other.smc", TitleOnly(0x8000)));
  EXPECT_EQ(wrong.status, RomOpenStatus::WrongTitle);

  // Far larger than any dump: refused before it is read.
  const fs::path huge = Write("huge.smc", demoRom);
  fs::resize_file(huge, kMaxRomFileSize + 1);
  const RomOpenResult large = OpenRom(*s, huge);
  EXPECT_EQ(large.status, RomOpenStatus::TooLarge);
  EXPECT_EQ(large.message,
            "Error: This file is too large to be the ROM used.\nPlease load the correct ROM.");
  EXPECT_FALSE(large.closeMainWindow);

  EXPECT_EQ(s->rom.file, demoRom);
  EXPECT_EQ(s->rom.romPath, good.string());  // a later save goes back to the right file
  EXPECT_EQ(s->dumpsDir, (dir_ / "Dumps").string());
  EXPECT_EQ(s->gFONT, font);
  EXPECT_TRUE(s->rom.romModified);
}

TEST_F(RomFileTest, OpenBuildsTheFontAndKeepsRomModified) {
  s->rom.romModified = true;
  ASSERT_TRUE(OpenRom(*s, Write("demo.smc", demo::BuildDemoRom(false))).ok());
  EXPECT_TRUE(s->rom.romModified);  // only a save clears it
  // The sample font's own records; its table of 512 entries (1,024 bytes) gives
  // room for 1,024 records, and those past the table stay empty.
  std::vector<uint8_t> expected;
  // Records are laid end to end and then padded with zeros to 1,024 records of 32 bytes, 32,768
  // bytes in all, so the comparison covers the empty tail too.
  for (uint32_t g = 0; g < demo::kDemoGlyphCount; ++g) {
    const std::vector<uint8_t> record = demo::DemoGlyphRecord(g);
    expected.insert(expected.end(), record.begin(), record.end());
  }
  expected.resize(1024 * 32, 0);
  EXPECT_EQ(s->gFONT, expected);
}

TEST_F(RomFileTest, SaveWritesTheWholeFileWithItsHeader) {
  std::vector<uint8_t> file = demo::BuildDemoRom(true);
  file[100] = 0x5A;  // something in the copier header
  const fs::path path = Write("demo.smc", file);
  ASSERT_TRUE(OpenRom(*s, path).ok());
  // image() starts after the copier header, so this byte is at 512 + 0x1234 = 0x1434 in the file.
  // XOR with 0xFF changes it whatever its value.
  s->rom.image()[0x1234] ^= 0xFF;
  s->rom.romModified = true;

  s->mainWindowReady = true;
  const RomSaveResult saved = SaveRom(*s);
  EXPECT_EQ(saved.status, RomSaveStatus::Saved);
  EXPECT_EQ(saved.message, "ROM File saved successfully!");
  EXPECT_FALSE(s->rom.romModified);
  file[512 + 0x1234] ^= 0xFF;
  EXPECT_EQ(Read(path), file);

  s->mainWindowReady = false;  // no message while the window is not ready
  EXPECT_TRUE(SaveRom(*s).message.empty());
}

TEST_F(RomFileTest, FailedSaveLeavesFileAndFlag) {
  const fs::path path = Write("demo.smc", demo::BuildDemoRom(false));
  ASSERT_TRUE(OpenRom(*s, path).ok());
  s->rom.romModified = true;

  // The target is now a folder: the rename over it fails.
  fs::remove(path);
  // The folder inside makes the target non-empty, so it can be neither replaced by a file nor
  // removed as an empty folder.
  fs::create_directories(path / "keep");
  RomSaveResult r = SaveRom(*s);
  EXPECT_EQ(r.status, RomSaveStatus::Failed);
  EXPECT_EQ(r.message, "Fatal Error: Could not open ROM File for saving...");
  EXPECT_TRUE(s->rom.romModified);
  EXPECT_TRUE(fs::is_directory(path / "keep"));

  s->rom.romPath = (dir_ / "gone" / "demo.smc").string();
  EXPECT_EQ(SaveRom(*s).status, RomSaveStatus::Failed);
  EXPECT_TRUE(s->rom.romModified);
  // No temporary files are left beside the target.
  size_t entries = 0;
  // The one entry expected is the folder now called demo.smc; a temporary file left here by a
  // failed save would raise the count.
  for (const auto& e : fs::directory_iterator(dir_)) entries += e.path().filename() != "Dumps";
  EXPECT_EQ(entries, 1u);
}

TEST_F(RomFileTest, AWriteProtectedRomIsNotSaved) {
  const fs::path path = Write("demo.smc", demo::BuildDemoRom(false));
  const std::vector<uint8_t> before = Read(path);
  ASSERT_TRUE(OpenRom(*s, path).ok());
  s->rom.image()[0x1234] ^= 0xFF;
  s->rom.romModified = true;
  ::chmod(path.c_str(), 0444);  // refused for root too
  // A rename needs write permission on the folder, not on the file it replaces, so the save has to
  // look at the file's own mode to refuse here.
  const RomSaveResult r = SaveRom(*s);
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(r.status, RomSaveStatus::Failed);
  EXPECT_EQ(r.message, "Fatal Error: Could not open ROM File for saving...");
  EXPECT_EQ(r.note, "The ROM File is read-only. It was not saved; nothing was replaced.");
  EXPECT_TRUE(s->rom.romModified);
  EXPECT_EQ(Read(path), before);
}

TEST_F(RomFileTest, SaveWithoutAnImageDoesNothing) {
  // A path alone is not enough: with no image loaded the save must not create a file there.
  s->rom.romPath = (dir_ / "x.smc").string();
  const RomSaveResult r = SaveRom(*s);
  EXPECT_EQ(r.status, RomSaveStatus::NothingToSave);
  EXPECT_TRUE(r.message.empty());
  EXPECT_FALSE(fs::exists(dir_ / "x.smc"));
}

TEST_F(RomFileTest, ReleaseDropsImageFontAndTexts) {
  ASSERT_TRUE(OpenRom(*s, Write("demo.smc", demo::BuildDemoRom(false))).ok());
  s->doubleByteTable[0x8140].text = "x";
  s->doubleByteTable[0x8140].hasText = true;
  s->mainWindowReady = true;
  ReleaseEditorBuffers(*s);
  EXPECT_FALSE(s->rom.loaded());
  EXPECT_EQ(s->rom.romData(), nullptr);
  EXPECT_TRUE(s->gFONT.empty());
  EXPECT_FALSE(s->doubleByteTable[0x8140].hasText);
  EXPECT_FALSE(s->mainWindowReady);
  EXPECT_EQ(SaveRom(*s).status, RomSaveStatus::NothingToSave);
}

}  // namespace
}  // namespace varnel
