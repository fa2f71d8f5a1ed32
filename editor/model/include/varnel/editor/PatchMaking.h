#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "varnel/common/Outcome.h"
#include "varnel/common/RomImage.h"

namespace varnel::editor {

// The records of an IPS patch (plain and run records up to the end marker);
// a patch cut short counts the records it holds whole.
size_t CountIpsRecords(std::span<const uint8_t> patch);

struct IpsCreateResult : common::Outcome {
  bool ok = false;
  size_t size = 0;     // bytes of the patch written
  size_t records = 0;  // its records
};

// Create IPS Patch: the patch that turns the file at `original` into the ROM
// image in memory (the whole file, copier header included), written to `patch`
// atomically. Refused without a ROM, for an original that cannot be read, and
// for a patch path naming the original or the ROM file itself. The message
// says what was written or why nothing was.
IpsCreateResult CreateIpsPatchFile(const common::RomImage& rom,
                                   const std::filesystem::path& original,
                                   const std::filesystem::path& patch);

}  // namespace varnel::editor
