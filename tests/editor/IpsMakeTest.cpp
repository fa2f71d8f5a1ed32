#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "varnel/editor/IpsPatch.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kMarker = 0x454F46;

struct Record {
  uint32_t offset;
  uint32_t size;  // bytes written
  bool run;
};

// The records of a patch, and whether a three-byte length follows the marker.
std::vector<Record> Records(const Bytes& p, bool* truncation = nullptr) {
  std::vector<Record> out;
  size_t pos = 5;
  while (pos + 3 <= p.size()) {
    const uint32_t offset = (p[pos] << 16) | (p[pos + 1] << 8) | p[pos + 2];
    pos += 3;
    if (offset == kMarker) break;
    const uint32_t size = (p[pos] << 8) | p[pos + 1];
    pos += 2;
    if (size) {
      out.push_back({offset, size, false});
      pos += size;
    } else {
      out.push_back({offset, uint32_t((p[pos] << 8) | p[pos + 1]), true});
      pos += 3;
    }
  }
  if (truncation) *truncation = p.size() == pos + 3;
  return out;
}

// A straightforward patch of the same pair: one plain record per changed run
// (split at 65,535 bytes, started a byte early at the marker's offset).
size_t PlainPatchSize(const Bytes& a, const Bytes& b) {
  size_t size = 5 + 3 + (b.size() < a.size() ? 3 : 0);
  auto changed = [&](size_t i) {
    return b[i] != (i < a.size() ? a[i] : 0) || (i + 1 == b.size() && b.size() > a.size());
  };
  for (size_t i = 0; i < b.size();) {
    if (!changed(i)) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < b.size() && changed(j)) ++j;
    for (size_t at = i; at < j;) {
      size_t start = at == kMarker ? at - 1 : at;
      const size_t len = std::min<size_t>(0xFFFF, j - start);
      size += 5 + len;
      at = start + len;
    }
    i = j;
  }
  return size;
}

void ExpectRoundTrip(const Bytes& a, const Bytes& b) {
  const auto made = MakeIpsPatch(a, b);
  ASSERT_TRUE(made.ok) << made.detail;
  bool truncation = false;
  for (const Record& r : Records(made.patch, &truncation)) {
    EXPECT_NE(r.offset, kMarker);
    EXPECT_GT(r.size, 0u);
  }
  EXPECT_EQ(truncation, b.size() < a.size());
  EXPECT_LE(made.patch.size(), PlainPatchSize(a, b));
  Bytes patched = a;
  ASSERT_TRUE(ApplyIpsPatchBytes(patched, made.patch).ok());
  if (b.size() >= a.size()) {
    EXPECT_TRUE(patched == b) << "sizes " << patched.size() << " " << b.size();
  } else {
    // Our patcher keeps the tail; the length after the marker is for other patchers.
    const size_t n = made.patch.size();
    EXPECT_EQ((made.patch[n - 3] << 16) | (made.patch[n - 2] << 8) | made.patch[n - 1],
              static_cast<int>(b.size()));
    patched.resize(b.size());
    EXPECT_TRUE(patched == b);
  }
}

Bytes Random(std::mt19937& rng, size_t n) {
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

// Mutates a copy: scattered bytes, short and long runs of one value, random spans.
Bytes Mutate(std::mt19937& rng, Bytes b, size_t edits) {
  for (size_t e = 0; e < edits && !b.empty(); ++e) {
    const size_t at = rng() % b.size();
    const size_t len =
        std::min<size_t>(b.size() - at, std::vector<size_t>{1, 3, 9, 20, 70000}[rng() % 5]);
    const uint8_t v = static_cast<uint8_t>(rng());
    const bool run = rng() % 2;
    for (size_t i = at; i < at + len; ++i) b[i] = run ? v : static_cast<uint8_t>(rng());
  }
  return b;
}

TEST(IpsMake, RoundTripsRandomPairsOfEqualAndGrowingSize) {
  std::mt19937 rng(66);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const size_t n = rng() % 3000;
    const Bytes a = rng() % 4 ? Random(rng, n) : Bytes(n, 0);
    Bytes b = Mutate(rng, a, rng() % 12);
    if (round % 3 == 1) {
      Bytes extra = rng() % 2 ? Random(rng, rng() % 500) : Bytes(rng() % 500, 0);
      b.insert(b.end(), extra.begin(), extra.end());
    }
    if (round % 7 == 2 && !b.empty()) b.resize(rng() % b.size());
    ExpectRoundTrip(a, b);
  }
}

