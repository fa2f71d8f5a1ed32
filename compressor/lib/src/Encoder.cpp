#include "varnel/compressor/Encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "varnel/common/BlockCodec.h"

using namespace varnel::common;

namespace varnel::comp {

namespace {

// 32,768 chains for the largest block: measured as quick a search as twice as
// many (random data) or quicker (text, the smaller tables stay in cache), in half
// the memory, which a one-shot `varnel2 encode` pays for in page faults.
constexpr int kMaxHashBits = 15;
constexpr int kMinHashBits = 6;
// A word for the hash and three for the longest match, read past the data.
constexpr size_t kWordPadding = 24;

inline uint32_t Hash3(const uint8_t* p, int bits) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return ((v & 0xFFFFFFu) * 2654435761u) >> (32 - bits);
}

// The bytes a and b share from their start, at most maxLen (<= 18): a word at a
// time, which the zero bytes past the data allow.
inline int32_t MatchLength(const uint8_t* a, const uint8_t* b, int32_t maxLen) {
  for (int32_t k = 0; k < maxLen; k += 8) {
    uint64_t u;
    uint64_t v;
    std::memcpy(&u, a + k, 8);
    std::memcpy(&v, b + k, 8);
    if (u != v) return std::min(maxLen, k + std::countr_zero(u ^ v) / 8);
  }
  return maxLen;
}

// Small data (a 32-byte glyph record) get a small table: clearing a large one
// would cost more than the whole search.
int HashBitsFor(size_t size) {
  int bits = kMinHashBits;
  while (bits < kMaxHashBits && (size_t{1} << bits) < 2 * size) ++bits;
  return bits;
}

// The items of the stream for the data in buf[1..d] (buf[0] is the zero byte):
// `find(cur, maxLen, bestPos)` gives the length of the match at cur (of at most
// maxLen bytes) and its position, or -1 to give up. Returns false when it gave up.
template <typename Find>
bool BuildStream(const uint8_t* buf, int32_t d, std::vector<uint8_t>& stream, Find&& find) {
  // Worst case: every byte a literal, one flag byte for each eight. Every
  // byte kept is written below. (assign, not resize: GCC 12, inlining a
  // resize of the cleared vector into a caller with a known size, warns of
  // an overflow that cannot happen.)
  stream.assign(size_t(d) + size_t(d) / 8 + 2, 0);
  uint8_t* out = stream.data();
  size_t flagPos = 0;
  size_t w = 1;
  int32_t cur = 1;
  while (cur <= d) {
    uint32_t flags = 0;
    int slots = 8;
    while (slots > 0) {
      --slots;
      int32_t best = 0;
      int32_t bestPos = 0;
      const int32_t maxLen = std::min<int32_t>(kLzssMaxMatch, d - cur + 1);
      if (maxLen >= static_cast<int32_t>(kLzssMinMatch)) {
        best = find(cur, maxLen, bestPos);
        if (best < 0) return false;
      }
      if (best < static_cast<int32_t>(kLzssMinMatch)) {
        out[w++] = buf[cur];
        ++cur;
        flags = (flags >> 1) | 0x80;
      } else {
        const uint32_t v = static_cast<uint32_t>(bestPos - 19) & (kLzssWindowSize - 1);
        out[w++] = static_cast<uint8_t>(v & 0xFF);
        out[w++] = static_cast<uint8_t>(((v >> 8) << 4) | static_cast<uint32_t>(best - 3));
        cur += best;
        flags >>= 1;
      }
      if (cur > d) {
        flags >>= slots;
        break;
      }
    }
    out[flagPos] = static_cast<uint8_t>(flags);
    flagPos = w;
    ++w;
  }
  stream.resize(flagPos);
  return true;
}

}  // namespace

bool LzssEncoder::Compress(std::span<const uint8_t> data, std::vector<uint8_t>& stream) {
  stream.clear();
  if (data.size() > kMaxBlockData) return false;
  const int32_t d = static_cast<int32_t>(data.size());
  // Zero bytes past the data let hashes and comparisons read whole words.
  buf_.resize(data.size() + 1 + kWordPadding);
  buf_[0] = 0;
  if (!data.empty()) std::memcpy(buf_.data() + 1, data.data(), data.size());
  std::memset(buf_.data() + 1 + data.size(), 0, kWordPadding);
  if (search_ != LzssSearch::Sorted && CompressThroughChains(d, stream)) return true;
  CompressThroughSortedWindow(d, stream);
  return true;
}

