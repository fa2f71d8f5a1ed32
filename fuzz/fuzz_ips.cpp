// Random patches on a small image, and random pairs through the patch maker.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "varnel/editor/IpsPatch.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace {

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
  if (data[0] != 0xFF) KeepOffsetsSmall(patch);
  std::vector<uint8_t> file(64, 0xA5);
  ApplyIpsPatchBytes(file, patch);
  if (file.size() > kIpsMaxPatchedSize) std::abort();
  std::vector<uint8_t> raw(data, data + size);
  std::vector<uint8_t> other(64, 0xA5);
  ApplyIpsPatchBytes(other, raw);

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
