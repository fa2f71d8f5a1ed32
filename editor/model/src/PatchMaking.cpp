/*
 * Makes an IPS or BPS patch that leads from an original file to the ROM, and reports the outcome
 * as a message. Both makers first refuse a missing ROM or a patch path that names an input, then
 * read the original, build the patch in memory and write it atomically. CreatePatchFile also
 * chooses the target, the image in memory or the ROM file on disk, and hands IPS work on to
 * CreateIpsPatchFile.
 */
#include "varnel/editor/PatchMaking.h"

#include <string>
#include <system_error>
#include <vector>

#include "varnel/common/FileIo.h"
#include "varnel/common/Printf.h"
#include "varnel/editor/BpsPatch.h"
#include "varnel/editor/IpsPatch.h"
#include "varnel/editor/PatchMakingMessages.h"
#include "varnel/editor/PatchMessages.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

namespace m = messages::workflow;

// Two tests in turn: equivalent compares the files themselves, so links to one file match, but it
// can only match files that exist. A patch not yet written is therefore compared by its normalized
// path. An empty path, or an error while normalizing, counts as a different file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
  const auto ca = std::filesystem::weakly_canonical(a, ec);
  if (ec) return false;
  const auto cb = std::filesystem::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

std::string Name(const std::filesystem::path& p) {
  return "\"" + p.filename().string() + "\"";
}

// The refusals both makers share: no ROM, or a patch path naming an input.
bool RefusedInputs(const RomImage& rom, const std::filesystem::path& original,
                   const std::filesystem::path& patch, common::Outcome& result) {
  if (!rom.loaded()) {
    result.message = m::kPatchNoRom;
    return true;
  }
  // The patch write replaces whatever stands at its path, so a path naming the original or the ROM
  // would destroy that input.
  if (SameFile(patch, original) || SameFile(patch, rom.romPath)) {
    result.message = std::string(m::kPatchOverInput) + Name(patch) + ".";
    return true;
  }
  return false;
}

// Reads the original whole; a larger file than `limit` is refused unread.
bool ReadOriginal(const std::filesystem::path& original, uint64_t limit, const char* tooLarge,
                  std::vector<uint8_t>& bytes, common::Outcome& result) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(original, ec);
  if (!ec && size > limit) {
    result.detail = tooLarge;
  } else if (ec || !ReadWholeFile(original, bytes)) {
    result.detail = "it could not be read";
  }
  // The detail doubles as the failure flag, so result has to arrive here with an empty one.
  if (result.detail.empty()) return true;
  result.message =
      std::string(m::kPatchOriginalUnreadable) + Name(original) + " (" + result.detail + ").";
  return false;
}

bool WritePatch(const std::filesystem::path& patch, std::span<const uint8_t> bytes,
                common::Outcome& result) {
  const WriteResult written = WriteFileAtomically(patch, bytes);
  if (written.ok) return true;
  result.detail = written.detail;
  result.message = std::string(m::kPatchNotWritten) + Name(patch) + " (" + written.detail + ").";
  return false;
}

}  // namespace

// Steps over the records without applying them: three bytes of offset, two of size, then the data.
// Size 0 marks a run, whose body is a two-byte length and the byte to repeat. 00 01 00, 00 02, AA
// BB is one record of 7 bytes. Counting stops at the end marker or at the first record that does
// not fit, which is not counted.
size_t CountIpsRecords(std::span<const uint8_t> patch) {
  size_t records = 0;
  size_t at = 5;  // after "PATCH"
  while (at + 3 <= patch.size()) {
    const uint32_t offset =
        (uint32_t{patch[at]} << 16) | (uint32_t{patch[at + 1]} << 8) | uint32_t{patch[at + 2]};
    if (offset == kIpsEndMarker) break;
    at += 3;
    if (at + 2 > patch.size()) break;
    const size_t size = (size_t{patch[at]} << 8) | size_t{patch[at + 1]};
    at += 2;
    const size_t body = size == 0 ? 3 : size;  // a run: its length and its byte
    if (at + body > patch.size()) break;
    at += body;
    ++records;
  }
  return records;
}

