#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>
#include "varnel/common/Outcome.h"

namespace varnel::common {

// Reads any file whole; false when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out);

struct WriteResult : Outcome {
  bool ok = false;
};

// Writes the bytes to a temporary file beside the target and renames it over the
// target, so that a failed or interrupted write leaves the old file whole.
WriteResult WriteFileAtomically(const std::filesystem::path& target,
                                std::span<const uint8_t> bytes);

}  // namespace varnel::common
