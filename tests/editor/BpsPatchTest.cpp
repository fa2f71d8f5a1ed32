// BPS patches made and applied in memory: round trips, refusals of damaged
// patches and wrong sources, and the copier header on either side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "TestData.h"
#include "varnel/common/RomImage.h"
#include "varnel/editor/BpsPatch.h"
#include "varnel/editor/IpsPatch.h"

namespace {

using namespace varnel::editor;
using Bytes = std::vector<uint8_t>;
using varnel::testing::RandomBytes;

// Overwrites up to 40 bytes at random places and keeps the size. The fixed seed makes every run
// see the same edits, and the empty check keeps the modulo from dividing by zero.
Bytes Edited(Bytes b, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int k = 0; k < 40 && !b.empty(); ++k) b[rng() % b.size()] = static_cast<uint8_t>(rng());
  return b;
}

struct Pair {
  const char* name;
  Bytes source, target;
};

// Source and target pairs that differ in size, order and content, with an empty file on either
// side. The order matters: another test takes the swapped halves by index 4, so new pairs belong
// at the end.
std::vector<Pair> Pairs() {
  const Bytes base = RandomBytes(20000, 7, 16);  // a small alphabet: many matches
  Bytes grown = base;
  const Bytes inserted = RandomBytes(3000, 8);
  grown.insert(grown.begin() + 5000, inserted.begin(), inserted.end());
  grown.insert(grown.end(), 4000, 0xFF);  // a run made from the target itself
  // Drops the first 100 bytes and those from 9000 to 11999, leaving 8900 + 8000 = 16900 bytes, so
  // what follows each cut sits at a new offset.
  Bytes shrunk(base.begin() + 100, base.begin() + 9000);
  shrunk.insert(shrunk.end(), base.begin() + 12000, base.end());
  Bytes moved(base.begin() + 10000, base.end());
  moved.insert(moved.end(), base.begin(), base.begin() + 10000);
  return {
      {"equal size", base, Edited(base, 1)},
      {"identical", base, base},
      {"growing", base, Edited(grown, 2)},
      {"shrinking", base, shrunk},
      {"halves swapped", base, moved},
      {"from nothing", {}, base},
      {"to nothing", base, {}},
      {"unrelated", RandomBytes(5000, 3), RandomBytes(7000, 4)},
  };
}

TEST(BpsPatch, RoundTripsInBothModes) {
  for (const Pair& pair : Pairs()) {
    for (const BpsMode mode : {BpsMode::Delta, BpsMode::Linear}) {
      SCOPED_TRACE(std::string(pair.name) + (mode == BpsMode::Delta ? " delta" : " linear"));
      const Bytes patch = MakeBpsPatch(pair.source, pair.target, mode);
      ASSERT_TRUE(IsBpsPatch(patch));
      // Starts with bytes in it, so a result that was appended instead of replacing them would
      // fail the comparison.
      Bytes out = {1, 2, 3};
      const BpsResult r = ApplyBpsPatchBytes(pair.source, patch, out, "t.bps");
      ASSERT_TRUE(r.ok()) << r.message;
      EXPECT_TRUE(out == pair.target);
    }
  }
}

TEST(BpsPatch, DeltaFindsMovedDataThatLinearCannot) {
  const std::vector<Pair> pairs = Pairs();
  const Pair& moved = pairs[4];
  const size_t delta = MakeBpsPatch(moved.source, moved.target, BpsMode::Delta).size();
  const size_t linear = MakeBpsPatch(moved.source, moved.target, BpsMode::Linear).size();
  // Both halves exist whole in the source, so a few copy actions rebuild 20000 bytes. Without
  // copies from another offset, most of the target has to be stored in the patch itself.
  EXPECT_LT(delta, 64u);
  EXPECT_GT(linear, 10000u);
}

TEST(BpsPatch, Crc32IsTheStandardOne) {
  const std::string check = "123456789";
  // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits; a wrong polynomial,
  // bit order or final inversion would give another number.
  EXPECT_EQ(Crc32({reinterpret_cast<const uint8_t*>(check.data()), check.size()}), 0xCBF43926u);
}

