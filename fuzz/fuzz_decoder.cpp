// Random images: the table walk and the decoder must stay inside them, and what
// a block decodes to, compressed again and decoded, gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "varnel/common/BlockCodec.h"
#include "varnel/compressor/Encoder.h"

using namespace varnel::common;

namespace {

void CheckReencodes(ImageView image, uint32_t offset, WorkRam& work, WorkRam& again) {
  const DecodeResult r = DecodeBlock(image, offset, work);
  if (!r.ok()) return;
  const std::vector<uint8_t> output(work.dataArea(), work.dataArea() + r.length);
  const std::vector<uint8_t> block = varnel::comp::MakeCompressedBlock(output, kBlockLzss);
  if (block.empty()) return;  // a stream too long for its 16-bit length
  const DecodeResult back = DecodeBlock(ImageView(block), 0, again);
  if (!back.ok() || back.length != r.length || back.endOffset != block.size() ||
      (r.length && std::memcmp(again.dataArea(), output.data(), r.length) != 0)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto work = std::make_unique<WorkRam>();
  static auto again = std::make_unique<WorkRam>();
  if (size < 2) return 0;
  // The first two bytes choose a table offset inside (or just past) the image.
  const uint32_t table = (uint32_t{data[0]} | (uint32_t{data[1]} << 8)) % (size + 4);
  const ImageView image(std::span<const uint8_t>(data + 2, size - 2));
  ForEachTableBlock(image, table, [&](uint32_t, uint32_t offset) {
    CheckReencodes(image, offset, *work, *again);
  });
  CheckReencodes(image, table, *work, *again);
  RomImage rom;
  rom.file.assign(data, data + size);
  rom.romHeaderSize = CopierHeaderSize(size);
  if (rom.file.size() >= rom.romHeaderSize) LoadFontBuffer(rom, *work);
  return 0;
}
