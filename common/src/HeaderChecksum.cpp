#include "varnel/common/HeaderChecksum.h"

#include <bit>

namespace varnel::common {

namespace {

constexpr uint32_t kPairEnd = kChecksumOffset + 2;

uint16_t Read16(std::span<const uint8_t> image, uint32_t offset) {
  return static_cast<uint16_t>(image[offset] | (image[offset + 1] << 8));
}

// The sum of [begin, end), with the pair's bytes counted as FF FF 00 00.
uint32_t RangeSum(std::span<const uint8_t> image, uint64_t begin, uint64_t end) {
  uint32_t sum = 0;
  for (uint64_t i = begin; i < end; ++i) sum += image[i];
  for (uint32_t i = kChecksumComplementOffset; i < kPairEnd; ++i) {
    if (i >= begin && i < end) {
      sum -= image[i];
      if (i < kChecksumOffset) sum += 0xFF;
    }
  }
  return sum;
}

struct Mirrored {
  uint32_t sum = 0;
  uint64_t length = 0;  // the length the part counts as once mirrored
};

// The part of `length` bytes at `begin`: its largest power-of-two piece once,
// then the rest, mirrored until it is as long as that piece.
Mirrored MirrorSum(std::span<const uint8_t> image, uint64_t begin, uint64_t length) {
  if (length == 0) return {};
  const uint64_t piece = std::bit_floor(length);
  Mirrored result{RangeSum(image, begin, begin + piece), piece};
  if (length == piece) return result;
  Mirrored rest = MirrorSum(image, begin + piece, length - piece);
  while (rest.length < piece) {
    rest.sum *= 2;  // modulo 2^32, a multiple of the 2^16 that counts
    rest.length *= 2;
  }
  result.sum += rest.sum;
  result.length = piece + rest.length;
  return result;
}

}  // namespace

std::optional<uint16_t> ComputeHeaderChecksum(std::span<const uint8_t> image) {
  if (image.size() < kPairEnd) return std::nullopt;
  return static_cast<uint16_t>(MirrorSum(image, 0, image.size()).sum);
}

std::optional<HeaderChecksum> StoredHeaderChecksum(std::span<const uint8_t> image) {
  if (image.size() < kPairEnd) return std::nullopt;
  return HeaderChecksum{Read16(image, kChecksumOffset), Read16(image, kChecksumComplementOffset)};
}

ChecksumFix FixHeaderChecksum(std::span<uint8_t> image) {
  ChecksumFix fix;
  const std::optional<uint16_t> sum = ComputeHeaderChecksum(image);
  if (!sum) return fix;
  fix.ok = true;
  fix.before = *StoredHeaderChecksum(image);
  fix.after = {*sum, static_cast<uint16_t>(~*sum)};
  image[kChecksumComplementOffset] = static_cast<uint8_t>(fix.after.complement);
  image[kChecksumComplementOffset + 1] = static_cast<uint8_t>(fix.after.complement >> 8);
  image[kChecksumOffset] = static_cast<uint8_t>(fix.after.checksum);
  image[kChecksumOffset + 1] = static_cast<uint8_t>(fix.after.checksum >> 8);
  return fix;
}

}  // namespace varnel::common