TEST(BpsPatch, AnyCorruptedByteIsRefusedAndTheTargetLeftAlone) {
  const Bytes source = RandomBytes(3000, 11, 8);
  Bytes target = Edited(source, 12);
  target.insert(target.begin() + 100, source.begin() + 2000, source.begin() + 2400);
  const Bytes patch = MakeBpsPatch(source, target);
  for (size_t at = 0; at < patch.size(); ++at) {
    // Flips the lowest and the highest bit. The highest also marks the last byte of a BPS number,
    // so that flip can change where a number ends and shift all that is read after it.
    for (const uint8_t flip : {0x01, 0x80}) {
      Bytes bad = patch;
      bad[at] ^= flip;
      Bytes out = {9};
      const BpsResult r = ApplyBpsPatchBytes(source, bad, out, "t.bps");
      ASSERT_FALSE(r.ok()) << "byte " << at;
      EXPECT_FALSE(r.message.empty());
      EXPECT_TRUE(out == Bytes{9});
    }
  }
  // Cut short anywhere: refused too.
  for (size_t n = 0; n < patch.size(); n += 7) {
    Bytes out;
    EXPECT_FALSE(
        ApplyBpsPatchBytes(source, Bytes(patch.begin(), patch.begin() + n), out, "t").ok());
  }
}

// A patch whose CRC32s are right but whose actions reach outside the files
// (made by hand): refused, never read or written out of bounds.
TEST(BpsPatch, ActionsOutsideTheFilesAreRefusedEvenWithGoodCrcs) {
  const Bytes source = {1, 2, 3, 4};
  // Builds a patch for the four-byte source. Bit 7 marks the last byte of a number, so 0x84 is
  // source size 4, 0x80 | targetSize is the target size, which must stay below 128, and 0x80 is
  // empty metadata.
  auto make = [&](Bytes actions, uint8_t targetSize) {
    Bytes p;
    p.reserve(64);
    for (const uint8_t b : {uint8_t{'B'}, uint8_t{'P'}, uint8_t{'S'}, uint8_t{'1'}, uint8_t{0x84},
                            static_cast<uint8_t>(0x80 | targetSize), uint8_t{0x80}}) {
      p.push_back(b);
    }
    for (const uint8_t b : actions) p.push_back(b);
    auto crc = [&](uint32_t c) {
      for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(c >> (8 * i)));
    };
    crc(Crc32(source));
    crc(0);  // the target's CRC is never reached
    // The argument is worked out before the lambda appends anything, so this CRC covers every byte
    // before it, the two other CRCs included.
    crc(Crc32(p));
    return p;
  };
  // An action holds its command in the low two bits and its length less one above them: 5 << 2 is
  // a source read of 6 bytes from a source of 4. Copy offsets keep their sign in bit 0, so 0x83
  // means -1, and 0x86 means +3, where two bytes would end at 5.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"source read past its end", make({0x80 | (5 << 2)}, 6)},
      {"source copy before its start", make({0x80 | 2, 0x83}, 1)},
      {"source copy past its end", make({0x80 | (1 << 2) | 2, 0x86}, 2)},
      {"target copy of nothing made", make({0x80 | 3, 0x80}, 1)},
      {"target read cut short", make({0x80 | (3 << 2) | 1, 7}, 4)},
      {"more than the target", make({0x80 | (4 << 2)}, 4)},
      {"less than the target", make({0x80 | (1 << 2)}, 4)},
  };
  for (const auto& [name, patch] : cases) {
    Bytes out;
    const BpsResult r = ApplyBpsPatchBytes(source, patch, out, "hand.bps");
    // Malformed, not a CRC status, shows that the actions themselves were refused.
    EXPECT_EQ(r.status, BpsStatus::Malformed) << name << ": " << r.message;
  }
}

TEST(BpsPatch, AWrongSourceIsRefusedWithBothCrcsOrSizes) {
  const Bytes source = RandomBytes(1000, 21);
  const Bytes patch = MakeBpsPatch(source, Edited(source, 22));
  Bytes other = source;
  // One flipped bit keeps the size at 1000, so the CRC has to tell the two apart. The byte added
  // further down makes the sizes differ, and then the message gives sizes instead.
  other[500] ^= 1;
  Bytes out;
  BpsResult r = ApplyBpsPatchBytes(other, patch, out, "fix.bps");
  EXPECT_EQ(r.status, BpsStatus::WrongSource);
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "fix.bps was made for a ROM with CRC32 %08X; this ROM has %08X", Crc32(source),
                Crc32(other));
  EXPECT_EQ(r.message, expected);

  other.push_back(0);
  r = ApplyBpsPatchBytes(other, patch, out, "fix.bps");
  EXPECT_EQ(r.status, BpsStatus::WrongSource);
  EXPECT_NE(r.message.find("1000 bytes"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("1001"), std::string::npos) << r.message;
  EXPECT_TRUE(out.empty());
}

