#include "varnel/common/RomImage.h"

#include "varnel/common/FileIo.h"

#include <cstring>
#include <fstream>
#include <new>

namespace varnel::common {

bool HasExpectedTitle(std::span<const uint8_t> image) {
  const ImageView view(image);
  const std::span<const uint8_t> title = view.slice(kTitleOffset, kExpectedTitle.size());
  return title.size() == kExpectedTitle.size() &&
         std::memcmp(title.data(), kExpectedTitle.data(), title.size()) == 0;
}

RomReadResult ReadRomFile(const std::filesystem::path& path) {
  RomReadResult result;
  try {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // romFileSize is a 32-bit field; a file beyond it cannot be a dump of this game.
    if (ec || size > UINT32_MAX || !ReadWholeFile(path, result.file)) {
      result.file.clear();
      result.status = RomReadStatus::CannotOpen;
      return result;
    }
  } catch (const std::bad_alloc&) {
    result.file.clear();
    result.status = RomReadStatus::OutOfMemory;
    return result;
  }
  result.headerSize = CopierHeaderSize(result.file.size());
  const std::span<const uint8_t> image =
      result.file.size() >= result.headerSize
          ? std::span<const uint8_t>(result.file).subspan(result.headerSize)
          : std::span<const uint8_t>();
  if (!HasExpectedTitle(image)) {
    result.file.clear();
    result.file.shrink_to_fit();
    result.status = RomReadStatus::WrongTitle;
    return result;
  }
  result.status = RomReadStatus::Ok;
  return result;
}

}  // namespace varnel::common
