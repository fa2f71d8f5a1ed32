/*
 * Assembles a ROM image in memory and encodes the strings that go into it. Every write goes
 * through Put, which checks bounds against the size fixed at construction, and the Put methods
 * that return the builder can be chained. ByteString, WordString and ExtendedString make the byte
 * runs that PutBlockTable and PutStrings can lay out behind 16-bit pointers. Build then works on a
 * copy, so the builder can be changed and built again afterwards.
 */
#include "varnel/demo/RomBuilder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "varnel/common/HeaderChecksum.h"
#include "varnel/common/RomImage.h"

using namespace varnel::common;

namespace varnel::demo {

RomBuilder::RomBuilder(uint32_t imageSize) : image_(imageSize, 0) {}

RomBuilder& RomBuilder::Put(uint32_t offset, std::span<const uint8_t> bytes) {
  // The sum is made in 64 bits: in 32 bits an offset near the top of the range could wrap round
  // and pass the check.
  if (uint64_t{offset} + bytes.size() > image_.size()) {
    throw std::out_of_range("RomBuilder: bytes beyond the image");
  }
  std::copy(bytes.begin(), bytes.end(), image_.begin() + offset);
  return *this;
}

RomBuilder& RomBuilder::Put8(uint32_t offset, uint8_t value) {
  return Put(offset, std::span<const uint8_t>(&value, 1));
}

RomBuilder& RomBuilder::Put16(uint32_t offset, uint16_t value) {
  // Low byte first, whatever the host's byte order: 0x2346 is stored as 46 23.
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  return Put(offset, bytes);
}

std::vector<std::pair<uint32_t, uint32_t>> RomBuilder::PutBlockTable(
    uint32_t tableOffset, const std::vector<std::vector<uint8_t>>& blocks) {
  std::vector<std::pair<uint32_t, uint32_t>> places;
  // Pointers count from the start of the table's own 64 KB bank. With a table at 0x12340 and three
  // blocks, base is 0x10000, the first block follows the table at 0x12346, and its entry holds
  // 0x2346.
  const uint32_t base = tableOffset & 0xFF0000u;
  uint32_t at = tableOffset + 2 * static_cast<uint32_t>(blocks.size());
  for (size_t k = 0; k < blocks.size(); ++k) {
    // A block that starts beyond the bank has no 16-bit pointer; the cast below would silently cut
    // it. Blocks already written stay in the image when this throws.
    if (at - base > 0xFFFF) throw std::out_of_range("RomBuilder: blocks beyond the bank");
    Put16(tableOffset + 2 * static_cast<uint32_t>(k), static_cast<uint16_t>(at - base));
    Put(at, blocks[k]);
    // Start and end of the block, the end exclusive; an empty block gives two equal offsets.
    places.emplace_back(at, at + static_cast<uint32_t>(blocks[k].size()));
    at += static_cast<uint32_t>(blocks[k].size());
  }
  return places;
}

uint32_t RomBuilder::PutStrings(uint32_t pointerTable, uint32_t stringsAt,
                                const std::vector<std::vector<uint8_t>>& strings) {
  uint32_t at = stringsAt;
  for (size_t i = 0; i < strings.size(); ++i) {
    // Only the low 16 bits are kept, so a reader must know the bank of the strings from elsewhere.
    Put16(pointerTable + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(at & 0xFFFF));
    Put(at, strings[i]);
    at += static_cast<uint32_t>(strings[i].size());
  }
  // The offset just past the last string, where more data can follow; with no strings it is
  // stringsAt itself.
  return at;
}

std::vector<uint8_t> RomBuilder::Build(bool copierHeader) const {
  std::vector<uint8_t> image = image_;
  if (image.size() >= 0x10000) {
    // A HiROM cartridge header: title padded with blanks, then the map mode,
    // sizes, and the checksum as emulators check it.
    char title[21];
    std::memset(title, ' ', sizeof title);
    std::memcpy(title, kExpectedTitle.data(), kExpectedTitle.size());
    std::memcpy(image.data() + kTitleOffset, title, sizeof title);
    image[0xFFD5] = 0x31;  // HiROM, fast
    image[0xFFD6] = 0x02;  // ROM and battery-backed RAM
    // The smallest power of two, in KB, that holds the image: 0x10000 bytes give 6, and 0x180000
    // bytes round up to 11, that is 2 MB.
    uint8_t sizeCode = 0;
    while ((1024u << sizeCode) < image.size()) ++sizeCode;
    image[0xFFD7] = sizeCode;
    image[0xFFD8] = 0x03;
    image[0xFFD9] = 0x00;  // Japan
    image[0xFFDA] = 0x33;
    image[0xFFDB] = 0x00;
    // Comes after all header fields, since a byte changed later would no longer match the
    // checksum.
    FixHeaderChecksum(image);
  } else if (image.size() >= kTitleOffset + kExpectedTitle.size()) {
    // An image too small for the full header gets the bare title, without blanks; a still smaller
    // one is left as it is.
    std::memcpy(image.data() + kTitleOffset, kExpectedTitle.data(), kExpectedTitle.size());
  }
  if (!copierHeader) return image;
  std::vector<uint8_t> file(512 + image.size(), 0);
  // The copier's own header: size in 8 KB units, then its marker bytes.
  const uint32_t units = static_cast<uint32_t>(image.size() / 8192);
  // Low byte first: a 4 MB image is 512 units, stored as 00 02.
  file[0] = static_cast<uint8_t>(units);
  file[1] = static_cast<uint8_t>(units >> 8);
  file[8] = 0xAA;
  file[9] = 0xBB;
  file[10] = 0x04;
  std::copy(image.begin(), image.end(), file.begin() + 512);
  return file;
}

std::vector<uint8_t> ByteString(std::span<const uint8_t> codes) {
  if (codes.empty() || codes.size() > 32) throw std::invalid_argument("1 to 32 codes");
  std::vector<uint8_t> s;
  // The count is stored less one, so 1 to 32 codes fit the low five bits and the upper three stay
  // 0.
  s.push_back(static_cast<uint8_t>(codes.size() - 1));
  s.insert(s.end(), codes.begin(), codes.end());
  return s;
}

std::vector<uint8_t> WordString(std::span<const uint16_t> codes) {
  if (codes.empty() || codes.size() > 32) throw std::invalid_argument("1 to 32 codes");
  std::vector<uint8_t> s;
  // All three upper bits set mark two-byte codes: three codes give 0xE2, then six bytes, each code
  // low byte first.
  s.push_back(static_cast<uint8_t>(0xE0 | (codes.size() - 1)));
  for (uint16_t c : codes) {
    s.push_back(static_cast<uint8_t>(c));
    s.push_back(static_cast<uint8_t>(c >> 8));
  }
  return s;
}

std::vector<uint8_t> ExtendedString(std::span<const uint8_t> extensions,
                                    std::span<const uint8_t> codes) {
  if (codes.empty() || codes.size() > 32) throw std::invalid_argument("1 to 32 codes");
  if (extensions.empty() || extensions.size() > 6) throw std::invalid_argument("1 to 6 extensions");
  std::vector<uint8_t> s;
  // The upper three bits hold the number of extensions. The limit of 1 to 6 keeps them apart from
  // 0 and 7, which the other two forms use. Two extensions and five codes give 0x44.
  s.push_back(static_cast<uint8_t>((extensions.size() << 5) | (codes.size() - 1)));
  s.insert(s.end(), extensions.begin(), extensions.end());
  s.insert(s.end(), codes.begin(), codes.end());
  return s;
}

std::vector<uint8_t> KanaCodes(std::string_view utf8) {
  std::vector<uint8_t> codes;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<uint8_t>(utf8[i]);
    uint32_t cp = 0;
    size_t n = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
      n = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu) << 6) |
           (static_cast<uint8_t>(utf8[i + 2]) & 0x3Fu);
      n = 3;
    } else {
      // A stray, cut-off or four-byte sequence becomes one question mark: its continuation bytes
      // are skipped with it.
      cp = '?';
      while (i + n < utf8.size() && (static_cast<uint8_t>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    }
    if (cp < 0x80) {
      codes.push_back(static_cast<uint8_t>(cp));
    } else if (cp >= 0xFF61 && cp <= 0xFF9F) {
      // Half-width katakana lie in the same order in Unicode as in the single-byte codes 0xA1 to
      // 0xDF: U+FF71 becomes 0xB1.
      codes.push_back(static_cast<uint8_t>(0xA1 + (cp - 0xFF61)));
    } else {
      codes.push_back('?');
    }
    i += n;
  }
  return codes;
}

}  // namespace varnel::demo