// Made on either form, applied to either: the image is patched and the header
// kept, or the patch is refused; never wrong bytes.
TEST(BpsPatch, TheHeaderMatrixGivesTheRightBytes) {
  const Bytes image = RandomBytes(0x8000, 31, 32);
  Bytes changed = Edited(image, 32);
  changed.insert(changed.end(), 0x8000, 0xAA);  // grows by 32 KiB
  const Bytes header(512, 0x5C);
  auto withHeader = [&](const Bytes& img, bool h) {
    Bytes f = h ? header : Bytes{};
    f.insert(f.end(), img.begin(), img.end());
    return f;
  };
  // Eight combinations: the form of the old file, the form of the new file and the form of the ROM
  // being patched. The expected bytes depend on the last alone, since the ROM keeps the form it
  // came in.
  for (const bool madeOriginal : {false, true}) {
    for (const bool madeModified : {false, true}) {
      const BpsRomMakeResult made =
          MakeRomBpsPatch(withHeader(image, madeOriginal), withHeader(changed, madeModified));
      for (const bool applied : {false, true}) {
        SCOPED_TRACE(std::to_string(madeOriginal) + std::to_string(madeModified) +
                     std::to_string(applied));
        Bytes rom = withHeader(image, applied);
        const uint32_t h = varnel::common::CopierHeaderSize(rom.size());
        const BpsResult r = ApplyBpsPatchToRomFile(rom, h, made.patch, "p.bps");
        ASSERT_TRUE(r.ok()) << r.message;
        EXPECT_TRUE(rom == withHeader(changed, applied));
      }
    }
  }
  // A patch of the whole headered files (header in the data) applies to that
  // file as it is, and to the bare image not at all.
  const Bytes exact = MakeBpsPatch(withHeader(image, true), withHeader(changed, true));
  Bytes rom = withHeader(image, true);
  ASSERT_TRUE(ApplyBpsPatchToRomFile(rom, 512, exact, "e.bps").ok());
  EXPECT_TRUE(rom == withHeader(changed, true));
  rom = image;
  // The patch expects 0x8200 bytes of source and the bare image has 0x8000, so it is refused and
  // the ROM stays as it was.
  EXPECT_EQ(ApplyBpsPatchToRomFile(rom, 0, exact, "e.bps").status, BpsStatus::WrongSource);
  EXPECT_TRUE(rom == image);
}

TEST(BpsPatch, AResultThatWouldReadBackWithTheOtherHeaderFormIsRefused) {
  const Bytes image(0x8000, 1);
  const Bytes odd(0x8200, 2);  // 512 bytes more: bit 9 of the size set
  const Bytes patch = MakeBpsPatch(image, odd);
  Bytes rom(512, 0);
  rom.insert(rom.end(), image.begin(), image.end());
  const Bytes before = rom;
  // Keeping the 512-byte header would give 0x200 + 0x8200 = 0x8400 bytes. Bit 9 of that size is
  // clear, so the file would be taken as having no header and its header as part of the image.
  EXPECT_EQ(ApplyBpsPatchToRomFile(rom, 512, patch, "p.bps").status, BpsStatus::HeaderChanges);
  EXPECT_TRUE(rom == before);
}

TEST(IpsHeaderForm, WarnsWhereTheHeaderFormCanBeTold) {
  // One IPS record: a three-byte offset, here 0x000100, a two-byte size of 1, and the byte Z. The
  // length 14 is passed because the zeros inside would otherwise end the string.
  const std::string low(
      "PATCH\x00\x01\x00\x00\x01Z"
      "EOF",
      14);
  const std::string high(
      "PATCH\x01\x00\x00\x00\x01Z"
      "EOF",
      14);
  auto bytes = [](const std::string& s) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  // Offset 0x100 lies within the first 512 bytes, where a copier header would be, so it draws a
  // warning on a ROM without one. Offset 0x10000 tells nothing by itself.
  EXPECT_NE(IpsHeaderFormWarning(bytes(low), "h.ips", 0, true, true), "");
  EXPECT_EQ(IpsHeaderFormWarning(bytes(low), "h.ips", 512, true, true), "");
  EXPECT_EQ(IpsHeaderFormWarning(bytes(high), "h.ips", 0, true, true), "");
  const std::string lost = IpsHeaderFormWarning(bytes(high), "h.ips", 512, true, false);
  EXPECT_NE(lost.find("without copier header"), std::string::npos) << lost;
  EXPECT_EQ(IpsHeaderFormWarning(bytes(high), "h.ips", 0, false, false), "");
}

}  // namespace
