#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/common/ImageView.h"

namespace varnel::common {

// Internal title of the cartridge header, compared byte for byte.
inline constexpr uint32_t kTitleOffset = 0xFFC0;
inline constexpr std::string_view kExpectedTitle = "VARNEL QUORATH2";

// Copiers put a 512-byte header in front of the dump. Cartridge sizes are whole
// multiples of 32 KB, so bit 9 of the file size alone tells whether one is there.
constexpr uint32_t CopierHeaderSize(uint64_t fileSize) {
  return static_cast<uint32_t>(fileSize & 0x200);
}

// True when the 15 bytes at 0xFFC0 of the image spell the expected title.
bool HasExpectedTitle(std::span<const uint8_t> image);

// A ROM file held whole in memory. The copier header stays in front of the image
// so that a save writes the file back exactly as it was read.
struct RomImage {
  std::vector<uint8_t> file;  // the whole file, copier header included
  uint32_t romHeaderSize = 0;
  std::string romPath;
  bool romModified = false;

  bool loaded() const { return !file.empty(); }
  uint32_t romFileSize() const { return static_cast<uint32_t>(file.size()); }
  // The image: the file's bytes after the copier header; null when none is loaded.
  uint8_t* romData() { return loaded() ? file.data() + romHeaderSize : nullptr; }
  const uint8_t* romData() const { return loaded() ? file.data() + romHeaderSize : nullptr; }
  size_t imageSize() const { return loaded() ? file.size() - romHeaderSize : 0; }
  std::span<uint8_t> image() { return {romData(), imageSize()}; }
  std::span<const uint8_t> image() const { return {romData(), imageSize()}; }
  ImageView view() const { return ImageView(image()); }
  void release() {
    file.clear();
    file.shrink_to_fit();
  }
};

// No dump of this game comes near this size; a larger file is refused before
// a byte of it is read.
inline constexpr uint64_t kMaxRomFileSize = 64ull << 20;

enum class RomReadStatus {
  Ok,
  CannotOpen,   // the file cannot be opened or read
  OutOfMemory,  // no room for the file's bytes
  WrongTitle,   // too short for the header, or another title
  TooLarge,     // larger than kMaxRomFileSize
};

struct RomReadResult {
  RomReadStatus status = RomReadStatus::CannotOpen;
  std::vector<uint8_t> file;
  uint32_t headerSize = 0;
  // WrongTitle: the file's size and the 15 bytes found where the title belongs
  // (after the copier header its size says), none when it ends before them.
  uint64_t fileSize = 0;
  std::vector<uint8_t> titleFound;
};

// Reads a ROM file by the rules both programs share: the size and the title are
// checked first, and only a file that passes both is read whole. On success the
// result holds the file and its copier header size.
RomReadResult ReadRomFile(const std::filesystem::path& path);

// Why a file failed the title check, in words for the user: its size, and what
// it holds where the title belongs against the title expected there
// ('2345 bytes, too few to reach the title at 0xFFC0 ...'). Bytes that are
// no printable ASCII are written as \xNN, so the text is ASCII.
std::string WrongTitleReason(const RomReadResult& read);

}  // namespace varnel::common
