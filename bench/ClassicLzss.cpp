#include "ClassicLzss.h"

#include <algorithm>

namespace varnel::bench {

void ClassicLzss::ResetTrees() {
  for (int c = 0; c < 256; ++c) right_[kRing + 1 + c] = kNone;
  std::fill(parent_.begin(), parent_.end(), kNone);
}

// Walks the tree of the key's first byte towards the key, keeping the longest
// match met on the way. A key equal to a node's over all 18 bytes takes that
// node's place: the newer position is nearer, so it serves every later match
// the older one could.
void ClassicLzss::Insert(int r) {
  const uint8_t* key = ring_.data() + r;
  int p = kRing + 1 + key[0];
  int order = 1;
  left_[r] = right_[r] = kNone;
  matchLength_ = 0;
  for (;;) {
    if (order >= 0) {
      if (right_[p] == kNone) {
        right_[p] = r;
        parent_[r] = p;
        return;
      }
      p = right_[p];
    } else {
      if (left_[p] == kNone) {
        left_[p] = r;
        parent_[r] = p;
        return;
      }
      p = left_[p];
    }
    int i = 1;
    for (; i < kMaxMatch; ++i) {
      order = key[i] - ring_[p + i];
      if (order != 0) break;
    }
    if (i > matchLength_) {
      matchPosition_ = p;
      matchLength_ = i;
      if (i >= kMaxMatch) break;
    }
  }
  parent_[r] = parent_[p];
  left_[r] = left_[p];
  right_[r] = right_[p];
  parent_[left_[p]] = r;
  parent_[right_[p]] = r;
  if (right_[parent_[p]] == p) {
    right_[parent_[p]] = r;
  } else {
    left_[parent_[p]] = r;
  }
  parent_[p] = kNone;
}

// Unlinks a node; one with two children is replaced by the largest node of its
// left subtree.
void ClassicLzss::Remove(int p) {
  if (parent_[p] == kNone) return;
  int q;
  if (right_[p] == kNone) {
    q = left_[p];
  } else if (left_[p] == kNone) {
    q = right_[p];
  } else {
    q = left_[p];
    if (right_[q] != kNone) {
      while (right_[q] != kNone) q = right_[q];
      right_[parent_[q]] = left_[q];
      parent_[left_[q]] = parent_[q];
      left_[q] = left_[p];
      parent_[left_[p]] = q;
    }
    right_[q] = right_[p];
    parent_[right_[p]] = q;
  }
  parent_[q] = parent_[p];
  // A root slot has only a right child, so a left link means a real node.
  if (right_[parent_[p]] == p) {
    right_[parent_[p]] = q;
  } else {
    left_[parent_[p]] = q;
  }
  parent_[p] = kNone;
}

void ClassicLzss::Compress(std::span<const uint8_t> data, std::vector<uint8_t>& out) {
  out.clear();
  out.reserve(data.size() + data.size() / 8 + 2);
  ResetTrees();
  ring_.fill(' ');
  constexpr int kMask = kRing - 1;
  int s = 0;
  int r = kRing - kMaxMatch;
  size_t in = 0;
  int ahead = 0;  // bytes from r on not coded yet
  while (ahead < kMaxMatch && in < data.size()) ring_[r + ahead++] = data[in++];
  if (ahead == 0) return;
  // The blanks before the first byte take part in matches.
  for (int i = 1; i <= kMaxMatch; ++i) Insert(r - i);
  Insert(r);

  uint8_t group[1 + 8 * 2];
  group[0] = 0;
  int used = 1;
  unsigned bit = 1;
  do {
    matchLength_ = std::min(matchLength_, ahead);
    if (matchLength_ < kMinMatch) {
      matchLength_ = 1;
      group[0] = static_cast<uint8_t>(group[0] | bit);
      group[used++] = ring_[r];
    } else {
      group[used++] = static_cast<uint8_t>(matchPosition_ & 0xFF);
      group[used++] =
          static_cast<uint8_t>(((matchPosition_ >> 4) & 0xF0) | (matchLength_ - kMinMatch));
    }
    bit <<= 1;
    if (bit == 0x100) {
      out.insert(out.end(), group, group + used);
      group[0] = 0;
      used = 1;
      bit = 1;
    }
    const int coded = matchLength_;
    int i = 0;
    for (; i < coded && in < data.size(); ++i) {
      Remove(s);
      const uint8_t c = data[in++];
      ring_[s] = c;
      if (s < kMaxMatch - 1) ring_[s + kRing] = c;
      s = (s + 1) & kMask;
      r = (r + 1) & kMask;
      Insert(r);
    }
    for (; i < coded; ++i) {
      Remove(s);
      s = (s + 1) & kMask;
      r = (r + 1) & kMask;
      if (--ahead > 0) Insert(r);
    }
  } while (ahead > 0);
  if (used > 1) out.insert(out.end(), group, group + used);
}

std::vector<uint8_t> ClassicLzssExpand(std::span<const uint8_t> stream) {
  constexpr int kRing = ClassicLzss::kRing;
  constexpr int kMask = kRing - 1;
  std::vector<uint8_t> ring(kRing, ' ');
  std::vector<uint8_t> out;
  int r = kRing - ClassicLzss::kMaxMatch;
  size_t at = 0;
  while (at < stream.size()) {
    const unsigned flags = stream[at++];
    for (int k = 0; k < 8 && at < stream.size(); ++k) {
      if (flags & (1u << k)) {
        const uint8_t c = stream[at++];
        out.push_back(c);
        ring[r] = c;
        r = (r + 1) & kMask;
      } else {
        if (at + 1 >= stream.size()) return out;
        const int position = stream[at] | ((stream[at + 1] & 0xF0) << 4);
        const int length = (stream[at + 1] & 0x0F) + ClassicLzss::kMinMatch;
        at += 2;
        for (int j = 0; j < length; ++j) {
          const uint8_t c = ring[(position + j) & kMask];
          out.push_back(c);
          ring[r] = c;
          r = (r + 1) & kMask;
        }
      }
    }
  }
  return out;
}

}  // namespace varnel::bench
