/*
 * Expands the ROM's LZSS or stored blocks into the work area and gathers the font table's blocks
 * into one buffer. Both DecodeBlock forms go through DecodeAnyType, which checks the header before
 * it picks a decoder by the type byte. The output lands in the shared data area, where the next
 * decode can overwrite it, so a caller copies what it wants to keep, as LoadFontBuffer does after
 * each block.
 */
#include "varnel/common/BlockCodec.h"

#include <algorithm>
#include <cstring>

namespace varnel::common {

std::string_view DecodeStatusText(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::Ok:
      return "ok";
    case DecodeStatus::NoImage:
      return "no ROM image is loaded";
    case DecodeStatus::HeaderOutOfImage:
      return "the block header lies outside the ROM image";
    case DecodeStatus::StreamOutOfImage:
      return "the block's data run past the end of the ROM image";
    case DecodeStatus::UnsupportedType:
      return "the block type is not one the decoder knows";
  }
  return "unknown";
}

namespace {

// The 16-bit size caps the output at 65,535 bytes, which fits the data area, and both loops stop
// there even inside a match. A size of 0 reads no stream byte, so the block ends right after its
// header.
DecodeResult DecodeLzss(ImageView image, uint32_t offset, uint16_t size, WorkRam& work) {
  DecodeResult result;
  result.type = kBlockLzss;
  uint8_t* window = work.window();
  uint8_t* out = work.dataArea();
  // A reference may point at window bytes not yet written; they must read as zero, not as
  // leftovers of the previous block.
  std::memset(window, 0, kLzssWindowSize);

  const uint8_t* src = image.data();
  const uint64_t end = image.size();
  uint64_t pos = uint64_t{offset} + kBlockHeaderSize;
  uint32_t w = kLzssFirstWrite;
  uint32_t length = 0;

  auto truncated = [&]() {
    result.status = DecodeStatus::StreamOutOfImage;
    result.length = static_cast<uint16_t>(length);
    result.endOffset = static_cast<uint32_t>(end);
    return result;
  };

  while (length < size) {
    if (pos >= end) return truncated();
    // One flag byte governs up to eight items, lowest bit first: 1 is a literal byte, 0 a two-byte
    // reference.
    uint32_t flags = src[pos++];
    for (int item = 0; item < 8 && length < size; ++item, flags >>= 1) {
      if (flags & 1) {
        if (pos >= end) return truncated();
        const uint8_t byte = src[pos++];
        out[length++] = byte;
        window[w] = byte;
        w = (w + 1) & (kLzssWindowSize - 1);
      } else {
        if (pos + 1 >= end) return truncated();
        const uint32_t b0 = src[pos];
        const uint32_t b1 = src[pos + 1];
        pos += 2;
        // The position is absolute in the window, not a distance back. Bytes EE F0 give p = 0xFEE
        // and n = 3, which repeats the block's first three output bytes.
        uint32_t p = b0 | ((b1 >> 4) << 8);
        const uint32_t n = (b1 & 0x0F) + kLzssMinMatch;
        // Byte by byte: a reference may overlap the bytes it produces.
        for (uint32_t i = 0; i < n && length < size; ++i) {
          const uint8_t byte = window[p];
          window[w] = byte;
          out[length++] = byte;
          w = (w + 1) & (kLzssWindowSize - 1);
          p = (p + 1) & (kLzssWindowSize - 1);
        }
      }
    }
  }
  result.length = static_cast<uint16_t>(length);
  result.endOffset = static_cast<uint32_t>(pos);
  return result;
}

DecodeResult DecodeStored(ImageView image, uint32_t offset, uint16_t size, WorkRam& work) {
  DecodeResult result;
  result.type = kBlockStored;
  const uint64_t start = uint64_t{offset} + kBlockHeaderSize;
  // The slice is clipped at the image's end, so a short one marks truncated data whose available
  // bytes are still copied.
  const std::span<const uint8_t> bytes = image.slice(start, size);
  if (!bytes.empty()) std::memcpy(work.dataArea(), bytes.data(), bytes.size());
  result.length = static_cast<uint16_t>(bytes.size());
  if (bytes.size() < size) {
    result.status = DecodeStatus::StreamOutOfImage;
    result.endOffset = static_cast<uint32_t>(image.size());
  } else {
    result.endOffset = static_cast<uint32_t>(start + size);
  }
  return result;
}

DecodeResult DecodeAnyType(ImageView image, uint32_t offset, WorkRam& work) {
  DecodeResult result;
  if (image.empty()) {
    result.status = DecodeStatus::NoImage;
    return result;
  }
  if (!image.contains(offset, kBlockHeaderSize)) {
    result.status = DecodeStatus::HeaderOutOfImage;
    result.endOffset = offset;
    // A header cut off by the image's end can still have its type byte inside, which is then
    // reported.
    if (const auto type = image.read8(offset)) result.type = *type;
    return result;
  }
  const uint8_t type = *image.read8(offset);
  // The size field is 32 bits wide, but a block never holds more than the
  // 64 KB data area: only its low half counts.
  const uint16_t size = *image.read16(uint64_t{offset} + 1);
  switch (type) {
    case kBlockLzss:
      return DecodeLzss(image, offset, size, work);
    case kBlockStored:
      return DecodeStored(image, offset, size, work);
    default:
      result.status = DecodeStatus::UnsupportedType;
      result.type = type;
      result.endOffset = offset + kBlockHeaderSize;
      return result;
  }
}

}  // namespace

