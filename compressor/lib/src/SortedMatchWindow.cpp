#include "varnel/compressor/SortedMatchWindow.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "varnel/common/BlockCodec.h"

using namespace varnel::common;

namespace varnel::comp {

namespace {

constexpr int32_t kAbsent = std::numeric_limits<int32_t>::max();
constexpr size_t kKeyLength = kLzssMaxMatch;
constexpr size_t kPadding = 24;  // a word past the longest key

}  // namespace

void SortedMatchWindow::Prepare(const uint8_t* buf, int32_t n) {
  n_ = n;
  const auto size = static_cast<size_t>(n);
  // The bytes with room after them, so that keys and comparisons read whole
  // words without a test for the end.
  bytes_.assign(size + kPadding, 0);
  std::copy(buf, buf + n, bytes_.begin());
  digits_.assign(size + kKeyLength, 0);  // byte + 1; 0 past the end
  for (size_t p = 0; p < size; ++p) digits_[p] = static_cast<uint16_t>(buf[p] + 1);

  // Radix sort on the 18 bytes from the last to the first; a key that runs past
  // the end sorts before every byte, as a shorter text sorts before a longer one.
  // The count of each digit at offset k is the one at k + 1 with one digit
  // left out and one taken in.
  order_.resize(size);
  spare_.resize(size);
  for (int32_t p = 0; p < n; ++p) order_[static_cast<size_t>(p)] = p;
  std::array<int32_t, 257> count{};
  for (size_t p = kKeyLength - 1; p < size + kKeyLength - 1; ++p) ++count[digits_[p]];
  std::array<int32_t, 257> start{};
  for (size_t k = kKeyLength; k-- > 0;) {
    if (k + 1 < kKeyLength) {
      --count[digits_[k + size]];
      ++count[digits_[k]];
    }
    int32_t sum = 0;
    for (size_t b = 0; b < start.size(); ++b) {
      start[b] = sum;
      sum += count[b];
    }
    const uint16_t* digit = digits_.data() + k;
    for (int32_t p : order_) spare_[static_cast<size_t>(start[digit[p]]++)] = p;
    order_.swap(spare_);
  }
  rank_.resize(size);
  for (int32_t r = 0; r < n; ++r) rank_[static_cast<size_t>(order_[static_cast<size_t>(r)])] = r;

  // The bytes neighbours share, and the least over runs of 2^k of them.
  levels_ = 1;
  while ((int64_t{1} << levels_) <= n) ++levels_;
  common_.assign(static_cast<size_t>(levels_) * size, 0);
  for (int32_t r = 1; r < n; ++r) {
    common_[static_cast<size_t>(r)] = static_cast<uint8_t>(
        Common(order_[static_cast<size_t>(r - 1)], order_[static_cast<size_t>(r)],
               static_cast<int32_t>(kKeyLength)));
  }
  for (int k = 1; k < levels_; ++k) {
    const uint8_t* below = common_.data() + static_cast<size_t>(k - 1) * size;
    uint8_t* level = common_.data() + static_cast<size_t>(k) * size;
    const int32_t half = int32_t{1} << (k - 1);
    for (int32_t i = 0; i + 2 * half <= n; ++i) level[i] = std::min(below[i], below[i + half]);
  }

  leaves_ = 1;
  while (leaves_ < n) leaves_ *= 2;
  tree_.assign(2 * static_cast<size_t>(leaves_), kAbsent);
  inserted_ = 0;
  expired_ = 0;
}

int32_t SortedMatchWindow::Common(int32_t a, int32_t b, int32_t most) const {
  const int32_t limit = std::min({most, n_ - a, n_ - b});
  const uint8_t* x = bytes_.data() + a;
  const uint8_t* y = bytes_.data() + b;
  for (int32_t k = 0; k < limit; k += 8) {
    uint64_t u;
    uint64_t v;
    std::memcpy(&u, x + k, 8);
    std::memcpy(&v, y + k, 8);
    if (u != v) return std::min(limit, k + std::countr_zero(u ^ v) / 8);
  }
  return limit;
}

void SortedMatchWindow::Put(int32_t rank, int32_t position) {
  // A position put in is newer than every other: the least above it changes
  // only up to the first run that already holds one.
  size_t i = static_cast<size_t>(rank + leaves_);
  tree_[i] = position;
  for (i >>= 1; i > 0 && tree_[i] == kAbsent; i >>= 1) tree_[i] = position;
}

void SortedMatchWindow::TakeOut(int32_t rank) {
  size_t i = static_cast<size_t>(rank + leaves_);
  tree_[i] = kAbsent;
  for (i >>= 1; i > 0; i >>= 1) tree_[i] = std::min(tree_[2 * i], tree_[2 * i + 1]);
}

int32_t SortedMatchWindow::LeastIn(int32_t first, int32_t last) const {
  int32_t least = kAbsent;
  for (size_t a = static_cast<size_t>(first + leaves_), b = static_cast<size_t>(last + leaves_) + 1;
       a < b; a >>= 1, b >>= 1) {
    if (a & 1) least = std::min(least, tree_[a++]);
    if (b & 1) least = std::min(least, tree_[--b]);
  }
  return least;
}

int32_t SortedMatchWindow::PresentBelow(int32_t rank) const {
  if (rank <= 0) return -1;
  size_t i = static_cast<size_t>(rank - 1 + leaves_);
  // Step to the run just left of the one looked at, a level up where it can.
  while (tree_[i] == kAbsent) {
    if ((i & (i - 1)) == 0) return -1;  // the leftmost run of its level
    i = (i & 1) ? i - 1 : (i >> 1) - 1;
  }
  while (i < static_cast<size_t>(leaves_)) i = tree_[2 * i + 1] != kAbsent ? 2 * i + 1 : 2 * i;
  return static_cast<int32_t>(i) - leaves_;
}

int32_t SortedMatchWindow::PresentAbove(int32_t rank) const {
  if (rank + 1 >= n_) return -1;
  size_t i = static_cast<size_t>(rank + 1 + leaves_);
  while (tree_[i] == kAbsent) {
    if ((i & (i + 1)) == 0) return -1;  // the rightmost run of its level
    i = (i & 1) ? (i >> 1) + 1 : i + 1;
  }
  while (i < static_cast<size_t>(leaves_)) i = tree_[2 * i] != kAbsent ? 2 * i : 2 * i + 1;
  return static_cast<int32_t>(i) - leaves_;
}

int32_t SortedMatchWindow::Find(int32_t cur, int32_t maxLen, int32_t& bestPos) {
  for (; inserted_ < cur; ++inserted_) Put(rank_[static_cast<size_t>(inserted_)], inserted_);
  const int32_t low = std::max(0, cur - static_cast<int32_t>(kLzssWindowSize));
  for (; expired_ < low; ++expired_) TakeOut(rank_[static_cast<size_t>(expired_)]);

  // The longest match is with the nearest position of the window on either side.
  const int32_t r = rank_[static_cast<size_t>(cur)];
  int32_t best = 0;
  for (const int32_t other : {PresentBelow(r), PresentAbove(r)}) {
    if (other >= 0) best = std::max(best, Common(order_[static_cast<size_t>(other)], cur, maxLen));
  }
  if (best < static_cast<int32_t>(kLzssMinMatch)) return best;

  // The run of ranks sharing `best` bytes with cur: steps of doubling length
  // while they stay in it, then of halving length up to its ends, so that a
  // short run costs a few steps.
  const auto size = static_cast<size_t>(n_);
  const auto shared = [&](int k, int32_t i) {
    return common_[static_cast<size_t>(k) * size + static_cast<size_t>(i)] >= best;
  };
  int32_t first = r;
  int k = 0;
  for (; k < levels_ && first - (int32_t{1} << k) >= 0 && shared(k, first - (int32_t{1} << k) + 1);
       ++k) {
    first -= int32_t{1} << k;
  }
  for (; k-- > 0;) {
    if (first - (int32_t{1} << k) >= 0 && shared(k, first - (int32_t{1} << k) + 1)) {
      first -= int32_t{1} << k;
    }
  }
  int32_t last = r;
  k = 0;
  for (; k < levels_ && last + (int32_t{1} << k) <= n_ - 1 && shared(k, last + 1); ++k) {
    last += int32_t{1} << k;
  }
  for (; k-- > 0;) {
    if (last + (int32_t{1} << k) <= n_ - 1 && shared(k, last + 1)) last += int32_t{1} << k;
  }
  bestPos = LeastIn(first, last);
  return best;
}

}  // namespace varnel::comp
