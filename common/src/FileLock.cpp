#include "varnel/common/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

namespace varnel::common {

struct LockAccess {
  static void Set(TargetLock& lock, int fd, const struct stat& st) {
    lock.fd_ = fd;
    lock.device_ = st.st_dev;
    lock.inode_ = st.st_ino;
  }
};

TargetLock::~TargetLock() {
  Release();
}

TargetLock::TargetLock(TargetLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), device_(other.device_), inode_(other.inode_) {}

TargetLock& TargetLock::operator=(TargetLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

void TargetLock::Release() {
  // Closing the descriptor ends the flock.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TargetLock::Covers(const std::filesystem::path& path) const {
  struct stat st {};
  return fd_ >= 0 && ::stat(path.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

namespace {

// Reading is enough for flock; a file only its owner may write (0200) is opened
// for writing instead. O_NONBLOCK: a pipe must not hang the open.
int OpenForLock(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 && errno == EACCES) {
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
  return fd;
}

}  // namespace

LockResult LockTarget(const std::filesystem::path& path, std::chrono::milliseconds wait) {
  LockResult result;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const int fd = OpenForLock(path);
    if (fd < 0) {
      if (errno == ENOENT) {
        result.status = LockStatus::NotNeeded;
      } else {
        result.status = LockStatus::Failed;
        result.detail = std::strerror(errno);
      }
      return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      result.status = LockStatus::NotNeeded;
      return result;
    }
    bool locked = false;
    for (;;) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        locked = true;
        break;
      }
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        // No locks on this file system (some network and FUSE mounts).
        ::close(fd);
        result.status = LockStatus::NotNeeded;
        return result;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!locked) {
      ::close(fd);
      result.status = LockStatus::InUse;
      const auto ms = wait.count();
      result.detail =
          "another program is writing it, or an editor holds unsaved changes of it (it stayed "
          "locked for " +
          (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s)" : std::to_string(ms) + " ms)");
      return result;
    }
    // The writer before us may have replaced the file by a rename: then the
    // lock is on the old file, and the new one is locked instead.
    struct stat now {};
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
      LockAccess::Set(result.lock, fd, st);
      result.status = LockStatus::Locked;
      return result;
    }
    ::close(fd);
  }
}

}  // namespace varnel::common
