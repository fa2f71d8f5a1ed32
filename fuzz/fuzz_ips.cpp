// Random patches on a small image, each giving the file a seek-and-write
// patcher makes, and random pairs through the patch maker.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "varnel/editor/IpsPatch.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace {

// The old way of patching, on a file held in memory: each record a seek and a
// write, a write past the end filling the gap with zeros. A record cut short by
// the end of the patch writes the data bytes that are there; a cut-short offset,
// size or run header writes nothing.
struct Patched {
  std::vector<uint8_t> file;
  bool ok = true;
  bool cutShort = false;
};

Patched SeekAndWrite(std::vector<uint8_t> file, const std::vector<uint8_t>& patch) {
  if (patch.size() < 5 || std::memcmp(patch.data(), "PATCH", 5) != 0)
    return {std::move(file), false, false};
  size_t pos = 5;
  size_t at = 0;
  auto put = [&](uint8_t b) {
    if (at > file.size()) {
      file.reserve(at + 0x10000);  // no copy of a large file per byte that follows
      file.resize(at, 0);
    }
    if (at == file.size()) {
      file.push_back(b);
    } else {
      file[at] = b;
    }
    ++at;
  };
  auto be = [&](int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | patch[pos++];
    return v;
  };
  while (pos < patch.size()) {
    if (patch.size() - pos < 3) return {std::move(file), true, true};
    const uint32_t offset = be(3);
    if (offset == 0x454F46) return {std::move(file), true, false};
    if (patch.size() - pos < 2) return {std::move(file), true, true};
    const uint32_t size = be(2);
    at = offset;
    if (size != 0) {
      for (uint32_t i = 0; i < size; ++i) {
        if (pos == patch.size()) return {std::move(file), true, true};
        put(patch[pos++]);
      }
    } else {
      if (patch.size() - pos < 3) return {std::move(file), true, true};
      const uint32_t count = be(2);
      const uint8_t fill = patch[pos++];
      for (uint32_t i = 0; i < count; ++i) put(fill);
    }
  }
  return {std::move(file), true, false};
}

// With `model` the result must be the model's; without it (offsets up to
// 16 MiB, where the byte-by-byte model would slow every run) only its size is checked.
void Check(const std::vector<uint8_t>& patch, bool model) {
  const std::vector<uint8_t> start(64, 0xA5);
  std::vector<uint8_t> file = start;
  const IpsResult r = ApplyIpsPatchBytes(file, patch);
  if (file.size() > kIpsMaxPatchedSize) std::abort();
  if (!model) return;
  const Patched expected = SeekAndWrite(start, patch);
  if (r.ok() != expected.ok || file != expected.file || r.cutShort != expected.cutShort) {
    std::abort();
  }
}

// Clears the high byte of each record's offset, so that most inputs grow the
// image by kilobytes rather than to 16 MiB, which would slow every run.
void KeepOffsetsSmall(std::vector<uint8_t>& p) {
  size_t pos = 5;
  while (pos + 5 <= p.size()) {
    if (p[pos] == 0x45 && p[pos + 1] == 0x4F && p[pos + 2] == 0x46) return;
    p[pos] = 0;
    const size_t size = (size_t{p[pos + 3]} << 8) | p[pos + 4];
    pos += 5 + (size ? size : 3);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Without the magic most inputs would stop at the header check.
  std::vector<uint8_t> patch = {'P', 'A', 'T', 'C', 'H'};
  patch.insert(patch.end(), data + 1, data + size);
  const bool small = data[0] != 0xFF;
  if (small) KeepOffsetsSmall(patch);
  Check(patch, small);
  // The input as it is: mostly no patch at all, which must leave the file alone;
  // one that happens to be a patch may reach 16 MiB.
  const bool isPatch = size >= 5 && std::memcmp(data, "PATCH", 5) == 0;
  Check(std::vector<uint8_t>(data, data + size), !isPatch);

  // The first half against the second: the patch must give the second back.
  const size_t half = size / 2;
  const std::vector<uint8_t> a(data, data + half);
  const std::vector<uint8_t> b(data + half, data + size);
  const auto made = MakeIpsPatch(a, b);
  if (!made.ok) std::abort();
  std::vector<uint8_t> patched = a;
  if (!ApplyIpsPatchBytes(patched, made.patch).ok()) std::abort();
  patched.resize(b.size());
  if (patched != b) std::abort();
  return 0;
}
