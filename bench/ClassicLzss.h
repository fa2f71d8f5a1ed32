#pragma once

// The classic binary-tree LZSS coder, the baseline our encoder is measured
// against: a 4096-byte ring buffer that starts filled with blanks, matches of 3
// to 18 bytes, and one binary search tree per leading byte over every position
// of the ring, keyed by the 18 bytes that start there. Its stream uses the same
// flag bytes and 12-bit position / 4-bit length pairs as ours, but counts
// positions in the ring rather than back from the data, so its output differs.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace varnel::bench {

class ClassicLzss {
 public:
  static constexpr int kRing = 4096;
  static constexpr int kMaxMatch = 18;
  static constexpr int kMinMatch = 3;

  void Compress(std::span<const uint8_t> data, std::vector<uint8_t>& out);

 private:
  static constexpr int kNone = kRing;  // no node

  void ResetTrees();
  void Insert(int r);  // sets matchLength_ and matchPosition_
  void Remove(int p);

  // The ring, with its first kMaxMatch - 1 bytes repeated after its end so that
  // a key can be read without wrapping.
  std::array<uint8_t, kRing + kMaxMatch - 1> ring_{};
  std::array<int, kRing + 1> left_{};
  std::array<int, kRing + 257> right_{};  // right_[kRing + 1 + c] is the root of byte c
  std::array<int, kRing + 1> parent_{};
  int matchLength_ = 0;
  int matchPosition_ = 0;
};

// Its decoder, so that the benchmark can check the baseline really codes.
std::vector<uint8_t> ClassicLzssExpand(std::span<const uint8_t> stream);

}  // namespace varnel::bench
