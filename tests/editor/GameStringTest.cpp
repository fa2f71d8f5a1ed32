/*
 * Checks the reader that turns a string's bytes in a ROM image into 16-bit character codes.
 * ReadGameStringAt is tested first with a known offset, over the string kinds and the bounds of
 * the image. ReadGameString is then tested with a block description and a string number, where the
 * offset must first be found through the pointer table. The last test reads the whole demo ROM
 * this way. Bad positions must give a result marked invalid.
 */
#include <gtest/gtest.h>

#include <vector>

#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"
#include "varnel/editor/GameString.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel {
namespace {

using Codes = std::vector<uint16_t>;

// Compares just the first count entries, so whatever the code array holds beyond them does not
// matter.
Codes CodesOf(const GameString& s) {
  return Codes(s.codes.begin(), s.codes.begin() + s.count);
}

struct StringCase {
  const char* what;
  // Must hold exactly one string with nothing after it, because the test expects the reported
  // length to equal this size.
  std::vector<uint8_t> bytes;
  bool wholeByte;
  Codes codes;
};

// The header's top three bits are the kind and its low five the character count less one. For
// kinds 0 to 6 the kind is also the number of extension bytes before the one-byte codes; an
// extension byte names a character in its low five bits and supplies code bits 8 to 10 from its
// top three. Thus 0x43 means kind 2 with four characters, and extension 0x21 turns character 1
// from 0x51 into 0x151. Kind 7 stores little-endian 16-bit codes instead.
TEST(ReadGameStringAt, KindsAndExtensionOrders) {
  std::vector<uint8_t> max = {0x1F};
  Codes maxCodes;
  for (uint16_t i = 0; i < 32; ++i) {
    max.push_back(static_cast<uint8_t>(0x80 + i));
    maxCodes.push_back(static_cast<uint16_t>(0x80 + i));
  }
  // 32 characters of kind 2 whose extension bytes name the characters 16 and 31,
  // and of kind 1 in the whole-byte block naming character 20.
  std::vector<uint8_t> high = {0x5F, 0x30, 0x5F};
  std::vector<uint8_t> highWhole = {0x3F, 0x14};
  Codes highCodes, highWholeCodes;
  for (uint16_t i = 0; i < 32; ++i) {
    high.push_back(static_cast<uint8_t>(0x80 + i));
    highWhole.push_back(static_cast<uint8_t>(0x80 + i));
    highCodes.push_back(static_cast<uint16_t>(0x80 + i));
    highWholeCodes.push_back(static_cast<uint16_t>(0x80 + i));
  }
  // Extension 0x30 is 1 << 5 | 16, so 0x90 becomes 0x190; 0x5F is 2 << 5 | 31, so 0x9F becomes
  // 0x29F.
  highCodes[16] = 0x190;
  highCodes[31] = 0x29F;
  // Under the whole-byte rule 0x14 is simply index 20 and the character gains 0x100: 0x94 becomes
  // 0x194.
  highWholeCodes[20] = 0x194;
  // Extensions are taken strictly in order, and a later one waits until the current one has
  // matched. With 0x43 before 0x21, character 1 has passed by the time character 3 matches, so
  // 0x21 has no effect. An index beyond the count, such as 5 in a string of two, blocks those
  // behind it in the same way. In the whole-byte case 0x21 means 33, which no character reaches.
  const StringCase cases[] = {
      {"kind 0", {0x04, 0x10, 0x11, 0x12, 0x13, 0x14}, false, {0x10, 0x11, 0x12, 0x13, 0x14}},
      {"indexes 16 and 31", high, false, highCodes},
      {"whole-byte index 20", highWhole, true, highWholeCodes},
      {"kind 0, 32 codes", max, false, maxCodes},
      {"kind 7", {0xE1, 0x34, 0x12, 0x78, 0x56}, false, {0x1234, 0x5678}},
      {"kind 2 in order",
       {0x43, 0x21, 0x43, 0x50, 0x51, 0x52, 0x53},
       false,
       {0x050, 0x151, 0x052, 0x253}},
      {"kind 2 out of order",
       {0x43, 0x43, 0x21, 0x50, 0x51, 0x52, 0x53},
       false,
       {0x050, 0x051, 0x052, 0x253}},
      {"index beyond the count stops all", {0x41, 0x25, 0x20, 0x50, 0x51}, false, {0x050, 0x051}},
      {"high bits 7", {0x20, 0xE0, 0x41}, false, {0x741}},
      {"kind 6, every extension applied",
       {0xC5, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 1, 2, 3, 4, 5, 6},
       false,
       {0x101, 0x102, 0x103, 0x104, 0x105, 0x106}},
      {"whole-byte block", {0x21, 0x01, 0x05, 0x06}, true, {0x005, 0x106}},
      {"same bytes elsewhere", {0x21, 0x01, 0x05, 0x06}, false, {0x005, 0x006}},
      {"whole byte compares unmasked", {0x21, 0x21, 0x05, 0x06}, true, {0x005, 0x006}},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.what);
    const GameString s = ReadGameStringAt(ImageView(c.bytes), 0, c.wholeByte);
    ASSERT_TRUE(s.valid);
    EXPECT_EQ(s.length, c.bytes.size());
    EXPECT_EQ(s.header, c.bytes[0]);
    EXPECT_EQ(s.kind, c.bytes[0] >> 5);
    EXPECT_EQ(CodesOf(s), c.codes);
  }
}

