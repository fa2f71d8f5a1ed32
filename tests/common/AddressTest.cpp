/*
 * Checks two helpers on fixed inputs: the mapping from an address to a file offset, and the length
 * query on an open stream.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "varnel/common/Address.h"

using namespace varnel::common;

namespace varnel {
namespace {

// Bits 22 and 23 are dropped, so 0xD30200 maps to 0x130200.
TEST(SnesToFileOffset, ClearsTheMirrorBits) {
  struct Case {
    uint32_t address, offset;
  } const cases[] = {
      {0x000000, 0x000000}, {0xC00000, 0x000000},   {0x400000, 0x000000}, {0xFFFFFF, 0x3FFFFF},
      {0xC10000, 0x010000}, {0x410000, 0x010000},   {0xD30200, 0x130200}, {0x808000, 0x008000},
      {0x130000, 0x130000}, {0x1C30000, 0x1030000},  // bits above 23 are kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SnesToFileOffset(c.address), c.offset) << std::hex << c.address;
  }
}

TEST(FileLength, TellsTheLengthAndKeepsThePosition) {
  EXPECT_EQ(FileLength(nullptr), -1);
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FileLength(f), 0);
  const char bytes[1000] = {};
  std::fwrite(bytes, 1, sizeof bytes, f);
  // A position away from both start and end shows whether the query puts it back.
  std::fseek(f, 123, SEEK_SET);
  EXPECT_EQ(FileLength(f), 1000);
  EXPECT_EQ(std::ftell(f), 123);
  std::fclose(f);
}

}  // namespace
}  // namespace varnel
