// The kana dump and the memory dump on the state the editor has after a ROM
// open, a data file and a block selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DumpFixture.h"
#include "TestFiles.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/Kana.h"
#include "varnel/editor/MemoryDump.h"
#include "varnel/editor/RomFile.h"

using namespace varnel::common;
using namespace varnel::editor;
namespace dumps = varnel::testing::dumps;

namespace {

using Bytes = std::vector<uint8_t>;

class DumpCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    varnel::testing::WriteFileBytes(dir_ / "fixture.smc", dumps::Rom());
    varnel::testing::WriteFileText(dir_ / "data.txt", dumps::DataFile());
  }
  void OpenAll() {
    ASSERT_TRUE(OpenRom(*state_, dir_ / "fixture.smc").ok());
    ASSERT_EQ(LoadTextBlockDataFile(*state_, dir_ / "data.txt").status, DataFileStatus::Ok);
  }
  // What block selection sets for the dump.
  void Select(uint32_t block) {
    state_->currentBlock = block;
    state_->currentPointerTable = state_->blocks[block].pointerTable;
    state_->currentStringCount = static_cast<uint16_t>(state_->blocks[block].stringCount);
  }

  varnel::testing::ScratchDir dir_{"dumps"};
  std::unique_ptr<EditorState> state_ = std::make_unique<EditorState>();
};

TEST_F(DumpCommands, KanaDumpOfAnUnmarkedAndAMarkedBlockByteForByte) {
  OpenAll();
  Select(0);
  EXPECT_EQ(KanaDumpOfSelection(*state_), dumps::kUnmarkedDump);
  ASSERT_TRUE(WriteKanaDumpFile(*state_, dir_ / "k0.txt").written);
  EXPECT_EQ(varnel::testing::ReadFileText(dir_ / "k0.txt"), dumps::kUnmarkedDump);

  Select(1);
  EXPECT_EQ(KanaDumpOfSelection(*state_), dumps::kMarkedDump);
  ASSERT_TRUE(WriteKanaDumpFile(*state_, dir_ / "k1.txt").written);
  EXPECT_EQ(varnel::testing::ReadFileText(dir_ / "k1.txt"), dumps::kMarkedDump);

  // The viewer lists the same sections.
  const auto items = KanaViewOfSelection(*state_);
  ASSERT_TRUE(items);
  std::string joined;
  for (const std::string& item : *items) joined += item;
  EXPECT_EQ(joined, dumps::kMarkedDump);
}

TEST_F(DumpCommands, KanaDumpBeforeASelectionIsEmptyAndWithoutARomNothing) {
  EXPECT_FALSE(KanaDumpOfSelection(*state_));
  EXPECT_FALSE(KanaViewOfSelection(*state_));
  EXPECT_FALSE(WriteKanaDumpFile(*state_, dir_ / "none.txt").ran);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none.txt"));

  OpenAll();  // blocks listed, none selected yet: the string list is empty
  EXPECT_EQ(KanaDumpOfSelection(*state_), "");
  const KanaDumpResult r = WriteKanaDumpFile(*state_, dir_ / "empty.txt");
  EXPECT_TRUE(r.written);
  EXPECT_EQ(r.message, "Text Data dumped to the file!");
  EXPECT_EQ(varnel::testing::ReadFileBytes(dir_ / "empty.txt"), Bytes{});
}

TEST_F(DumpCommands, MemoryDumpWritesTheLastDecodedBlock) {
  // From start-up nothing was decoded: an empty file, as with dumpLength 0.
  EXPECT_TRUE(MemoryDumpBytes(*state_).empty());
  const MemoryDumpResult empty = WriteMemoryDumpFile(*state_, dir_ / "m0.bin");
  ASSERT_TRUE(empty.written);
  EXPECT_EQ(empty.message, "");
  EXPECT_EQ(varnel::testing::ReadFileBytes(dir_ / "m0.bin"), Bytes{});

  // The ROM open decodes the font; its last block stays in the data area.
  OpenAll();
  const auto bytes = MemoryDumpBytes(*state_);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), dumps::ScriptData());
  ASSERT_TRUE(WriteMemoryDumpFile(*state_, dir_ / "m1.bin").written);
  EXPECT_EQ(varnel::testing::ReadFileBytes(dir_ / "m1.bin"), dumps::ScriptData());

  // A block that yields nothing leaves nothing to dump, whatever the area still holds.
  DecodeResult r;
  DecodeBlock(state_->rom, 0xFFC0, *state_->workRam, &r);  // the title's 'V' is no block type
  EXPECT_EQ(r.status, DecodeStatus::UnsupportedType);
  EXPECT_TRUE(MemoryDumpBytes(*state_).empty());

  const MemoryDumpResult bad = WriteMemoryDumpFile(*state_, dir_ / "no" / "such" / "m.bin");
  EXPECT_FALSE(bad.written);
  EXPECT_EQ(bad.message, "Error: Could not open file for saving...");
}

}  // namespace
