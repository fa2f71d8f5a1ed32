#include "varnel/common/RomImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

namespace varnel {

bool HasExpectedTitle(std::span<const uint8_t> image) {
  const ImageView view(image);
  const std::span<const uint8_t> title = view.slice(kTitleOffset, kExpectedTitle.size());
  return title.size() == kExpectedTitle.size() &&
         std::memcmp(title.data(), kExpectedTitle.data(), title.size()) == 0;
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  if (length < 0) return false;
  in.seekg(0, std::ios::beg);
  out.resize(static_cast<size_t>(length));
  if (length > 0 && !in.read(reinterpret_cast<char*>(out.data()), length)) return false;
  return true;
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

WriteResult WriteFileAtomically(const std::filesystem::path& target,
                                std::span<const uint8_t> bytes) {
  WriteResult result;
  const std::filesystem::path dir =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    result.error = std::strerror(errno);
    return result;
  }
  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = std::strerror(errno);
      ::close(fd);
      ::unlink(pattern.c_str());
      return result;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    result.error = std::strerror(errno);
    ::unlink(pattern.c_str());
    return result;
  }
  if (std::rename(pattern.c_str(), target.c_str()) != 0) {
    result.error = std::strerror(errno);
    ::unlink(pattern.c_str());
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace varnel
