#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace varnel::testing {

// The compressor's rule written as plainly as it is stated: for every position,
// scan every candidate of the window in ascending order. The fast encoder must
// give the same stream byte for byte.
std::vector<uint8_t> BruteForceCompress(std::span<const uint8_t> data);

}  // namespace varnel::testing
