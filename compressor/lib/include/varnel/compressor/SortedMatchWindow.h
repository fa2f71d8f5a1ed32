#pragma once

#include <cstdint>
#include <vector>

namespace varnel::comp {

// The compressor's match search in O(log n) a position on any input: every
// position is ranked once by the 18 bytes that start there, and a tree over the
// ranks holds the positions of the window. The longest match lies beside the
// searched position in that order; the lowest position among the matches that
// long is the least one in the run of ranks sharing those bytes.
class SortedMatchWindow {
 public:
  // Ranks the positions 0 to n - 1 of buf (whose bytes stop at n) and empties the window.
  void Prepare(const uint8_t* buf, int32_t n);

  // The longest match (at most maxLen bytes, maxLen no more than the bytes left
  // at cur) among the 4096 positions before cur, with the lowest such position
  // in bestPos. Calls come with ascending cur.
  int32_t Find(int32_t cur, int32_t maxLen, int32_t& bestPos);

 private:
  void Put(int32_t rank, int32_t position);
  void TakeOut(int32_t rank);
  int32_t LeastIn(int32_t first, int32_t last) const;  // ranks first..last
  int32_t PresentBelow(int32_t rank) const;            // nearest rank with a position, or -1
  int32_t PresentAbove(int32_t rank) const;
  int32_t Common(int32_t a, int32_t b, int32_t most) const;

  int32_t n_ = 0;
  std::vector<uint8_t> bytes_;    // the positions' bytes, then zeros
  std::vector<uint16_t> digits_;  // byte + 1 at each position, 0 past the end
  std::vector<int32_t> order_;    // positions by rank
  std::vector<int32_t> rank_;     // rank by position
  std::vector<int32_t> spare_;
  // common_[k * n + i]: the fewest bytes the ranks i - 1 .. i + 2^k - 1 all share
  // with their neighbour (k = 0: ranks i - 1 and i).
  std::vector<uint8_t> common_;
  int levels_ = 0;
  int32_t leaves_ = 1;
  std::vector<int32_t> tree_;  // least position in each run of ranks; leaves from leaves_
  int32_t inserted_ = 0;       // positions below this have been put in
  int32_t expired_ = 0;        // positions below this have been taken out
};

}  // namespace varnel::comp
