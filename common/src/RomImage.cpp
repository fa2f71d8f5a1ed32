#include "varnel/common/RomImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace varnel::common {

namespace {

// False when the file ends before `size` bytes or cannot be read.
bool ReadAllAt(int fd, uint8_t* out, size_t size, uint64_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool HasExpectedTitle(std::span<const uint8_t> image) {
  const ImageView view(image);
  const std::span<const uint8_t> title = view.slice(kTitleOffset, kExpectedTitle.size());
  return title.size() == kExpectedTitle.size() &&
         std::memcmp(title.data(), kExpectedTitle.data(), title.size()) == 0;
}

RomReadResult ReadRomFile(const std::filesystem::path& path) {
  RomReadResult result;
  // O_NONBLOCK: a pipe or a device must not hang the open; neither is a ROM.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return result;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return result;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > kMaxRomFileSize) {
    result.status = RomReadStatus::TooLarge;
    return result;
  }

  // The title before the rest: a wrong file costs 15 bytes, not its whole size.
  result.headerSize = CopierHeaderSize(size);
  char title[kExpectedTitle.size()];
  const uint64_t titleAt = uint64_t{result.headerSize} + kTitleOffset;
  if (size < titleAt + sizeof title ||
      !ReadAllAt(fd, reinterpret_cast<uint8_t*>(title), sizeof title, titleAt) ||
      std::memcmp(title, kExpectedTitle.data(), sizeof title) != 0) {
    result.headerSize = 0;
    result.status = RomReadStatus::WrongTitle;
    return result;
  }

  try {
    result.file.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    result.headerSize = 0;
    result.status = RomReadStatus::OutOfMemory;
    return result;
  }
  // The file may have changed since fstat; what was read is checked again.
  if (!ReadAllAt(fd, result.file.data(), result.file.size(), 0) ||
      CopierHeaderSize(result.file.size()) != result.headerSize ||
      !HasExpectedTitle(std::span<const uint8_t>(result.file).subspan(result.headerSize))) {
    result = RomReadResult{};
    return result;
  }
  result.status = RomReadStatus::Ok;
  return result;
}

}  // namespace varnel::common
