// Random images: the table walk and the decoder must stay inside them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "varnel/common/BlockCodec.h"

using namespace varnel::common;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto work = std::make_unique<WorkRam>();
  if (size < 2) return 0;
  // The first two bytes choose a table offset inside (or just past) the image.
  const uint32_t table = (uint32_t{data[0]} | (uint32_t{data[1]} << 8)) % (size + 4);
  const ImageView image(std::span<const uint8_t>(data + 2, size - 2));
  ForEachTableBlock(image, table,
                    [&](uint32_t, uint32_t offset) { DecodeBlock(image, offset, *work); });
  DecodeBlock(image, table, *work);
  RomImage rom;
  rom.file.assign(data, data + size);
  rom.romHeaderSize = CopierHeaderSize(size);
  if (rom.file.size() >= rom.romHeaderSize) LoadFontBuffer(rom, *work);
  return 0;
}
