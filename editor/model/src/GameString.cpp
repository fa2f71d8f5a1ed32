/*
 * Reads strings out of a ROM image and encodes lists of character codes back into the same layout:
 * a header byte, with the kind in its top three bits and the count less one in its low five, then
 * the body. Kind 0 holds one low byte per character, kinds 1 to 6 put that many extension bytes
 * before the low bytes, and kind 7 stores two bytes per character, low byte first. ReadGameString
 * turns a table entry into an offset for ReadGameStringAt. EncodeGameString is the inverse and
 * needs the same wholeByteExtensions setting as the reader.
 */
#include "varnel/editor/GameString.h"

using namespace varnel::common;

namespace varnel::editor {

GameString ReadGameStringAt(ImageView image, uint32_t offset, bool wholeByteExtensions) {
  GameString s;
  s.pointerValid = true;
  s.offset = offset;
  const auto header = image.read8(offset);
  if (!header) return s;
  s.header = *header;
  s.kind = static_cast<uint8_t>(*header >> 5);
  const uint32_t n = (*header & 0x1Fu) + 1;
  const uint32_t k = s.kind;
  // Header 0x43 is kind 2 with n 4, so 1 + 2 + 4 = 7 bytes; header 0xE1 is kind 7 with n 2, so 1 +
  // 2 * 2 = 5.
  const uint32_t length = k == 7 ? 1 + 2 * n : 1 + k + n;
  if (!image.contains(offset, length)) return s;
  s.length = length;
  const uint8_t* p = image.data() + offset + 1;
  if (k == 0) {
    for (uint32_t i = 0; i < n; ++i) s.codes[i] = p[i];
  } else if (k == 7) {
    for (uint32_t i = 0; i < n; ++i)
      s.codes[i] = static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8));
  } else {
    // Extension bytes are used up strictly in their stored order: the next one
    // applies only when it names the character being read.
    const uint8_t* ext = p;
    const uint8_t* codes = p + k;
    uint32_t next = 0;
    for (uint32_t i = 0; i < n; ++i) {
      uint16_t code = codes[i];
      if (next < k) {
        // An extension that names a character already passed stays next in line, so neither it nor
        // those after it take effect.
        const uint8_t e = ext[next];
        if (wholeByteExtensions) {
          if (e == i) {
            code = static_cast<uint16_t>(0x100 | code);
            ++next;
          }
        } else if ((e & 0x1Fu) == i) {
          // Extension 0x43 names character 3 and adds 0x200, so low byte 0x15 becomes code 0x215.
          code = static_cast<uint16_t>(((e >> 5) << 8) | code);
          ++next;
        }
      }
      s.codes[i] = code;
    }
  }
  s.count = static_cast<uint8_t>(n);
  s.valid = true;
  return s;
}

GameString ReadGameString(ImageView image, const BlockDescriptor& block, uint32_t index) {
  GameString s;
  const auto pointer = image.read16(uint64_t{block.pointerTable} + 2 * uint64_t{index});
  if (!pointer) return s;
  // Only the bank byte of textBank counts: 0x128000 with pointer 0x4321 gives 0x124321.
  const uint32_t offset = (block.textBank & 0xFF0000u) + *pointer;
  s = ReadGameStringAt(image, offset, block.pointerTable == kWholeByteExtensionTable);
  s.pointer = *pointer;
  return s;
}

std::vector<uint8_t> EncodeGameString(std::span<const uint16_t> codes, bool wholeByteExtensions) {
  const size_t n = codes.size();
  // The header stores n - 1, so an empty string has no encoding; an empty result means refusal.
  if (n == 0 || n > kMaxGameStringCodes) return {};
  std::vector<uint8_t> extensions;
  bool fitsExtensions = true;
  for (size_t i = 0; i < n; ++i) {
    const uint16_t code = codes[i];
    if (code < 0x100) continue;
    if (wholeByteExtensions ? code > 0x1FF : code > 0x7FF) {
      fitsExtensions = false;
      break;
    }
    extensions.push_back(wholeByteExtensions ? static_cast<uint8_t>(i)
                                             : static_cast<uint8_t>(((code >> 8) << 5) | i));
  }
  const auto countBits = static_cast<uint8_t>(n - 1);
  std::vector<uint8_t> bytes;
  // One code too large for an extension, or too many codes above 0xFF, moves the whole string to
  // the 16-bit form.
  if (fitsExtensions && extensions.size() <= kMaxExtensionBytes) {
    bytes.reserve(1 + extensions.size() + n);
    bytes.push_back(static_cast<uint8_t>((extensions.size() << 5) | countBits));
    bytes.insert(bytes.end(), extensions.begin(), extensions.end());
    for (uint16_t code : codes) bytes.push_back(static_cast<uint8_t>(code & 0xFF));
  } else {
    bytes.reserve(1 + 2 * n);
    bytes.push_back(static_cast<uint8_t>(0xE0 | countBits));
    for (uint16_t code : codes) {
      bytes.push_back(static_cast<uint8_t>(code & 0xFF));
      bytes.push_back(static_cast<uint8_t>(code >> 8));
    }
  }
  return bytes;
}

}  // namespace varnel::editor
