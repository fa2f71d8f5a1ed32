/*
 * Holds the LZSS encoder to one exact output and checks that the block decoder reads it back.
 * Known streams come first; then CompressLzss and an LzssEncoder fixed to each search are compared
 * byte for byte with BruteForceCompress. For round trips, DecodeStream puts a block header before
 * the stream and runs DecodeBlock on the result. The last tests write blocks into an image with
 * EncodeBlock, or build them alone with MakeCompressedBlock, and check limits and refusals. Since
 * both searches must give the same bytes, a change that finds a different but equally short stream
 * still fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "BruteForceEncoder.h"
#include "TestData.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/compressor/Encoder.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace varnel {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::BruteForceCompress;
using testing::EnglishLikeText;
using testing::RandomBytes;

// Values wrap after 255, but the first 256 all differ, so a short run holds no repeat to match.
Bytes Iota(size_t n) {
  Bytes v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i);
  return v;
}

// The copies lie unit.size() bytes apart, which sets how far back a match has to reach.
Bytes Repeat(const Bytes& unit, size_t times) {
  Bytes v;
  for (size_t i = 0; i < times; ++i) v.insert(v.end(), unit.begin(), unit.end());
  return v;
}

// Decodes a stream built for `size` bytes through a block in a scratch image.
Bytes DecodeStream(const Bytes& stream, size_t size, WorkRam& work) {
  // Five header bytes: type 3, the size with its low byte first, and two zeros. Only 16 bits of
  // the size are written, so it must not exceed 65,535; 300 becomes 0x2C, 0x01.
  Bytes image = {3, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), 0, 0};
  image.insert(image.end(), stream.begin(), stream.end());
  const DecodeResult r = DecodeBlock(ImageView(image), 0, work);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns Bytes.
  EXPECT_EQ(r.status, DecodeStatus::Ok);
  // The decoder must stop exactly at the end of the stream, so surplus bytes fail even when the
  // output is right.
  EXPECT_EQ(r.endOffset, image.size());
  return Bytes(work.dataArea(), work.dataArea() + r.length);
}

// Each flag byte covers up to eight items, lowest bit first: a set bit is a literal, a clear one a
// two-byte match. For abc x 4, 0x07 marks three literals, then one match gives the other nine
// bytes. The low four bits of a match's second byte hold its length less three: 6 gives 9, and for
// the 32 zeros F and B give 18 + 14. Those zeros need no literal, since the window reads as zeros
// before the first byte.
TEST(CompressLzss, ExamplesOfTheRule) {
  struct Case {
    const char* name;
    Bytes data;
    Bytes stream;
  } const cases[] = {
      {"32 zero bytes", Bytes(32, 0), {0x00, 0xED, 0xFF, 0xED, 0xFB}},
      {"abc", {'a', 'b', 'c'}, {0x07, 'a', 'b', 'c'}},
      {"abc x 4", Repeat({'a', 'b', 'c'}, 4), {0x07, 'a', 'b', 'c', 0xEE, 0xF6}},
      {"empty", {}, {}},
      {"one byte", {'z'}, {0x01, 'z'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompressLzss(c.data), c.stream) << c.name;
  }
  // 0x00..0x1F: four groups of FF and eight literals.
  const Bytes iota = CompressLzss(Iota(32));
  // ASSERT, because the loop below indexes up to iota[35].
  ASSERT_EQ(iota.size(), 36u);
  for (int g = 0; g < 4; ++g) {
    EXPECT_EQ(iota[9 * g], 0xFF);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(iota[9 * g + 1 + i], 8 * g + i);
  }
}

TEST(CompressLzss, MatchesTheBruteForceRule) {
  struct Case {
    const char* name;
    Bytes data;
  } const cases[] = {
      {"zeros", Bytes(9000, 0)},
      {"random", RandomBytes(6000, 1)},
      {"two letters", RandomBytes(6000, 2, 2)},
      {"four letters", RandomBytes(9000, 3, 4)},
      {"text", EnglishLikeText(9000, 4)},
      {"period 4097", Repeat(RandomBytes(4097, 5), 2)},
      {"period 4095", Repeat(RandomBytes(4095, 6, 3), 2)},
      {"period 7", Repeat(RandomBytes(7, 7), 1000)},
      {"zero runs with noise",
       [] {
         Bytes v(8000, 0);
         // Leaves runs of zeros between bytes that take the low eight bits of their index: 37 at
         // 37, 3 at 259.
         for (size_t i = 0; i < v.size(); i += 37) v[i] = static_cast<uint8_t>(i);
         return v;
       }()},
  };
  // One encoder of each kind serves all cases, so state left over from an earlier input would show
  // as a mismatch. Compress must also replace the old contents of stream, not add to them.
  LzssEncoder chains(LzssSearch::Chains);
  LzssEncoder sorted(LzssSearch::Sorted);
  Bytes stream;
  for (const Case& c : cases) {
    const Bytes expected = BruteForceCompress(c.data);
    EXPECT_EQ(CompressLzss(c.data), expected) << c.name;
    ASSERT_TRUE(chains.Compress(c.data, stream));
    EXPECT_EQ(stream, expected) << c.name << " through the chains";
    ASSERT_TRUE(sorted.Compress(c.data, stream));
    EXPECT_EQ(stream, expected) << c.name << " through the sorted window";
  }
}

// Both searches on random data of random sizes and alphabets (few letters make
// long chains and long runs of equal ranks), and data that switches from the
// chains to the sorted window part way.
TEST(CompressLzss, BothSearchesMatchTheBruteForceRuleOnRandomData) {
  std::mt19937 random(4242);
  LzssEncoder chains(LzssSearch::Chains);
  LzssEncoder sorted(LzssSearch::Sorted);
  Bytes stream;
  for (int round = 0; round < 60; ++round) {
    // Forty rounds stay under 700 bytes, where the window never fills; the other twenty go up to
    // 11,999 and can run well past it. n may be 0.
    const size_t n = random() % (round < 40 ? 700 : 12000);
    const unsigned alphabet = 1 + random() % (random() % 2 ? 3 : 256);
    const Bytes data = RandomBytes(n, random(), alphabet);
    const Bytes expected = BruteForceCompress(data);
    ASSERT_TRUE(chains.Compress(data, stream));
    EXPECT_EQ(stream, expected) << n << " bytes of " << alphabet << " through the chains";
    ASSERT_TRUE(sorted.Compress(data, stream));
    EXPECT_EQ(stream, expected) << n << " bytes of " << alphabet << " through the sorted window";
  }
  // The largest block: the chains keep positions up to 65,534 in 16 bits.
  for (const Bytes& data : {EnglishLikeText(65535, 12), RandomBytes(65535, 13, 4)}) {
    const Bytes expected = BruteForceCompress(data);
    ASSERT_TRUE(chains.Compress(data, stream));
    EXPECT_EQ(stream, expected) << "65,535 bytes through the chains";
    EXPECT_EQ(CompressLzss(data), expected) << "65,535 bytes";
  }
  Bytes mixed = EnglishLikeText(9000, 8);
  const Bytes binary = RandomBytes(9000, 9, 2);
  mixed.insert(mixed.end(), binary.begin(), binary.end());
  EXPECT_EQ(CompressLzss(mixed), BruteForceCompress(mixed));
}

TEST(CompressLzss, Period4097NeverReachesBack4097) {
  const Bytes unit = RandomBytes(4097, 11);
  const Bytes data = Repeat(unit, 3);
  const Bytes stream = CompressLzss(data);
  auto work = std::make_unique<WorkRam>();
  EXPECT_EQ(DecodeStream(stream, data.size(), *work), data);
  // Random bytes repeat only at distance 4097, which the window cannot reach,
  // so (barring short chance matches) the stream is nearly all literals.
  EXPECT_GT(stream.size(), data.size());
}

TEST(CompressLzss, RoundTripsAcrossTheSizeRange) {
  auto work = std::make_unique<WorkRam>();
  std::vector<size_t> sizes;
  for (size_t n = 0; n <= 300; ++n) sizes.push_back(n);
  for (size_t n : {4094, 4095, 4096, 4097, 4098, 8191, 8192, 32768, 65534, 65535}) {
    sizes.push_back(n);
  }
  for (size_t n = 301; n < 65535; n += 4999) sizes.push_back(n);
  uint32_t seed = 100;
  LzssEncoder encoder;
  Bytes stream;
  for (size_t n : sizes) {
    for (unsigned alphabet : {256u, 3u}) {
      const Bytes data = RandomBytes(n, seed++, alphabet);
      ASSERT_TRUE(encoder.Compress(data, stream));
      ASSERT_EQ(DecodeStream(stream, n, *work), data) << n << " " << alphabet;
    }
  }
  const Bytes periodic = Repeat(RandomBytes(1000, 9), 65);
  ASSERT_TRUE(encoder.Compress({periodic.data(), 65535}, stream));
  ASSERT_EQ(DecodeStream(stream, 65535, *work), Bytes(periodic.begin(), periodic.begin() + 65535));
}

// Every size a block can hold. The sanitizer build, about ten times slower,
// takes every 61st size above 4200 (61 is prime, so the sizes cover every
// residue of the window and of the flag groups).
TEST(CompressLzss, RoundTripsAtEverySize) {
#if defined(__SANITIZE_ADDRESS__)
  // GCC defines the macro tested above under its address sanitizer. The __has_feature test sits in
  // a nested #if because a preprocessor that lacks it could not parse the call.
  constexpr size_t kStride = 61;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  constexpr size_t kStride = 61;
#else
  constexpr size_t kStride = 1;
#endif
#else
  constexpr size_t kStride = 1;
#endif
  auto work = std::make_unique<WorkRam>();
  const Bytes random = RandomBytes(65535, 7);
  // Periodic data with a period that changes with the size, some longer than
  // the window.
  Bytes periodic(65535);
  LzssEncoder encoder;
  Bytes stream;
  // Up to 4200, just past the window, both builds take every size. With stride 61 the last size is
  // 4200 + 1005 * 61 = 65,505. The stride must stay odd: an even one would make all sizes above
  // 4200 even, and none would get periodic data.
  for (size_t n = 0; n <= 65535; n += (n < 4200 ? 1 : kStride)) {
    const Bytes* data = &random;
    if (n % 2 == 1) {
      // Periods run from 1 to 5000: n = 1 gives 1 + 7919 % 5000 = 2920, n = 3 gives 3758. Only the
      // first n bytes are refilled and the rest is left from earlier sizes, so the input has to be
      // cut to n.
      const size_t period = 1 + (n * 7919) % 5000;
      for (size_t i = 0; i < n; ++i) periodic[i] = random[i % period];
      data = &periodic;
    }
    const std::span<const uint8_t> input(data->data(), n);
    ASSERT_TRUE(encoder.Compress(input, stream)) << n;
    const Bytes decoded = DecodeStream(stream, n, *work);
    // With both ends given, std::equal compares the lengths too, so a short decode fails.
    ASSERT_TRUE(std::equal(decoded.begin(), decoded.end(), input.begin(), input.end())) << n;
  }
}

TEST(CompressLzss, RefusesMoreThan65535Bytes) {
  LzssEncoder encoder;
  Bytes stream;
  EXPECT_FALSE(encoder.Compress(Bytes(65536, 0), stream));
}

// GoogleTest builds a new fixture for each test, so each starts from 256 bytes of 0xAB, a value
// that shows up writes outside the block.
class EncodeBlockTest : public ::testing::Test {
 protected:
  Bytes image = Bytes(256, 0xAB);
  LzssEncoder encoder;
};

TEST_F(EncodeBlockTest, WritesTheBlockAndKeepsTheRestOfItsSpace) {
  const EncodeOutcome r = EncodeBlock(image, 16, 40, Bytes(32, 0), 3, encoder);
  ASSERT_EQ(r.status, EncodeStatus::Done);
  EXPECT_EQ(r.streamLength, 5u);
  const Bytes expected = {0x03, 0x20, 0, 0, 0, 0x00, 0xED, 0xFF, 0xED, 0xFB};
  EXPECT_EQ(Bytes(image.begin() + 16, image.begin() + 26), expected);
  EXPECT_EQ(image[15], 0xAB);
  // The space from 16 to 40 has 24 bytes and the block takes 10: five of header, five of stream.
  // Bytes 26 to 39 belong to the space yet keep their 0xAB; nothing is padded.
  for (size_t i = 26; i < image.size(); ++i) ASSERT_EQ(image[i], 0xAB);
}

TEST_F(EncodeBlockTest, ExactFitAndOneOver) {
  // 0x00..0x1F needs 41 bytes.
  const Bytes data = Iota(32);
  EXPECT_EQ(EncodeBlock(image, 100, 141, data, 3, encoder).status, EncodeStatus::Done);
  // Copied after the first write, so the comparison below shows that the refused call changed
  // nothing. The end is exclusive: 141 - 100 = 41 holds the 5 header and 36 stream bytes, and 140
  // is one short.
  const Bytes before = image;
  const EncodeOutcome over = EncodeBlock(image, 100, 140, data, 3, encoder);
  EXPECT_EQ(over.status, EncodeStatus::TooLarge);
  EXPECT_EQ(over.excess, 1);
  EXPECT_EQ(image, before);
}

TEST_F(EncodeBlockTest, RefusesWhatItCannotWriteSoundly) {
  // One snapshot serves all cases, as no refusal may change a byte. End 53 fails because the
  // header alone needs 50 + 5 = 55. The 65,536 bytes meet a space of only 100, yet the answer is
  // DataTooLarge, not TooLarge.
  const Bytes before = image;
  struct Case {
    const char* name;
    uint32_t start, end;
    size_t dataSize;
    uint8_t type;
    EncodeStatus status;
  } const cases[] = {
      {"type other than 3", 0, 100, 4, 1, EncodeStatus::UnsupportedType},
      {"end beyond the image", 200, 300, 4, 3, EncodeStatus::OutsideImage},
      {"end before the header", 50, 53, 4, 3, EncodeStatus::OutsideImage},
      {"start far outside", 0xFFFFFFF0u, 0xFFFFFFFFu, 4, 3, EncodeStatus::OutsideImage},
      {"more than 65,535 bytes", 0, 100, 65536, 3, EncodeStatus::DataTooLarge},
  };
  for (const Case& c : cases) {
    const Bytes data(c.dataSize, 1);
    EXPECT_EQ(EncodeBlock(image, c.start, c.end, data, c.type, encoder).status, c.status) << c.name;
    EXPECT_EQ(image, before) << c.name;
  }
}

TEST_F(EncodeBlockTest, StreamLongerThan65535IsRefused) {
  // 65,535 random bytes need about 73,700 stream bytes.
  Bytes big(100000, 0);
  // The space is ample, 100,000 bytes against some 73,700, so the refusal comes from the stream's
  // own length, which is still reported.
  const EncodeOutcome r = EncodeBlock(big, 0, 100000, RandomBytes(65535, 42), 3, encoder);
  EXPECT_EQ(r.status, EncodeStatus::StreamTooLarge);
  EXPECT_GT(r.streamLength, 65535u);
  EXPECT_EQ(big, Bytes(100000, 0));
}

TEST(MakeCompressedBlock, TypeSizeAndStream) {
  EXPECT_EQ(MakeCompressedBlock(Bytes(32, 0), 3),
            (Bytes{0x03, 0x20, 0, 0, 0, 0x00, 0xED, 0xFF, 0xED, 0xFB}));
  EXPECT_EQ(MakeCompressedBlock(Bytes{}, 3), (Bytes{0x03, 0, 0, 0, 0}));
  // Type 0 stores the data unchanged after the five-byte header.
  EXPECT_EQ(MakeCompressedBlock(Bytes{7, 8}, 0), (Bytes{0x00, 2, 0, 0, 0, 7, 8}));
  EncodeStatus status = EncodeStatus::Done;
  // An empty result can only mean refusal, since even a block without data has its five header
  // bytes. The status pointer gives the cause and may be left out.
  EXPECT_TRUE(MakeCompressedBlock(Bytes{1}, 2, &status).empty());
  EXPECT_EQ(status, EncodeStatus::UnsupportedType);
}

}  // namespace
}  // namespace varnel