TEST(IpsMake, HandlesTheMarkerOffsetAndLongRuns) {
  std::mt19937 rng(7);
  const Bytes a = Random(rng, 0x480000);
  struct Edit {
    const char* name;
    size_t at;
    size_t len;
    int fill;  // -1: random bytes
  };
  const Edit edits[] = {
      {"byte at the marker", kMarker, 1, -1},
      {"span from the marker", kMarker, 40, -1},
      {"run from the marker", kMarker, 300, 0x00},
      {"run across the marker", kMarker - 10, 300, 0xAA},
      {"span ending at the marker", kMarker - 30, 30, -1},
      {"chunk boundary on the marker", kMarker - 0xFFFF, 0x20000, -1},
      {"run with boundary on the marker", kMarker - 0xFFFF, 0x30000, 0x5A},
      {"long run", 0x100000, 300000, 0xFF},
      {"long span", 0x200000, 200000, -1},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    Bytes b = a;
    for (size_t i = e.at; i < e.at + e.len; ++i) {
      b[i] =
          e.fill < 0 ? static_cast<uint8_t>(b[i] + 1 + rng() % 255) : static_cast<uint8_t>(e.fill);
    }
    ExpectRoundTrip(a, b);
  }
  // Growth whose last bytes are zeros, ending right after the marker.
  Bytes grown(kMarker + 1, 0);
  std::copy(a.begin(), a.begin() + 0x1000, grown.begin());
  ExpectRoundTrip(Bytes(a.begin(), a.begin() + 0x1000), grown);
}

TEST(IpsMake, UsesRunRecordsForLongRuns) {
  const Bytes a(200000, 1);
  const Bytes b(200000, 2);
  const auto made = MakeIpsPatch(a, b);
  ASSERT_TRUE(made.ok);
  const auto records = Records(made.patch);
  ASSERT_EQ(records.size(), 4u);  // 3 x 65,535 + 3,395
  for (const Record& r : records) EXPECT_TRUE(r.run);
  EXPECT_EQ(made.patch.size(), 5u + 4 * 8 + 3);
}

TEST(IpsMake, SmallCases) {
  EXPECT_EQ(MakeIpsPatch(Bytes{1, 2}, Bytes{1, 2}).patch,
            (Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}));
  EXPECT_EQ(MakeIpsPatch(Bytes{1, 2}, Bytes{1, 3}).patch,
            (Bytes{'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 1, 3, 'E', 'O', 'F'}));
  // Growth by zeros still writes the last byte, so the file reaches its size.
  EXPECT_EQ(MakeIpsPatch(Bytes{1}, Bytes{1, 0, 0}).patch,
            (Bytes{'P', 'A', 'T', 'C', 'H', 0, 0, 2, 0, 1, 0, 'E', 'O', 'F'}));
  EXPECT_EQ(MakeIpsPatch(Bytes{1, 2, 3}, Bytes{1}).patch,
            (Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F', 0, 0, 1}));
}

// A length follows the marker exactly when the modified file is the shorter,
// and it is the modified file's size; one byte shorter counts.
TEST(IpsMake, TruncationLengthFollowsTheMarkerExactlyWhenShorter) {
  std::mt19937 rng(10);
  const Bytes a = Random(rng, 0x010203);
  for (const int delta : {-1, -2, 0, 1}) {
    SCOPED_TRACE(delta);
    Bytes b(a.begin(), a.begin() + std::min<size_t>(a.size(), a.size() + delta));
    b.resize(a.size() + delta, 0x77);
    b[0x100] ^= 0xFF;
    const Bytes patch = MakeIpsPatch(a, b).patch;
    // The records end where the marker starts.
    size_t records = 5;
    for (const Record& r : Records(patch)) records += r.run ? 8 : 5 + r.size;
    ASSERT_GE(patch.size(), records + 3);
    EXPECT_EQ(Bytes(patch.begin() + records, patch.begin() + records + 3), (Bytes{'E', 'O', 'F'}));
    const size_t n = b.size();
    const Bytes length{uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    EXPECT_EQ(Bytes(patch.begin() + records + 3, patch.end()), delta < 0 ? length : Bytes{});
  }
}

TEST(IpsMake, RefusesFilesBeyondSixteenMebibytes) {
  const Bytes big(kIpsMaxSourceSize + 1, 0);
  const Bytes limit(kIpsMaxSourceSize, 0);
  EXPECT_FALSE(MakeIpsPatch(Bytes{}, big).ok);
  EXPECT_FALSE(MakeIpsPatch(big, Bytes{}).ok);
  Bytes b = limit;
  b.back() = 1;
  ExpectRoundTrip(limit, b);
}

}  // namespace