TEST(ReadGameStringAt, NeverReadsOutsideTheImage) {
  const std::vector<uint8_t> image = {0x00, 0x00, 0x04, 0x10, 0x11, 0x12, 0x13, 0x14};
  EXPECT_TRUE(ReadGameStringAt(ImageView(image), 2, false).valid);  // ends at the last byte
  // Headers 0x10 and 0x14 whose strings run past the end, the end itself, and far off.
  for (uint32_t at : {uint32_t{3}, uint32_t{7}, uint32_t{8}, uint32_t{0xFFFFFFFF}}) {
    const GameString s = ReadGameStringAt(ImageView(image), at, false);
    EXPECT_FALSE(s.valid) << at;
    EXPECT_EQ(s.count, 0) << at;
  }
  // Header 0xE1 announces two 16-bit codes, five bytes in all, and four are present.
  const std::vector<uint8_t> wide = {0xE1, 0x34, 0x12, 0x78};  // one byte short
  EXPECT_FALSE(ReadGameStringAt(ImageView(wide), 0, false).valid);
  EXPECT_FALSE(ReadGameStringAt(ImageView(), 0, false).valid);
}

TEST(ReadGameString, LocatesThroughThePointerTable) {
  demo::RomBuilder rom(0x060000);
  rom.Put16(0x030000 + 2 * 5, 0x1234);
  const uint8_t str[] = {0x01, 0x41, 0x42};
  rom.Put(0x041234, str);
  const std::vector<uint8_t>& image = rom.image();

  // Only the bank byte counts: 0x04FFFF must locate the same string at 0x041234 as 0x040000 does.
  for (uint32_t bank : {0x040000u, 0x04FFFFu, 0xC40000u & 0xFFFFFFu}) {
    const GameString s = ReadGameString(ImageView(image), {0x030000, bank, 0, 12}, 5);
    if ((bank & 0xFF0000) != 0x040000) {
      EXPECT_FALSE(s.valid);  // bank 0xC4 lies outside the image
      continue;
    }
    ASSERT_TRUE(s.valid);
    EXPECT_TRUE(s.pointerValid);
    EXPECT_EQ(s.pointer, 0x1234);
    EXPECT_EQ(s.offset, 0x041234u);
    EXPECT_EQ(CodesOf(s), (Codes{0x41, 0x42}));
  }

  // A pointer-table entry outside the image, or straddling its end.
  for (uint32_t table : {0x05FFFFu, 0x060000u, 0x3FFFFFu}) {
    const GameString s = ReadGameString(ImageView(image), {table, 0x040000, 0, 1}, 0);
    EXPECT_FALSE(s.pointerValid) << table;
    EXPECT_FALSE(s.valid);
  }
  // In 32-bit arithmetic 0x030000 + 2 * 0xFFFFFFFF wraps to 0x02FFFE, which lies inside the image,
  // so the entry address has to be checked without wrapping.
  const GameString far = ReadGameString(ImageView(image), {0x030000, 0x040000, 0, 1}, 0xFFFFFFFF);
  EXPECT_FALSE(far.pointerValid);
}

TEST(ReadGameString, EveryStringOfTheSampleRomIsValid) {
  const std::vector<uint8_t> image = demo::BuildDemoImage();
  for (const demo::DemoBlock& b : demo::DemoBlocks()) {
    for (uint32_t i = 0; i < b.stringCount; ++i) {
      const GameString s =
          ReadGameString(ImageView(image), {b.pointerTable, b.textBank, b.spare, b.stringCount}, i);
      EXPECT_TRUE(s.valid) << b.pointerTable << " " << i;
    }
  }
  // The shop block at 0x060000 uses the whole-byte rule: its first string's
  // extension byte 0x00 widens character 0.
  const GameString shop = ReadGameString(ImageView(image), {0x060000, 0x060000, 0, 3}, 0);
  ASSERT_TRUE(shop.valid);
  // Under the ordinary rule 0x00 would add no high bits, so a set 0x100 shows that ReadGameString
  // chose the whole-byte rule itself; the call passes no flag for it.
  EXPECT_EQ(shop.codes[0] & 0x100, 0x100);
  EXPECT_EQ(shop.codes[1] & 0x100, 0);
}

}  // namespace
}  // namespace varnel
