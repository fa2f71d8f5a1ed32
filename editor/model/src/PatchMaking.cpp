#include "varnel/editor/PatchMaking.h"

#include <string>
#include <system_error>
#include <vector>

#include "varnel/common/FileIo.h"
#include "varnel/common/Printf.h"
#include "varnel/editor/IpsPatch.h"
#include "varnel/editor/PatchMakingMessages.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

namespace m = messages::workflow;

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

}  // namespace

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
  if (!rom.loaded()) {
    result.message = m::kPatchNoRom;
    return result;
  }
  if (SameFile(patch, original) || SameFile(patch, rom.romPath)) {
    result.message = std::string(m::kPatchOverInput) + Name(patch) + ".";
    return result;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(original, ec);
  std::vector<uint8_t> source;
  if (!ec && size > kIpsMaxSourceSize) {
    result.detail = "larger than 16 MiB";
  } else if (ec || !ReadWholeFile(original, source)) {
    result.detail = "it could not be read";
  }
  if (!result.detail.empty()) {
    result.message =
        std::string(m::kPatchOriginalUnreadable) + Name(original) + " (" + result.detail + ").";
    return result;
  }
  const IpsMakeResult made = MakeIpsPatch(source, rom.file);
  if (!made.ok) {
    result.detail = made.detail;
    result.message = std::string(m::kPatchNotMade) + made.detail + ".";
    return result;
  }
  const WriteResult written = WriteFileAtomically(patch, made.patch);
  if (!written.ok) {
    result.detail = written.detail;
    result.message = std::string(m::kPatchNotWritten) + Name(patch) + " (" + written.detail + ").";
    return result;
  }
  result.ok = true;
  result.size = made.patch.size();
  result.records = CountIpsRecords(made.patch);
  result.message =
      common::Printf(m::kPatchWritten, Name(patch).c_str(), result.size, result.records,
                     result.records == 1 ? "" : "s", Name(original).c_str());
  if (CopierHeaderSize(source.size()) != rom.romHeaderSize) {
    result.message += rom.romHeaderSize ? m::kPatchAddsHeader : m::kPatchRemovesHeader;
  }
  return result;
}

}  // namespace varnel::editor
