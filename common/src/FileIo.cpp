#include "varnel/common/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace varnel::common {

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

WriteResult WriteFileAtomically(const std::filesystem::path& target,
                                std::span<const uint8_t> bytes) {
  WriteResult result;
  const std::filesystem::path dir =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    result.detail = std::strerror(errno);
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
      result.detail = std::strerror(errno);
      ::close(fd);
      ::unlink(pattern.c_str());
      return result;
    }
    done += static_cast<size_t>(n);
  }
  // The descriptor is closed whatever fsync says; the first failure is the one reported.
  const bool synced = ::fsync(fd) == 0;
  const int syncErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    result.detail = std::strerror(synced ? errno : syncErrno);
    ::unlink(pattern.c_str());
    return result;
  }
  if (std::rename(pattern.c_str(), target.c_str()) != 0) {
    result.detail = std::strerror(errno);
    ::unlink(pattern.c_str());
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace varnel::common
