/*
 * Reads the generated demo ROM back and compares it with its sources: glyph records are
 * decompressed and matched byte for byte, and string pointers are followed to the headers they
 * point at. The string encoders are held against bytes written out by hand, and the workspace
 * writer runs once into a temporary folder and once into a place where it must fail. The tests
 * share no state.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <set>

#include "varnel/common/BlockCodec.h"
#include "varnel/common/RomImage.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"

using namespace varnel::common;

namespace varnel::demo {
namespace {

TEST(DemoRom, TitleHeaderAndFontDecodeToTheGlyphRecords) {
  for (bool header : {false, true}) {
    RomImage rom;
    rom.file = BuildDemoRom(header);
    rom.romHeaderSize = CopierHeaderSize(rom.file.size());
    EXPECT_EQ(rom.romHeaderSize, header ? 512u : 0u);
    EXPECT_EQ(rom.imageSize(), kDemoImageSize);
    EXPECT_TRUE(HasExpectedTitle(rom.image()));

    auto work = std::make_unique<WorkRam>();
    EXPECT_EQ(TableEntryCount(rom.view(), kFontTableOffset), kDemoGlyphCount);
    uint32_t count = 0;
    ForEachTableBlock(rom.view(), kFontTableOffset, [&](uint32_t k, uint32_t offset) {
      const DecodeResult r = DecodeBlock(rom.view(), offset, *work);
      // A failed ASSERT leaves the lambda, not the test, so the walk goes on to the next block;
      // the count after the loop shows whether any record was missed.
      ASSERT_TRUE(r.ok()) << k;
      ASSERT_EQ(r.length, 32);
      ASSERT_EQ(std::vector<uint8_t>(work->dataArea(), work->dataArea() + 32), DemoGlyphRecord(k));
      ++count;
    });
    EXPECT_EQ(count, kDemoGlyphCount);
  }
}

TEST(DemoRom, GlyphShapes) {
  // 'A' from the source font, drawn in value 3 (both planes).
  const std::vector<uint8_t> a = DemoGlyphRecord('A');
  const std::vector<uint8_t> hi = DemoGlyphRecord(0x100 + 'A');
  bool ink = false;
  for (int r = 0; r < 16; ++r) {
    // Each of the 16 rows takes two bytes, plane 0 at 2r and plane 1 at 2r + 1, so equal bytes
    // give value 3 wherever there is ink.
    EXPECT_EQ(a[2 * r], a[2 * r + 1]);
    EXPECT_EQ(hi[2 * r], 0);  // highlight glyphs are plane 1 only: value 2
    EXPECT_EQ(hi[2 * r + 1], a[2 * r + 1]);
    ink = ink || a[2 * r] != 0;
  }
  EXPECT_TRUE(ink);
  EXPECT_EQ(DemoGlyphRecord(0), std::vector<uint8_t>(32, 0));
}

TEST(DemoRom, StringsOfEveryKindSitWhereTheBlocksSay) {
  const std::vector<uint8_t> image = BuildDemoImage();
  const ImageView view(image);
  std::set<int> kinds;
  bool sawSpecialBlock = false;
  for (const DemoBlock& b : DemoBlocks()) {
    sawSpecialBlock = sawSpecialBlock || b.pointerTable == 0x060000;
    for (uint32_t i = 0; i < b.stringCount; ++i) {
      const auto pointer = view.read16(b.pointerTable + 2 * i);
      ASSERT_TRUE(pointer);
      const uint32_t at = (b.textBank & 0xFF0000) + *pointer;
      const auto header = view.read8(at);
      ASSERT_TRUE(header);
      // The top three bits of the first byte are the kind: 0x43 >> 5 is 2 and 0xE1 >> 5 is 7.
      kinds.insert(*header >> 5);
    }
  }
  EXPECT_TRUE(sawSpecialBlock);
  EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(GameStrings, HeaderAndLayoutByKind) {
  const uint8_t codes[] = {0x10, 0x11, 0x12, 0x13, 0x14};
  // The low five header bits hold the count less one: five codes of kind 0 give 0x04, and two
  // words of kind 7 give 0xE0 | 1 = 0xE1.
  EXPECT_EQ(ByteString(codes), (std::vector<uint8_t>{0x04, 0x10, 0x11, 0x12, 0x13, 0x14}));
  const uint16_t words[] = {0x1234, 0x5678};
  EXPECT_EQ(WordString(words), (std::vector<uint8_t>{0xE1, 0x34, 0x12, 0x78, 0x56}));
  const uint8_t ext[] = {0x21, 0x43};
  const uint8_t four[] = {0x50, 0x51, 0x52, 0x53};
  EXPECT_EQ(ExtendedString(ext, four),
            (std::vector<uint8_t>{0x43, 0x21, 0x43, 0x50, 0x51, 0x52, 0x53}));
  EXPECT_EQ(KanaCodes("Aｱﾞ"), (std::vector<uint8_t>{'A', 0xB1, 0xDE}));
}

TEST(DemoWorkspace, WritesTheFourFiles) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("varnel-demo-" + std::to_string(::getpid()));
  const WorkspaceResult result = WriteDemoWorkspace(dir);
  ASSERT_TRUE(result.ok) << result.error;
  for (const char* name : {"demo.smc", "demo-data.txt", "demo.tbl", "Dumps/00030000.txt"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / name)) << name;
  }
  EXPECT_EQ(ReadRomFile(dir / "demo.smc").status, RomReadStatus::Ok);
  std::filesystem::remove_all(dir);
  // Folders cannot be created under /proc, so the failure has to come back through ok.
  EXPECT_FALSE(WriteDemoWorkspace("/proc/no-such-place").ok);
}

}  // namespace
}  // namespace varnel::demo
