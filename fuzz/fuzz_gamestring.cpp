// Random bytes as a ROM image: game strings are read by both extension rules at
// every offset near the start and through a pointer table, never outside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "varnel/editor/GameString.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace {

void Check(const GameString& s, size_t size) {
  if (!s.valid) {
    if (s.count != 0) std::abort();
    return;
  }
  if (s.count < 1 || s.count > 32 || s.offset + uint64_t{s.length} > size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ImageView image({data, size});
  for (uint32_t at = 0; at < 80 && at <= size; ++at) {
    Check(ReadGameStringAt(image, at, false), size);
    Check(ReadGameStringAt(image, at, true), size);
  }
  if (size >= 4) {
    // The block's tables from the data itself; bank 0 so that pointers land inside.
    const BlockDescriptor block{static_cast<uint32_t>(data[0] % (size + 4)),
                                static_cast<uint32_t>(data[1]) << 16, 0, 0};
    for (uint32_t i = 0; i < 40; ++i) Check(ReadGameString(image, block, i), size);
    const BlockDescriptor special{kWholeByteExtensionTable, 0, 0, 0};
    Check(ReadGameString(image, special, data[2]), size);
  }
  return 0;
}
