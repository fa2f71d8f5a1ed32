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

enum class PatchFormat { Ips, Bps };
enum class PatchSource {
  Image,      // the image in memory, unsaved changes included
  RomOnDisk,  // the ROM file as last saved
};

struct PatchCreateResult : common::Outcome {
  bool ok = false;
  bool identical = false;  // nothing to patch: no file was written
};

// Create Patch: the patch from the file at `original` to the image in memory
// or to the ROM file on disk, as IPS (the whole file, header included) or BPS
// (the ROM data without copier headers). An original byte-identical to what
// the patch would make writes nothing and says so. The message says which of
// image and file went in.
PatchCreateResult CreatePatchFile(const common::RomImage& rom, PatchSource source,
                                  PatchFormat format, const std::filesystem::path& original,
                                  const std::filesystem::path& patch);

}  // namespace varnel::editor
