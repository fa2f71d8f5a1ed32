#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "varnel/common/ImageView.h"
#include "varnel/common/RomImage.h"
#include "varnel/common/WorkRam.h"

namespace varnel::common {

// The font's pointer table: at the start of bank 0x13, the same in every dump.
inline constexpr uint32_t kFontTableOffset = 0x130000;

// Block types of the game's compressed data.
inline constexpr uint8_t kBlockStored = 0;
inline constexpr uint8_t kBlockLzss = 3;

// LZSS parameters shared with the compressor.
inline constexpr uint32_t kLzssWindowSize = 4096;
inline constexpr uint32_t kLzssFirstWrite = 4078;  // 0xFEE
inline constexpr uint32_t kLzssMinMatch = 3;
inline constexpr uint32_t kLzssMaxMatch = 18;
inline constexpr uint32_t kBlockHeaderSize = 5;  // type byte and 32-bit size

enum class DecodeStatus : uint8_t {
  Ok,
  NoImage,           // no ROM image is loaded
  HeaderOutOfImage,  // the 5-byte block header does not lie inside the image
  StreamOutOfImage,  // the stream (or stored data) runs past the end of the image
  UnsupportedType,   // a type byte other than 0 (stored) and 3 (LZSS)
};

struct DecodeResult {
  DecodeStatus status = DecodeStatus::Ok;
  uint8_t type = 0;
  // Output bytes in the data area. For StreamOutOfImage: the bytes decoded before
  // the stream left the image.
  uint16_t length = 0;
  // First byte after the block's stream. For StreamOutOfImage: the image size.
  uint32_t endOffset = 0;

  bool ok() const { return status == DecodeStatus::Ok; }
};

std::string_view DecodeStatusText(DecodeStatus status);

// Decodes the block at `offset` into work.dataArea(). Type 3 is the LZSS stream;
// type 0 is stored data laid out like type 3 (the 16-bit size at offset + 1, the
// bytes from offset + 5); other types yield nothing.
// work.dataLength becomes the output length (unchanged without an image).
DecodeResult DecodeBlock(ImageView image, uint32_t offset, WorkRam& work);

// The editor's form: the output length, or -1 when no image is loaded.
int32_t DecodeBlock(const RomImage& rom, uint32_t offset, WorkRam& work,
                    DecodeResult* detail = nullptr);

enum class TableStatus : uint8_t {
  Ok,
  TableOutOfImage,  // the table's first entry, or a later one, lies outside the image
};

// Walks the 16-bit pointer table at `tableOffset`: block k lies at
// (tableOffset & 0xFF0000) + entry k, and the table runs up to the first block.
// Calls visit(k, blockOffset) in table order. An entry that lies outside the image
// ends the walk with TableOutOfImage after the entries before it were visited.
template <typename Visit>
TableStatus ForEachTableBlock(ImageView image, uint32_t tableOffset, Visit&& visit) {
  const uint32_t base = tableOffset & 0xFF0000u;
  const std::optional<uint16_t> first = image.read16(tableOffset);
  if (!first) return TableStatus::TableOutOfImage;
  const uint32_t limit = base + *first;
  for (uint32_t k = 0; uint64_t{tableOffset} + 2 * uint64_t{k} < limit; ++k) {
    const std::optional<uint16_t> entry = image.read16(uint64_t{tableOffset} + 2 * uint64_t{k});
    if (!entry) return TableStatus::TableOutOfImage;
    visit(k, base + *entry);
  }
  return TableStatus::Ok;
}

// Number of entries of the table at tableOffset (without walking it); 0 when its
// first entry lies outside the image.
uint32_t TableEntryCount(ImageView image, uint32_t tableOffset);

// Builds the editor's font buffer gFONT: E x 32 bytes for the first table entry E,
// record k holding the output of block k. Empty optional when no image is loaded.
// Blocks that fail to decode leave their records zero (empty glyphs); a block
// whose output is longer than 32 bytes runs on into the next records.
std::optional<std::vector<uint8_t>> LoadFontBuffer(const RomImage& rom, WorkRam& work);

}  // namespace varnel::common
