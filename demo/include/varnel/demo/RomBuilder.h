#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace varnel::demo {

// Builds title-correct ROM images piece by piece: the sample workspace and the
// tests' fixtures come from here, never from a dump of the game.
class RomBuilder {
 public:
  explicit RomBuilder(uint32_t imageSize = 0x200000);

  std::vector<uint8_t>& image() { return image_; }
  const std::vector<uint8_t>& image() const { return image_; }

  RomBuilder& Put(uint32_t offset, std::span<const uint8_t> bytes);
  RomBuilder& Put8(uint32_t offset, uint8_t value);
  RomBuilder& Put16(uint32_t offset, uint16_t value);

  // A BlockTable at tableOffset (which should start a bank) whose blocks follow
  // the table back to back. Returns the (start, end) ROM offsets of each block.
  std::vector<std::pair<uint32_t, uint32_t>> PutBlockTable(
      uint32_t tableOffset, const std::vector<std::vector<uint8_t>>& blocks);

  // A text block: the pointer table at pointerTable, the strings back to back from
  // stringsAt (in the bank of the block's textBank); pointer i = low 16 bits of the
  // offset of string i. Returns the offset after the last string.
  uint32_t PutStrings(uint32_t pointerTable, uint32_t stringsAt,
                      const std::vector<std::vector<uint8_t>>& strings);

  // The whole file: the cartridge header (title, sizes, checksum) filled in, with
  // a 512-byte copier header in front when asked.
  std::vector<uint8_t> Build(bool copierHeader) const;

 private:
  std::vector<uint8_t> image_;
};

// Game strings (header byte, extension bytes, codes) by kind.
std::vector<uint8_t> ByteString(std::span<const uint8_t> codes);   // kind 0
std::vector<uint8_t> WordString(std::span<const uint16_t> codes);  // kind 7
std::vector<uint8_t> ExtendedString(std::span<const uint8_t> extensions,
                                    std::span<const uint8_t> codes);  // kinds 1-6

// UTF-8 text of ASCII and half-width katakana to the single-byte codes of the
// sample font (ASCII as is, U+FF61-U+FF9F at 0xA1-0xDF); other characters give '?'.
std::vector<uint8_t> KanaCodes(std::string_view utf8);

}  // namespace varnel::demo
