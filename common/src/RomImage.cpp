#include "varnel/common/RomImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
  const bool titleRead = size >= titleAt + sizeof title &&
                         ReadAllAt(fd, reinterpret_cast<uint8_t*>(title), sizeof title, titleAt);
  if (!titleRead || std::memcmp(title, kExpectedTitle.data(), sizeof title) != 0) {
    result.status = RomReadStatus::WrongTitle;
    // For the reason shown beside the message.
    result.fileSize = size;
    if (titleRead) result.titleFound.assign(title, title + sizeof title);
    // headerSize is kept: the reason says where the title was looked for.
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

namespace {

std::string Quoted(std::span<const uint8_t> bytes) {
  std::string text = "\"";
  for (const uint8_t b : bytes) {
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
      text += static_cast<char>(b);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned{b});
      text += escaped;
    }
  }
  return text + '"';
}

}  // namespace

std::string WrongTitleReason(const RomReadResult& read) {
  const std::string at =
      read.headerSize ? "at 0xFFC0 after its 512-byte copier header" : "at 0xFFC0";
  const std::string expected =
      Quoted({reinterpret_cast<const uint8_t*>(kExpectedTitle.data()), kExpectedTitle.size()});
  const std::string size = std::to_string(read.fileSize) + " bytes";
  if (read.fileSize < uint64_t{read.headerSize} + kTitleOffset + kExpectedTitle.size()) {
    return size + ", too few to reach the title " + at + ", where a ROM of this game holds " +
           expected;
  }
  if (read.titleFound.empty()) return size + "; the title " + at + " could not be read";
  return size + ", with " + Quoted(read.titleFound) + " " + at + " where the internal title " +
         expected + " belongs";
}

}  // namespace varnel::common
