#pragma once

#include <cstdint>
#include <cstdio>

namespace varnel::common {

// The cartridge mirrors its banks: $00-$3F, $40-$7F, $80-$BF and $C0-$FF all reach
// the same ROM, so bits 22 and 23 of a game address carry no offset information.
constexpr uint32_t SnesToFileOffset(uint32_t address) {
  return address & ~uint32_t{0xC00000};
}

// Length of an open file, -1 when there is none (or the length cannot be told).
// The read position is left where it was.
int32_t FileLength(std::FILE* file);

}  // namespace varnel::common
