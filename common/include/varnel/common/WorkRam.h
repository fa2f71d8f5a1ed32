#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace varnel::common {

// The 128 KB work area of each program: the decoder's ring window and the data
// area that holds the output of one block (at most 65,535 bytes).
struct WorkRam {
  static constexpr size_t kSize = 0x20000;
  static constexpr size_t kWindowSize = 0x1000;
  static constexpr size_t kDataAreaSize = 0x10000;

  std::vector<uint8_t> bytes = std::vector<uint8_t>(kSize, 0);
  // Output length of the last block decoded into the data area (DecodeBlock
  // keeps it); the data area holds that block's output until the next decode.
  uint16_t dataLength = 0;

  uint8_t* window() { return bytes.data(); }
  uint8_t* dataArea() { return bytes.data() + kWindowSize; }
  const uint8_t* dataArea() const { return bytes.data() + kWindowSize; }
  std::span<const uint8_t> data(size_t length) const { return {dataArea(), length}; }
};

}  // namespace varnel::common