bool LzssEncoder::CompressThroughChains(int32_t d, std::vector<uint8_t>& stream) {
  // Entries are position + 1 (0: none); positions stay below 65,535. Each chain
  // runs from the newest position to older ones, so the first one out of reach
  // ends the walk, and a stale entry costs nothing.
  const int hashBits = HashBitsFor(size_t(d));
  head_.assign(size_t{1} << hashBits, 0);
  older_.resize(size_t(d) + 1);
  const uint8_t* buf = buf_.data();
  // Plain pointers: the stream's byte stores may alias anything, which would
  // reload the vectors' data at every step.
  uint16_t* const head = head_.data();
  uint16_t* const older = older_.data();
  // Chains grow long where few byte patterns recur (two-valued data): past a
  // few candidates a position on average, the sorted window is quicker, and it
  // bounds the work on any input.
  const bool giveUp = search_ == LzssSearch::Auto;
  int64_t visits = 0;

  int32_t inserted = 0;  // positions below this are in the hash chains
  auto insert = [&](int32_t p, uint32_t h) {
    older[size_t(p)] = head[h];
    head[h] = static_cast<uint16_t>(p + 1);
  };
  return BuildStream(buf, d, stream, [&](int32_t cur, int32_t maxLen, int32_t& bestPos) {
    // A position takes part in the chains when three bytes start there, as
    // every position looked up here does.
    for (; inserted < cur; ++inserted) {
      if (inserted + 2 <= d) insert(inserted, Hash3(buf + inserted, hashBits));
    }
    int32_t best = 0;
    const int32_t low = std::max(0, cur - static_cast<int32_t>(kLzssWindowSize));
    const uint32_t h = Hash3(buf + cur, hashBits);
    const uint8_t* target = buf + cur;
    // Newest first, so an equal length moves the match to the lower position.
    // Most candidates differ within a word: that case runs without branches,
    // which text, whose chains hold many near misses, would mispredict.
    uint64_t first;
    std::memcpy(&first, target, 8);
    int32_t pos = 0;
    for (int32_t e = head[h]; e > low; e = older[size_t(e - 1)]) {
      ++visits;
      const uint8_t* cand = buf + (e - 1);
      uint64_t word;
      std::memcpy(&word, cand, 8);
      const uint64_t differ = word ^ first;
      int32_t k = differ != 0 ? std::countr_zero(differ) / 8 : MatchLength(cand, target, maxLen);
      k = std::min(k, maxLen);
      const bool longer = k >= best;
      best = longer ? k : best;
      pos = longer ? e - 1 : pos;
    }
    bestPos = pos;
    insert(cur, h);
    inserted = cur + 1;
    if (giveUp && visits > kChainVisitsPerPosition * int64_t{cur} + kChainVisitsSlack) return -1;
    return best;
  });
}

void LzssEncoder::CompressThroughSortedWindow(int32_t d, std::vector<uint8_t>& stream) {
  sorted_.Prepare(buf_.data(), d + 1);
  BuildStream(buf_.data(), d, stream, [&](int32_t cur, int32_t maxLen, int32_t& bestPos) {
    return sorted_.Find(cur, maxLen, bestPos);
  });
}

std::vector<uint8_t> CompressLzss(std::span<const uint8_t> data) {
  LzssEncoder encoder;
  std::vector<uint8_t> stream;
  encoder.Compress(data, stream);
  return stream;
}

std::string_view EncodeStatusText(EncodeStatus status) {
  switch (status) {
    case EncodeStatus::Done:
      return "done";
    case EncodeStatus::TooLarge:
      return "the new block does not fit into the old block's space";
    case EncodeStatus::DataTooLarge:
      return "the data hold more than 65,535 bytes";
    case EncodeStatus::StreamTooLarge:
      return "the compressed stream would be longer than 65,535 bytes";
    case EncodeStatus::OutsideImage:
      return "the block's place lies outside the ROM image";
    case EncodeStatus::UnsupportedType:
      return "only blocks of type 3 can be compressed";
  }
  return "unknown";
}

EncodeOutcome EncodeBlock(std::span<uint8_t> image, uint32_t start, uint32_t end,
                          std::span<const uint8_t> data, uint8_t type, LzssEncoder& encoder) {
  EncodeOutcome outcome;
  if (type != kBlockLzss) {
    outcome.status = EncodeStatus::UnsupportedType;
    return outcome;
  }
  if (data.size() > kMaxBlockData) {
    outcome.status = EncodeStatus::DataTooLarge;
    return outcome;
  }
  if (end > image.size() || uint64_t{start} + kBlockHeaderSize > end) {
    outcome.status = EncodeStatus::OutsideImage;
    return outcome;
  }
  std::vector<uint8_t> stream;
  encoder.Compress(data, stream);
  outcome.streamLength = static_cast<uint32_t>(stream.size());
  if (stream.size() > kMaxStreamLength) {
    outcome.status = EncodeStatus::StreamTooLarge;
    return outcome;
  }
  const int64_t needed = int64_t{start} + kBlockHeaderSize + static_cast<int64_t>(stream.size());
  if (needed > int64_t{end}) {
    outcome.status = EncodeStatus::TooLarge;
    outcome.excess = needed - int64_t{end};
    return outcome;
  }
  uint8_t* block = image.data() + start;
  const uint32_t size = static_cast<uint32_t>(data.size());
  block[0] = type;
  block[1] = static_cast<uint8_t>(size);
  block[2] = static_cast<uint8_t>(size >> 8);
  block[3] = static_cast<uint8_t>(size >> 16);
  block[4] = static_cast<uint8_t>(size >> 24);
  if (!stream.empty()) std::memcpy(block + kBlockHeaderSize, stream.data(), stream.size());
  return outcome;
}

std::vector<uint8_t> MakeCompressedBlock(std::span<const uint8_t> data, uint8_t type,
                                         EncodeStatus* status) {
  auto fail = [&](EncodeStatus s) {
    if (status) *status = s;
    return std::vector<uint8_t>();
  };
  if (type != kBlockLzss && type != kBlockStored) return fail(EncodeStatus::UnsupportedType);
  if (data.size() > kMaxBlockData) return fail(EncodeStatus::DataTooLarge);
  std::vector<uint8_t> stream =
      type == kBlockLzss ? CompressLzss(data) : std::vector<uint8_t>(data.begin(), data.end());
  if (stream.size() > kMaxStreamLength) return fail(EncodeStatus::StreamTooLarge);
  std::vector<uint8_t> block(kBlockHeaderSize + stream.size());
  const uint32_t size = static_cast<uint32_t>(data.size());
  block[0] = type;
  for (int i = 0; i < 4; ++i) block[1 + i] = static_cast<uint8_t>(size >> (8 * i));
  std::copy(stream.begin(), stream.end(), block.begin() + kBlockHeaderSize);
  if (status) *status = EncodeStatus::Done;
  return block;
}

}  // namespace varnel::comp
