#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/common/Outcome.h"

namespace varnel::editor {

// A BPS patch: "BPS1", the source size, the target size and the metadata size
// (variable-length numbers), the metadata, the actions, then the CRC32s of the
// source, of the target and of the patch's bytes before that last one.
inline constexpr std::string_view kBpsMagic = "BPS1";
// No patch of a ROM needs more: a larger target is refused before it is made.
inline constexpr uint64_t kBpsMaxTargetSize = 256ull << 20;

bool IsBpsPatch(std::span<const uint8_t> patch);

// The CRC32 the format uses (zlib's).
uint32_t Crc32(std::span<const uint8_t> bytes);

enum class BpsMode {
  Delta,   // copies from anywhere in the source and the target made so far
  Linear,  // only the source at the same place and new bytes: fast, larger
};

// The patch that turns `source` into `target`, byte for byte as given.
std::vector<uint8_t> MakeBpsPatch(std::span<const uint8_t> source, std::span<const uint8_t> target,
                                  BpsMode mode = BpsMode::Delta);

enum class BpsStatus {
  Ok,
  NotBps,         // no "BPS1" at the start
  Damaged,        // the patch's own CRC32 does not match its bytes
  Malformed,      // an action reads or writes outside the files, or the patch ends early
  WrongSource,    // the source has another size or CRC32 than the patch was made for
  WrongTarget,    // the result has another CRC32 than the patch says
  TooLarge,       // the target would exceed kBpsMaxTargetSize
  OutOfMemory,    // no room for the target
  HeaderChanges,  // the result would read back with another copier-header form
};

struct BpsResult : common::Outcome {
  BpsStatus status = BpsStatus::Ok;
  bool ok() const { return status == BpsStatus::Ok; }
};

struct BpsHeader {
  uint64_t sourceSize = 0;
  uint64_t targetSize = 0;
  uint32_t sourceCrc = 0;
  uint32_t targetCrc = 0;
};

// Applies a patch to `source` exactly as given. `target` is written only on
// success. The patch's CRC32, the source's size and CRC32 are checked before
// any action runs, the target's CRC32 after. `name` goes into the messages.
BpsResult ApplyBpsPatchBytes(std::span<const uint8_t> source, std::span<const uint8_t> patch,
                             std::vector<uint8_t>& target, std::string_view name);

// --- ROM files: the image, without its copier header ---

// The patch between the images of two ROM files: a copier header on either is
// left out, so the patch applies to a ROM with or without one.
struct BpsRomMakeResult {
  std::vector<uint8_t> patch;
  uint32_t originalHeader = 0;  // header sizes of the two files
  uint32_t modifiedHeader = 0;
  // Both files have a header and they differ: the patch does not carry it.
  bool headersDiffer = false;
};
BpsRomMakeResult MakeRomBpsPatch(std::span<const uint8_t> originalFile,
                                 std::span<const uint8_t> modifiedFile,
                                 BpsMode mode = BpsMode::Delta);

// Applies a patch to a whole ROM file: to the image after its copier header of
// `headerSize` bytes, the header kept as it is. A patch made from a whole headered file (source
// size and CRC32 of the file itself) is applied to the whole file. The file
// changes only on success.
BpsResult ApplyBpsPatchToRomFile(std::vector<uint8_t>& file, uint32_t headerSize,
                                 std::span<const uint8_t> patch, std::string_view name);

}  // namespace varnel::editor
