/*
 * Builds small images in memory and checks how blocks are decoded, how a table of block offsets is
 * walked and how the font buffer is filled from such a table. Hand-made blocks go through a
 * fixture that sets them among filler, decodes them into a work area and copies the output out.
 * The work area holds the latest output and its length, so output has to be read before the next
 * decode into it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "varnel/common/BlockCodec.h"
#include "varnel/demo/RomBuilder.h"

using namespace varnel::common;

namespace varnel {
namespace {

using Bytes = std::vector<uint8_t>;

// A block at offset 16 of a small image, followed by filler that must never
// become output.
struct Fixture {
  Bytes image;
  // Not zero, so that an end offset counted from the block differs from one counted from the
  // image.
  uint32_t at = 16;
  std::unique_ptr<WorkRam> work = std::make_unique<WorkRam>();

  explicit Fixture(const Bytes& block, size_t tail = 64) {
    image.assign(at, 0xEE);
    image.insert(image.end(), block.begin(), block.end());
    image.insert(image.end(), tail, 0xCC);
  }
  DecodeResult Decode() { return DecodeBlock(ImageView(image), at, *work); }
  Bytes Output(const DecodeResult& r) const {
    return Bytes(work->dataArea(), work->dataArea() + r.length);
  }
};

// Five bytes: the type, then the size with its low byte first. 65539 is stored as 03 00 01 00, of
// which the decoder uses 03 00.
Bytes Header(uint8_t type, uint32_t size) {
  return {type, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
          static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// In type 3 a flag byte describes up to eight items, lowest bit first: 1 is a literal, 0 a
// two-byte reference. ED F2 means window position 0xFED (ED plus the high nibble F) and length 2 +
// 3 = 5. Output enters the window at 0xFEE, so EE F6 after 'abc' copies nine bytes starting at the
// 'a', some of them written by the same copy.
TEST(DecodeBlock, ExamplesOfTheFormat) {
  struct Case {
    const char* name;
    Bytes block;
    Bytes output;
    // Includes the header: 'abc' x 4 takes 5 header bytes, 1 flag byte, 3 literals and 2 reference
    // bytes, 11 in all.
    uint32_t endAfterBlockStart;
  } const cases[] = {
      {"size 0 reads nothing after the header", Header(3, 0), {}, 5},
      {"literal-only stream of 8 bytes",
       Cat(Header(3, 8), {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}),
       {1, 2, 3, 4, 5, 6, 7, 8},
       14},
      {"size field counts with its low 16 bits",
       Cat(Header(3, 65536 + 3), {0x07, 'a', 'b', 'c'}),
       {'a', 'b', 'c'},
       9},
      {"P = 4077 at the start yields zeros", Cat(Header(3, 5), {0x00, 0xED, 0xF2}), Bytes(5, 0), 8},
      {"one slot behind W repeats the last byte", Cat(Header(3, 19), {0x01, 'x', 0xEE, 0xFF}),
       Bytes(19, 'x'), 9},
      {"size reached mid-reference stops right after it",
       Cat(Header(3, 5), {0x01, 'A', 0xEE, 0xFF, 0x41, 0x42}), Bytes(5, 'A'), 9},
      {"'abc' x 4 through a reference to position 1",
       Cat(Header(3, 12), {0x07, 'a', 'b', 'c', 0xEE, 0xF6}),
       {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'},
       11},
      {"32 zero bytes", Cat(Header(3, 32), {0x00, 0xED, 0xFF, 0xED, 0xFB}), Bytes(32, 0), 10},
      {"stored block: size and bytes after the header", Cat(Header(0, 3), {9, 8, 7}), {9, 8, 7}, 8},
  };
  for (const Case& c : cases) {
    Fixture f(c.block);
    const DecodeResult r = f.Decode();
    EXPECT_EQ(r.status, DecodeStatus::Ok) << c.name;
    EXPECT_EQ(f.Output(r), c.output) << c.name;
    EXPECT_EQ(r.endOffset, f.at + c.endAfterBlockStart) << c.name;
    EXPECT_EQ(f.work->dataLength, c.output.size()) << c.name;
  }
}

TEST(DecodeBlock, WindowStartsFreshForEveryBlock) {
  // The second block refers back into slots the first block wrote; it must read zeros.
  Fixture f(Cat(Header(3, 4), {0x0F, 'w', 'x', 'y', 'z'}));
  ASSERT_TRUE(f.Decode().ok());
  // Asks for three bytes from position 0xFEE, where the first block put 'w'. A window carried over
  // in the shared work area would give 'wxy'.
  Fixture g(Cat(Header(3, 3), {0x00, 0xEE, 0xF0}));
  g.work = std::move(f.work);
  const DecodeResult r = g.Decode();
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(g.Output(r), Bytes(3, 0));
}

TEST(DecodeBlock, ReadsNothingOutsideTheImage) {
  struct Case {
    const char* name;
    Bytes block;  // placed at the very end of the image
    DecodeStatus status;
    // Bytes produced before the input ran out; they stay in the work area and are counted despite
    // the error.
    uint16_t length;
  } const cases[] = {
      {"header cut short", {3, 0x20, 0}, DecodeStatus::HeaderOutOfImage, 0},
      {"no flag byte", Header(3, 4), DecodeStatus::StreamOutOfImage, 0},
      {"literal missing", Cat(Header(3, 4), {0xFF, 'a', 'b'}), DecodeStatus::StreamOutOfImage, 2},
      {"reference cut after its first byte", Cat(Header(3, 9), {0x01, 'a', 0xEE}),
       DecodeStatus::StreamOutOfImage, 1},
      {"stored data cut short", Cat(Header(0, 10), {1, 2, 3}), DecodeStatus::StreamOutOfImage, 3},
  };
  for (const Case& c : cases) {
    // No tail here, since filler after the block would be read in place of the missing bytes.
    Fixture f(c.block, 0);
    const DecodeResult r = f.Decode();
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.length, c.length) << c.name;
    EXPECT_EQ(f.work->dataLength, c.length) << c.name;
    if (c.status == DecodeStatus::StreamOutOfImage) {
      EXPECT_EQ(r.endOffset, f.image.size()) << c.name;
    }
  }
  Fixture far(Header(3, 1));
  // The header's end, 0xFFFFFFFF + 5, wraps to 4 in 32 bits, which lies inside the image, so a
  // check on the wrapped sum would let it through.
  EXPECT_EQ(DecodeBlock(ImageView(far.image), 0xFFFFFFFF, *far.work).status,
            DecodeStatus::HeaderOutOfImage);
  EXPECT_EQ(DecodeBlock(ImageView(), 0, *far.work).status, DecodeStatus::NoImage);
}

TEST(DecodeBlock, OtherTypesYieldNothing) {
  for (uint8_t type : {1, 2, 4, 0xFF}) {
    // The payload is a valid type 3 stream, so the type byte alone decides that nothing comes out.
    Fixture f(Cat(Header(type, 8), {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}));
    const DecodeResult r = f.Decode();
    EXPECT_EQ(r.status, DecodeStatus::UnsupportedType) << int{type};
    EXPECT_EQ(r.length, 0) << int{type};
    EXPECT_EQ(r.type, type);
  }
}

TEST(DecodeBlock, EditorFormReturnsMinusOneWithoutImage) {
  RomImage rom;
  WorkRam work;
  work.dataLength = 7;  // what an earlier block left
  EXPECT_EQ(DecodeBlock(rom, 0, work), -1);
  EXPECT_EQ(work.dataLength, 7);  // nothing was decoded
  rom.file = Cat(Header(3, 3), {0x07, 'a', 'b', 'c'});
  DecodeResult detail;
  EXPECT_EQ(DecodeBlock(rom, 0, work, &detail), 3);
  EXPECT_EQ(detail.endOffset, 9u);
  EXPECT_EQ(work.dataLength, 3);
}

// The table stores no count. Its first entry is also where the table ends, so 0x0006 divided by
// two bytes per entry gives three.
TEST(ForEachTableBlock, RunsUpToTheFirstBlock) {
  Bytes image(0x20000, 0);
  // Table at 0x10000 (a bank boundary), first entry 0x0006: three entries.
  const uint16_t entries[] = {0x0006, 0x0010, 0x0020};
  for (int k = 0; k < 3; ++k) {
    image[0x10000 + 2 * k] = static_cast<uint8_t>(entries[k]);
    image[0x10000 + 2 * k + 1] = static_cast<uint8_t>(entries[k] >> 8);
  }
  std::vector<std::pair<uint32_t, uint32_t>> seen;
  // Receives the entry's index and the block's image offset, not the raw entry: 0x0010 arrives as
  // 0x10010.
  auto visit = [&](uint32_t k, uint32_t b) { seen.emplace_back(k, b); };
  EXPECT_EQ(ForEachTableBlock(ImageView(image), 0x10000, visit), TableStatus::Ok);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {0, 0x10006}, {1, 0x10010}, {2, 0x10020}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(TableEntryCount(ImageView(image), 0x10000), 3u);

  // An odd first entry rounds up: 0x0005 gives three entries too.
  image[0x10000] = 0x05;
  seen.clear();
  ForEachTableBlock(ImageView(image), 0x10000, visit);
  EXPECT_EQ(seen.size(), 3u);

  // A table whose entries run off the image stops there.
  Bytes tail(0x10004, 0);
  tail[0x10000] = 0x00;
  tail[0x10001] = 0x10;  // 0x1000 bytes of table, but only two entries in the image
  seen.clear();
  EXPECT_EQ(ForEachTableBlock(ImageView(tail), 0x10000, visit), TableStatus::TableOutOfImage);
  EXPECT_EQ(seen.size(), 2u);
  // Only one byte is left at 0x10003, so not even the first entry can be read.
  EXPECT_EQ(ForEachTableBlock(ImageView(tail), 0x10003, visit), TableStatus::TableOutOfImage);
}

// The buffer is sized by the first entry, not by the number of blocks: 0x200 * 32 = 16384 bytes,
// twice what 256 records fill.
TEST(LoadFontBuffer, TableOf0x200FillsRecordsAndLeavesTheRestEmpty) {
  demo::RomBuilder builder(0x140000);
  std::vector<Bytes> blocks;
  for (int k = 0; k < 256; ++k) {
    Bytes record(32);
    for (int i = 0; i < 32; ++i) record[i] = static_cast<uint8_t>(k + i);
    blocks.push_back(Cat(Header(0, 32), record));  // stored blocks keep the fixture simple
  }
  builder.PutBlockTable(kFontTableOffset, blocks);
  RomImage rom;
  rom.file = builder.Build(false);
  WorkRam work;
  const auto font = LoadFontBuffer(rom, work);
  ASSERT_TRUE(font.has_value());
  ASSERT_EQ(font->size(), 16384u);
  for (int k = 0; k < 256; ++k) {
    for (int i = 0; i < 32; ++i) ASSERT_EQ((*font)[32 * k + i], static_cast<uint8_t>(k + i));
  }
  for (size_t i = 256 * 32; i < font->size(); ++i) ASSERT_EQ((*font)[i], 0);

  // Without an image there is no buffer at all, whereas a bad block only leaves its record
  // unwritten.
  EXPECT_FALSE(LoadFontBuffer(RomImage{}, work).has_value());
}

TEST(LoadFontBuffer, LongOutputRunsIntoTheNextRecordAndBadBlocksStayEmpty) {
  demo::RomBuilder builder(0x140000);
  const std::vector<Bytes> blocks = {
      Cat(Header(0, 40), Bytes(40, 0x11)),  // 8 bytes into record 1
      Cat(Header(2, 32), Bytes(32, 0x22)),  // unknown type: record 1 stays as is
      Cat(Header(0, 32), Bytes(32, 0x33)),  // record 2
      Cat(Header(0, 64), Bytes(64, 0x44)),  // record 3, running into record 4
  };
  builder.PutBlockTable(kFontTableOffset, blocks);
  RomImage rom;
  rom.file = builder.Build(false);
  WorkRam work;
  const auto font = LoadFontBuffer(rom, work);
  ASSERT_TRUE(font.has_value());
  ASSERT_EQ(font->size(), 8u * 32);  // first entry 8: room for 8 records
  // Record 0's 40 bytes end at index 39, and the block of unknown type neither clears nor
  // overwrites the last 8.
  EXPECT_EQ((*font)[32 + 7], 0x11);
  EXPECT_EQ((*font)[32 + 8], 0x00);
  EXPECT_EQ((*font)[64], 0x33);
  // Record 3 starts at 96 and its 64 bytes end at 159, so index 160 is the first one left
  // untouched.
  EXPECT_EQ((*font)[96 + 63], 0x44);
  EXPECT_EQ((*font)[160], 0x00);
}

}  // namespace
}  // namespace varnel
