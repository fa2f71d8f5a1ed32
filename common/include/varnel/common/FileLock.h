#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "varnel/common/Outcome.h"

namespace varnel::common {

// How long a writer waits for another one to finish before it gives up.
inline constexpr std::chrono::milliseconds kLockWait{3000};

// An advisory lock (flock) on the file a path names, held from before the file
// is read until its new bytes are written, so that two read-modify-write runs on
// one ROM take turns instead of one silently undoing the other. Every save of
// the programs takes it for its write; a command that reads and writes a file
// back takes it before the read and hands it to WriteFileAtomically.
//
// Advisory: it orders our own writers (both programs, every command), not
// programs that never ask for it.
class TargetLock {
 public:
  TargetLock() = default;
  ~TargetLock();
  TargetLock(TargetLock&& other) noexcept;
  TargetLock& operator=(TargetLock&& other) noexcept;
  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;

  // True while a lock is held (false for a target that needed none).
  bool held() const { return fd_ >= 0; }
  // True when the lock is on the file `path` names now (the same file, not an
  // earlier one that a save has since replaced).
  bool Covers(const std::filesystem::path& path) const;
  void Release();

 private:
  friend struct LockAccess;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

enum class LockStatus : uint8_t {
  Locked,
  NotNeeded,  // no file of that name yet, or a device or pipe: nothing to lock
  InUse,      // another writer held it for the whole wait
  Failed,     // the file could not be opened to lock it
};

struct LockResult : Outcome {
  LockStatus status = LockStatus::Failed;
  TargetLock lock;

  bool ok() const { return status == LockStatus::Locked || status == LockStatus::NotNeeded; }
};

// Locks the regular file `path` names (symbolic links followed), waiting up to
// `wait` for another writer to finish. A file system that has no locks gives
// NotNeeded: the save goes on as it would have without them.
LockResult LockTarget(const std::filesystem::path& path,
                      std::chrono::milliseconds wait = kLockWait);

}  // namespace varnel::common