IpsCreateResult CreateIpsPatchFile(const RomImage& rom, const std::filesystem::path& original,
                                   const std::filesystem::path& patch) {
  IpsCreateResult result;
  std::vector<uint8_t> source;
  // The short circuit matters: the original is not read once the inputs are refused.
  if (RefusedInputs(rom, original, patch, result) ||
      !ReadOriginal(original, kIpsMaxSourceSize, "larger than 16 MiB", source, result)) {
    return result;
  }
  const IpsMakeResult made = MakeIpsPatch(source, rom.file);
  if (!made.ok) {
    result.detail = made.detail;
    result.message = std::string(m::kPatchNotMade) + made.detail + ".";
    return result;
  }
  if (!WritePatch(patch, made.patch, result)) return result;
  result.ok = true;
  result.size = made.patch.size();
  result.records = CountIpsRecords(made.patch);
  result.message =
      common::Printf(m::kPatchWritten, Name(patch).c_str(), result.size, result.records,
                     result.records == 1 ? "" : "s", Name(original).c_str());
  // The original's header size is judged by its length alone. If it differs from the ROM's,
  // applying the patch also adds or removes the copier header, and the message says which.
  if (CopierHeaderSize(source.size()) != rom.romHeaderSize) {
    result.message += rom.romHeaderSize ? m::kPatchAddsHeader : m::kPatchRemovesHeader;
  }
  return result;
}

PatchCreateResult CreatePatchFile(const RomImage& rom, PatchSource source, PatchFormat format,
                                  const std::filesystem::path& original,
                                  const std::filesystem::path& patch) {
  namespace pm = messages::patch;
  PatchCreateResult result;
  if (RefusedInputs(rom, original, patch, result)) return result;
  // A separate image lets the file on disk be used without touching the one being edited. The path
  // is copied because CreateIpsPatchFile checks the patch path against it again.
  RomImage target;
  target.romPath = rom.romPath;
  if (source == PatchSource::RomOnDisk) {
    if (!ReadWholeFile(rom.romPath, target.file) || target.file.empty()) {
      result.message = pm::kCreateDiskUnreadable;
      return result;
    }
    // Worked out afresh from the file just read, which may differ in length from the image in
    // memory.
    target.romHeaderSize = CopierHeaderSize(target.file.size());
  } else {
    target.file = rom.file;
    target.romHeaderSize = rom.romHeaderSize;
  }
  std::vector<uint8_t> before;
  if (!ReadOriginal(original, kMaxRomFileSize, "larger than 64 MiB", before, result)) {
    return result;
  }
  const std::string from(source == PatchSource::Image ? pm::kCreateFromImage : pm::kCreateFromDisk);
  // Whole files are compared, copier headers included, so two files that differ just by a header
  // still get a patch.
  if (before == target.file) {
    result.identical = true;
    result.message = common::Printf(pm::kCreateIdentical, Name(original).c_str(), from.c_str());
    return result;
  }
  if (format == PatchFormat::Ips) {
    const IpsCreateResult ips = CreateIpsPatchFile(target, original, patch);
    // Copies the shared part, message and detail included, so an IPS failure reaches the caller in
    // its own words.
    static_cast<common::Outcome&>(result) = ips;
    result.ok = ips.ok;
    if (ips.ok) {
      result.message += common::Printf(pm::kCreateWentIn, from.c_str());
      // IPS offsets count the copier header: such a patch is for headered ROMs.
      if (CopierHeaderSize(before.size()) || target.romHeaderSize) {
        result.message += "\n" + std::string(pm::kIpsMadeWithHeader);
      }
    }
    return result;
  }
  const BpsRomMakeResult made = MakeRomBpsPatch(before, target.file);
  if (!WritePatch(patch, made.patch, result)) return result;
  result.ok = true;
  result.message = common::Printf(pm::kCreateBpsWritten, Name(patch).c_str(), made.patch.size(),
                                  Name(original).c_str(), from.c_str());
  return result;
}

}  // namespace varnel::editor
