#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "varnel/common/ImageView.h"
#include "varnel/editor/EditorState.h"

namespace varnel::editor {

// The one block whose extension bytes name a character by their whole value and
// give it the code 0x100 | byte.
inline constexpr uint32_t kWholeByteExtensionTable = 0x060000;

// A game string as read from the image: header byte, then N (1 to 32) codes.
struct GameString {
  bool pointerValid = false;  // the pointer-table entry lies inside the image
  bool valid = false;         // ... and so do all the string's bytes
  uint16_t pointer = 0;
  uint32_t offset = 0;  // ROM offset of the header byte
  uint8_t header = 0;
  uint8_t kind = 0;     // header >> 5
  uint8_t count = 0;    // (header & 0x1F) + 1 when valid, else 0
  uint32_t length = 0;  // bytes of the string, header included
  std::array<uint16_t, 32> codes{};
};

// Reads the codes of the string whose header byte is at `offset`. A string that
// runs past the end of the image yields valid == false and no codes.
GameString ReadGameStringAt(common::ImageView image, uint32_t offset, bool wholeByteExtensions);

// Locates string `index` of the block (pointer at pointerTable + 2 x index, the
// string in the bank of textBank) and reads it.
GameString ReadGameString(common::ImageView image, const BlockDescriptor& block, uint32_t index);

// The most codes a game string holds, and the most a string of kinds 1-6 widens.
inline constexpr size_t kMaxGameStringCodes = 32;
inline constexpr size_t kMaxExtensionBytes = 6;

// The bytes of a game string with these codes (1 to 32) in the kind they allow:
// kind 0 when every code is below 0x100; kinds 1-6 when at most six codes are
// wider and each fits its extension byte (up to 0x7FF; in the whole-byte block
// 0x100-0x1FF), the extension bytes in ascending index order; kind 7 (16-bit
// codes) otherwise. Empty for no codes or more than 32.
std::vector<uint8_t> EncodeGameString(std::span<const uint16_t> codes, bool wholeByteExtensions);

}  // namespace varnel::editor
