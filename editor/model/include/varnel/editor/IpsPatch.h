#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/common/Outcome.h"
#include "varnel/common/RomImage.h"

namespace varnel::editor {

struct EditorState;

// The three bytes "EOF" where a record's offset would be.
inline constexpr uint32_t kIpsEndMarker = 0x454F46;
inline constexpr size_t kIpsMaxRecordSize = 0xFFFF;
// Largest file a patch can make: the last 24-bit offset plus the largest record.
inline constexpr uint64_t kIpsMaxPatchedSize = 0xFFFFFFull + 0xFFFF;

enum class IpsStatus {
  Ok,
  CannotOpen,   // the patch file cannot be read
  NotPatch,     // it does not begin with "PATCH"
  OutOfMemory,  // no room for the patched image; the editor ends
  BpsRefused,   // a BPS patch that does not fit this ROM or is damaged; nothing changed
};

struct IpsResult : common::Outcome {
  IpsStatus status = IpsStatus::Ok;
  // The patch ended inside a record; the bytes that were there have been applied.
  bool cutShort = false;
  // An IPS patch that looks made for the other copier-header form of the ROM
  // (it was applied all the same; the command-line tool refuses to write it).
  std::string headerWarning;

  bool ok() const { return status == IpsStatus::Ok; }
  // The window shows this one in a stop box captioned messages::kIpsErrorCaption and closes.
  bool fatal() const { return status == IpsStatus::OutOfMemory; }
};

// Applies the records of one patch to a whole file image (copier header
// included: record offsets count from the file's first byte). Records past the
// end grow the file, the gap reading as zeros. The file is changed only on
// success, so a failure leaves it as it was.
IpsResult ApplyIpsPatchBytes(std::vector<uint8_t>& file, std::span<const uint8_t> patch);

// Why an IPS patch looks made for the other copier-header form, or empty: it
// writes into the first 512 bytes of a ROM without header (where a header would
// be), or the title at 0xFFC0 read before and no longer does.
std::string IpsHeaderFormWarning(std::span<const uint8_t> patch, std::string_view name,
                                 uint32_t romHeaderSize, bool titleBefore, bool titleAfter);

// Reads the patch at `path` and applies it to the ROM image. romFileSize follows
// the new size; romHeaderSize and romModified are left as they are. A file that
// begins with "BPS1" is applied as a BPS patch: to the image after the copier
// header, checked by its CRC32s.
IpsResult ApplyIpsPatch(common::RomImage& rom, const std::filesystem::path& path);

struct IpsRunResult : common::Outcome {
  // False when nothing was tried: no ROM loaded (or, for the editor, no workRam).
  bool ran = false;
  IpsResult last;                    // the failure, or success
  size_t applied = 0;                // files that applied, in order, before any failure
  std::filesystem::path failedPath;  // the file that failed

  bool ok() const { return ran && last.ok(); }
  // Patches before the failing one applied to the copy and were withdrawn with it.
  bool withdrewEarlier() const { return ran && !last.ok() && applied > 0; }
};

// Applies the patches in the order given, all or nothing: the first that fails
// ends the run with the image (and romModified) as they were, the patches
// before it withdrawn. A run in which every file applied replaces the image and
// marks it modified.
IpsRunResult ApplyIpsPatches(common::RomImage& rom, std::span<const std::filesystem::path> paths);

// The editor's form: does nothing without a ROM or without workRam.
IpsRunResult ApplyIpsPatches(EditorState& state, std::span<const std::filesystem::path> paths);

// --- Making patches ---

inline constexpr uint64_t kIpsMaxSourceSize = 16u * 1024 * 1024;

struct IpsMakeResult : common::Outcome {
  bool ok = false;
  std::vector<uint8_t> patch;  // the IPS file
};

// Writes a patch that turns `original` into `modified`: plain records, and run
// records where they save space; records of at most 65,535 bytes, none starting
// at the end marker's offset. When `modified` is shorter, the three-byte length
// that other patchers truncate to follows the end marker. Both files up to 16 MiB.
IpsMakeResult MakeIpsPatch(std::span<const uint8_t> original, std::span<const uint8_t> modified);

}  // namespace varnel::editor
