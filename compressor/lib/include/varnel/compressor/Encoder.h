#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "varnel/compressor/SortedMatchWindow.h"

namespace varnel::comp {

// Largest data a block may hold (the data area, with a 16-bit length) and the
// largest stream the 16-bit stream length can carry.
inline constexpr size_t kMaxBlockData = 65535;
inline constexpr size_t kMaxStreamLength = 65535;

// How the compressor finds its matches; both pick the same match.
enum class LzssSearch : uint8_t {
  Auto,    // hash chains, the sorted window once the chains grow long
  Chains,  // hash chains only (their cost grows with the candidates that share three bytes)
  Sorted,  // the sorted window only
};

// The compressor's match search: the longest match of at most 18 bytes among the
// 4096 most recent positions (the virtual zero byte before the data taking part),
// ties to the lowest position. Hash chains visit the candidates that share the
// first three's hash, newest first, an equal length moving the match to the
// older position, which picks the match the plain scan picks;
// where they hold many candidates (few byte patterns recur) the sorted window
// finds the same match in O(log n) a position.
class LzssEncoder {
 public:
  explicit LzssEncoder(LzssSearch search = LzssSearch::Auto) : search_(search) {}

  // Compresses the data into `stream` (replacing its contents). False when the
  // data hold more than kMaxBlockData bytes; the stream may then be anything.
  bool Compress(std::span<const uint8_t> data, std::vector<uint8_t>& stream);

 private:
  // Give up on the chains when they have cost more candidates than this.
  static constexpr int64_t kChainVisitsPerPosition = 4;
  static constexpr int64_t kChainVisitsSlack = 4096;

  bool CompressThroughChains(int32_t d, std::vector<uint8_t>& stream);
  void CompressThroughSortedWindow(int32_t d, std::vector<uint8_t>& stream);

  LzssSearch search_;
  std::vector<uint8_t> buf_;     // position 0 is the zero byte, then the data
  std::vector<uint16_t> head_;   // per hash: newest position + 1, or 0
  std::vector<uint16_t> older_;  // per position: next older position + 1 of its hash, or 0
  SortedMatchWindow sorted_;
};

// Convenience: the stream for the data with a fresh encoder.
std::vector<uint8_t> CompressLzss(std::span<const uint8_t> data);

enum class EncodeStatus : uint8_t {
  Done,
  TooLarge,         // the new block needs more than E - S bytes; excess tells how many more
  DataTooLarge,     // more than 65,535 bytes of data
  StreamTooLarge,   // the stream would be longer than its 16-bit length can say
  OutsideImage,     // S or E lies outside the image, or E is before S + 5
  UnsupportedType,  // a type other than 3 (the only one the compressor writes)
};

struct EncodeOutcome {
  EncodeStatus status = EncodeStatus::Done;
  int64_t excess = 0;         // TooLarge: bytes over the available space
  uint32_t streamLength = 0;  // L, when the stream was built
};

std::string_view EncodeStatusText(EncodeStatus status);

// Compresses the data as a block of type t and writes it over the old block at
// [start, end) of the image when it fits; the bytes from start + 5 + L up to end
// keep their contents. Writes nothing unless the outcome is Done.
EncodeOutcome EncodeBlock(std::span<uint8_t> image, uint32_t start, uint32_t end,
                          std::span<const uint8_t> data, uint8_t type, LzssEncoder& encoder);

// A whole CompressedBlock (type, 32-bit size, stream) for the data, as the
// command-line tool writes it: type 3 compressed, type 0 stored as it is. Empty
// when the type is another or the data or the stream are too large.
std::vector<uint8_t> MakeCompressedBlock(std::span<const uint8_t> data, uint8_t type,
                                         EncodeStatus* status = nullptr);

}  // namespace varnel::comp
