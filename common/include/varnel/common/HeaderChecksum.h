#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace varnel::common {

// The cartridge header's checksum pair (HiROM: bank 0's header at 0xFFC0 of the
// image): the complement at 0xFFDC and the checksum at 0xFFDE, both 16-bit
// little-endian. Emulators warn and copiers refuse when they do not match.
inline constexpr uint32_t kChecksumComplementOffset = 0xFFDC;
inline constexpr uint32_t kChecksumOffset = 0xFFDE;

struct HeaderChecksum {
  uint16_t checksum = 0;
  uint16_t complement = 0;

  bool operator==(const HeaderChecksum&) const = default;
  // The pair is self-consistent and its checksum is `sum`.
  bool Matches(uint16_t sum) const {
    return checksum == sum && complement == static_cast<uint16_t>(~sum);
  }
};

// The checksum as emulators and copiers compute it: the 16-bit sum of every
// byte of the image (copier header excluded). An image whose size is not a power
// of two counts as mirrored up to the next one: the largest power-of-two part is
// summed once, the rest (by the same rule) repeated until it is as long as that
// part. The four bytes of the pair count as a consistent pair would (their bytes
// always add up to 0x1FE), so the sum is the same before and after the pair is
// written. Empty when the image is too short to hold the pair.
std::optional<uint16_t> ComputeHeaderChecksum(std::span<const uint8_t> image);

// The pair stored in the image; empty when the image is too short to hold it.
std::optional<HeaderChecksum> StoredHeaderChecksum(std::span<const uint8_t> image);

struct ChecksumFix {
  bool ok = false;  // false: the image is too short to hold the pair; nothing written
  HeaderChecksum before, after;

  bool changed() const { return before != after; }
};

// Recomputes the pair and writes it into the image. Window-free, for every
// command and window that writes a ROM and offers to fix the checksum.
ChecksumFix FixHeaderChecksum(std::span<uint8_t> image);

}  // namespace varnel::common