DecodeResult DecodeBlock(ImageView image, uint32_t offset, WorkRam& work) {
  const DecodeResult result = DecodeAnyType(image, offset, work);
  // Without an image nothing was decoded: the data area keeps its block.
  if (result.status != DecodeStatus::NoImage) work.dataLength = result.length;
  return result;
}

int32_t DecodeBlock(const RomImage& rom, uint32_t offset, WorkRam& work, DecodeResult* detail) {
  if (!rom.loaded()) {
    if (detail) *detail = DecodeResult{DecodeStatus::NoImage, 0, 0, 0};
    return -1;
  }
  const DecodeResult result = DecodeBlock(rom.view(), offset, work);
  if (detail) *detail = result;
  return result.length;
}

uint32_t TableEntryCount(ImageView image, uint32_t tableOffset) {
  const std::optional<uint16_t> first = image.read16(tableOffset);
  if (!first) return 0;
  const uint64_t limit = (tableOffset & 0xFF0000u) + uint64_t{*first};
  if (limit <= tableOffset) return 0;
  // Rounds up to match ForEachTableBlock, which visits an entry while its start lies below the
  // limit: a first entry of 0x0201 at 0x130000 gives 257.
  return static_cast<uint32_t>((limit - tableOffset + 1) / 2);
}

std::optional<std::vector<uint8_t>> LoadFontBuffer(const RomImage& rom, WorkRam& work) {
  if (!rom.loaded()) return std::nullopt;
  const ImageView image = rom.view();
  const std::optional<uint16_t> first = image.read16(kFontTableOffset);
  // An unreadable first entry gives an empty buffer, and the walk below then visits nothing.
  std::vector<uint8_t> font(size_t{first.value_or(0)} * 32, 0);
  ForEachTableBlock(image, kFontTableOffset, [&](uint32_t k, uint32_t blockOffset) {
    const DecodeResult result = DecodeBlock(image, blockOffset, work);
    const size_t at = size_t{k} * 32;
    // The bound on the record's start also keeps the subtraction below from wrapping.
    if (result.status == DecodeStatus::UnsupportedType || at >= font.size()) return;
    // Blocks are copied in table order, so where a long output ran into record k + 1, that block's
    // own bytes replace it.
    const size_t count = std::min<size_t>(result.length, font.size() - at);
    if (count) std::memcpy(font.data() + at, work.dataArea(), count);
  });
  return font;
}

}  // namespace varnel::common
