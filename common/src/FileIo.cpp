#include "varnel/common/FileIo.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>

namespace varnel::common {

namespace fs = std::filesystem;

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& out) {
  // O_NONBLOCK: opening a FIFO with no writer would wait for one for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    try {
      out.resize(static_cast<size_t>(st.st_size));
    } catch (...) {
      ::close(fd);
      throw;
    }
    size_t done = 0;
    while (ok && done < out.size()) {
      const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;  // a file that shrank while it was read ends early
        break;
      }
      done += static_cast<size_t>(n);
    }
    out.resize(done);
  }
  ::close(fd);
  return ok;
}

bool MappedFile::Open(const fs::path& path) {
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  const auto size = static_cast<size_t>(st.st_size);
  if (size > 0) {
    // MAP_POPULATE: every page in one call rather than a fault per page.
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (at != MAP_FAILED) {
      data_ = static_cast<const uint8_t*>(at);
      size_ = size;
      mapped_ = true;
      ::close(fd);
      return true;
    }
  }
  ::close(fd);
  if (!ReadWholeFile(path, copy_)) return false;
  data_ = copy_.data();
  size_ = copy_.size();
  return true;
}

void MappedFile::Close() {
  if (mapped_) ::munmap(const_cast<uint8_t*>(data_), size_);
  mapped_ = false;
  data_ = nullptr;
  size_ = 0;
  copy_ = {};
}

namespace {

const char* cutShortMessage = "";
int cutShortStatus = 1;

extern "C" void EndOnCutShortMapping(int) {
  // Only what a signal handler may call.
  const ssize_t ignored = ::write(STDERR_FILENO, cutShortMessage, std::strlen(cutShortMessage));
  (void)ignored;
  ::_exit(cutShortStatus);
}

}  // namespace

bool EndProcessOnCutShortMapping(const char* message, int status) {
  cutShortMessage = message;
  cutShortStatus = status;
  struct sigaction action {};
  action.sa_handler = EndOnCutShortMapping;
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGBUS, &action, nullptr) == 0;
}

bool IsSpecialFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return !ec && fs::exists(status) && !fs::is_regular_file(status);
}

namespace {

// --- Terminating signals during a save --------------------------------------
//
// A process-wide record is unavoidable here: a signal handler can reach nothing
// else. It holds the names of the temporary files that exist right now and
// whether an in-place rewrite is under way.

constexpr int kGuardedSignals[] = {SIGHUP, SIGINT, SIGTERM};
constexpr size_t kGuardedCount = std::size(kGuardedSignals);
constexpr size_t kTempSlots = 16;

struct TempSlot {
  std::atomic<bool> claimed{false};  // taken by a save (among threads)
  std::atomic<bool> used{false};     // its name is complete: the handler may remove it
  char path[PATH_MAX] = {};
};

TempSlot gTempSlots[kTempSlots];
std::atomic<int> gInPlaceWrites{0};
volatile std::sig_atomic_t gPendingSignal = 0;

std::mutex gGuardMutex;
int gGuardUsers = 0;
struct sigaction gPreviousActions[kGuardedCount];
bool gInstalled[kGuardedCount] = {};

void RaiseWithDefault(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

extern "C" void OnTerminatingSignal(int sig) {
  if (gInPlaceWrites.load() > 0) {
    // Ending now would leave a half-rewritten file; the rewrite raises it again.
    gPendingSignal = sig;
    return;
  }
  for (TempSlot& slot : gTempSlots) {
    if (slot.used.load()) ::unlink(slot.path);
  }
  // Blocked while this handler runs: delivered with the default action on return.
  RaiseWithDefault(sig);
}

// Installs the handler, for the time of a save, on the signals that would end
// the process without a word. Signals a program ignores or handles itself are
// left to it.
class SignalGuard {
 public:
  SignalGuard() {
    std::lock_guard<std::mutex> hold(gGuardMutex);
    if (gGuardUsers++ > 0) return;
    for (size_t i = 0; i < kGuardedCount; ++i) {
      gInstalled[i] = false;
      if (::sigaction(kGuardedSignals[i], nullptr, &gPreviousActions[i]) != 0) continue;
      const struct sigaction& previous = gPreviousActions[i];
      if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) continue;
      struct sigaction ours {};
      ours.sa_handler = OnTerminatingSignal;
      sigemptyset(&ours.sa_mask);
      for (int other : kGuardedSignals) sigaddset(&ours.sa_mask, other);
      ours.sa_flags = SA_RESTART;
      gInstalled[i] = ::sigaction(kGuardedSignals[i], &ours, nullptr) == 0;
    }
  }
  ~SignalGuard() {
    std::lock_guard<std::mutex> hold(gGuardMutex);
    if (--gGuardUsers > 0) return;
    for (size_t i = 0; i < kGuardedCount; ++i) {
      if (gInstalled[i]) ::sigaction(kGuardedSignals[i], &gPreviousActions[i], nullptr);
      gInstalled[i] = false;
    }
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
};

// A temporary file's name, known to the handler while it exists.
class TempName {
 public:
  TempName() = default;
  ~TempName() { Forget(); }
  void Set(const std::string& path) {
    Forget();
    if (path.size() >= PATH_MAX) return;
    for (size_t i = 0; i < kTempSlots; ++i) {
      TempSlot& slot = gTempSlots[i];
      if (slot.claimed.exchange(true)) continue;
      std::memcpy(slot.path, path.c_str(), path.size() + 1);
      slot.used.store(true);
      slot_ = static_cast<int>(i);
      return;
    }
  }
  void Forget() {
    if (slot_ < 0) return;
    gTempSlots[slot_].used.store(false);
    gTempSlots[slot_].claimed.store(false);
    slot_ = -1;
  }
  TempName(const TempName&) = delete;
  TempName& operator=(const TempName&) = delete;

 private:
  int slot_ = -1;
};

// While it lives, a terminating signal waits until the file is whole again.
class InPlaceSection {
 public:
  InPlaceSection() { gInPlaceWrites.fetch_add(1); }
  ~InPlaceSection() {
    if (gInPlaceWrites.fetch_sub(1) == 1 && gPendingSignal != 0) {
      const int sig = gPendingSignal;
      gPendingSignal = 0;
      RaiseWithDefault(sig);
    }
  }
  InPlaceSection(const InPlaceSection&) = delete;
  InPlaceSection& operator=(const InPlaceSection&) = delete;
};

// --- The target ---------------------------------------------------------------

std::string Reason(int err) {
  return std::strerror(err);
}

struct Target {
  fs::path path;  // the file to write, symbolic links followed
  bool exists = false;
  struct stat st {};
  // Reached through a link of /proc (such as /dev/stdout) that names no path of
  // its own: written through the link, never replaced.
  bool throughProcLink = false;
};

// Follows symbolic links one by one, so that a dangling link names the file to
// make. A link whose text does not lead to the file it opens (/proc/self/fd/N
// for a pipe or a deleted file) is the end of the walk.
bool ResolveTarget(const fs::path& given, Target& target, std::string& detail) {
  fs::path path = given;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
      if (errno != ENOENT) {
        detail = Reason(errno);
        return false;
      }
      target.path = path;
      target.exists = false;
      return true;
    }
    if (!S_ISLNK(link.st_mode)) {
      target.path = path;
      target.exists = true;
      target.st = link;
      return true;
    }
    std::error_code ec;
    const fs::path text = fs::read_symlink(path, ec);
    if (ec) {
      detail = ec.message();
      return false;
    }
    const fs::path next = text.is_absolute() ? text : path.parent_path() / text;
    struct stat opened {};
    if (::stat(path.c_str(), &opened) == 0) {
      struct stat named {};
      if (::stat(next.c_str(), &named) != 0 || named.st_dev != opened.st_dev ||
          named.st_ino != opened.st_ino) {
        target.path = path;
        target.exists = true;
        target.st = opened;
        target.throughProcLink = true;
        return true;
      }
    }
    path = next;
  }
  detail = Reason(ELOOP);
  return false;
}

// 0 when the user may write the file, else the reason. Root may write any
// file; for root a file counts as write-protected when nobody has a write bit,
// which is how a user marks a file read-only (chmod a-w).
int WriteAccess(const Target& target) {
  if (::geteuid() == 0) return (target.st.st_mode & 0222) != 0 ? 0 : EACCES;
  return ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// `done`: how many bytes from the start reached the file.
bool WriteAllAt(int fd, std::span<const uint8_t> bytes, int& err, size_t& done) {
  done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {
      err = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAllStream(int fd, std::span<const uint8_t> bytes, int& err) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {
      err = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void Tell(const WriteOptions& options, WriteStep step, const std::string& path) {
  if (options.observe) options.observe(step, path);
}

// The syscalls whose order makes a save survive a crash, each told to the
// options' observer once it has succeeded.
bool SyncFile(int fd, const WriteOptions& options, const std::string& path) {
  if (::fsync(fd) != 0) return false;
  Tell(options, WriteStep::FileSynced, path);
  return true;
}

bool LinkFile(const char* self, const std::string& to, const WriteOptions& options) {
  if (::linkat(AT_FDCWD, self, AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  Tell(options, WriteStep::Linked, to);
  return true;
}

bool RenameFile(const std::string& from, const std::string& to, const WriteOptions& options) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  Tell(options, WriteStep::Renamed, to);
  return true;
}

bool SyncFolderOnce(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

void SyncFolderFor(const fs::path& folder, const WriteOptions& options) {
  // The rename's durability only; the file is complete either way.
  if (SyncFolderOnce(folder)) Tell(options, WriteStep::FolderSynced, folder.string());
}

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// ".NAME.XXXXXX" beside the target; a long name is cut so that the temporary
// name still fits the folder's limit.
std::string TemporaryName(const Target& target) {
  const fs::path folder = FolderOf(target.path);
  long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  std::string name = target.path.filename().string();
  constexpr size_t kExtra = 8;  // the leading '.', '.' and six random letters
  const size_t room = static_cast<size_t>(limit) > kExtra ? static_cast<size_t>(limit) - kExtra : 1;
  if (name.size() > room) name.resize(room);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string suffix(6, 'x');
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  return (folder / ("." + name + "." + suffix)).string();
}

bool IsTemporaryCannotBeMade(int err) {
  // A full disk or no memory is a failure of the save, not of the place.
  return err != ENOSPC && err != EDQUOT && err != ENOMEM && err != EMFILE && err != ENFILE &&
         err != EINTR && err != EIO;
}

bool IsReplaceRefused(int err) {
  // A bind-mounted file (EBUSY), a sticky folder (EPERM), a read-only place.
  return err == EBUSY || err == EXDEV || err == EPERM || err == EACCES || err == EROFS;
}

enum class ReplaceOutcome {
  Done,
  Failed,         // the old file stays; result.detail says why
  KeepOwner,      // a new file could not get the old one's owner: rewrite in place
  CannotReplace,  // no temporary file, or the rename refused: rewrite in place
};

// What rewriting in place needs to hear from the replace that gave up.
struct Fallback {
  std::string reason;
};

ReplaceOutcome ReplaceWhole(const Target& target, std::span<const uint8_t> bytes,
                            const WriteOptions& options, WriteResult& result, Fallback& fallback) {
  const fs::path folder = FolderOf(target.path);
  int fd = -1;
  bool unnamed = false;
  std::string tempPath;
  TempName registered;
  if (options.unnamedTemporary) {
    fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    unnamed = fd >= 0;
  }
  int createErr = 0;
  if (fd < 0) {
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      tempPath = TemporaryName(target);
      registered.Set(tempPath);
      fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
      if (fd < 0) {
        createErr = errno;
        registered.Forget();
        if (createErr != EEXIST) break;
      }
    }
  }
  if (fd < 0) {
    if (!IsTemporaryCannotBeMade(createErr)) {
      result.detail = Reason(createErr);
      return ReplaceOutcome::Failed;
    }
    fallback.reason = "no temporary file could be made beside it (" + Reason(createErr) + ")";
    return ReplaceOutcome::CannotReplace;
  }
  auto discard = [&] {
    ::close(fd);
    if (!unnamed) ::unlink(tempPath.c_str());
  };

  // Owner, group and mode of the file it replaces, before any byte is written.
  struct stat made {};
  ::fstat(fd, &made);
  mode_t mode = 0666 & ~CurrentUmask();
  if (target.exists) {
    mode = target.st.st_mode & 07777;
    if (made.st_uid != target.st.st_uid || made.st_gid != target.st.st_gid) {
      if (::fchown(fd, target.st.st_uid, target.st.st_gid) != 0) {
        discard();
        return ReplaceOutcome::KeepOwner;
      }
    }
  }
  if (::fchmod(fd, mode) != 0) {
    result.detail = Reason(errno);
    discard();
    return ReplaceOutcome::Failed;
  }

  int err = 0;
  size_t done = 0;
  bool written = WriteAllAt(fd, bytes, err, done);
  // A batch's new file goes unsynced; the bytes of a file that takes an old
  // one's place reach the disk before the rename, or a crash could leave the
  // name on an empty file.
  const bool durable = options.durability == Durability::Durable;
  if (written && (durable || target.exists) && !SyncFile(fd, options, tempPath)) {
    err = errno;
    written = false;
  }
  if (!written) {
    result.detail = Reason(err);
    discard();
    return ReplaceOutcome::Failed;
  }
  if (options.beforeCommit) options.beforeCommit();

  if (unnamed) {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (!target.exists && LinkFile(self, target.path.string(), options)) {
      ::close(fd);
      if (durable) SyncFolderFor(folder, options);
      result.method = WriteMethod::Replaced;
      return ReplaceOutcome::Done;
    }
    // A name for the finished file, then the rename over the old one.
    bool linked = false;
    for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
      tempPath = TemporaryName(target);
      registered.Set(tempPath);
      linked = LinkFile(self, tempPath, options);
      if (!linked) {
        err = errno;
        registered.Forget();
        if (err != EEXIST) break;
      }
    }
    ::close(fd);
    if (!linked) {
      // No /proc to link through: the same again with a named temporary file.
      WriteOptions named = options;
      named.unnamedTemporary = false;
      named.beforeCommit = nullptr;
      return ReplaceWhole(target, bytes, named, result, fallback);
    }
  } else if (::close(fd) != 0) {
    result.detail = Reason(errno);
    ::unlink(tempPath.c_str());
    return ReplaceOutcome::Failed;
  }

  if (!RenameFile(tempPath, target.path.string(), options)) {
    err = errno;
    ::unlink(tempPath.c_str());
    if (IsReplaceRefused(err)) {
      fallback.reason = "it could not be replaced (" + Reason(err) + ")";
      return ReplaceOutcome::CannotReplace;
    }
    result.detail = Reason(err);
    return ReplaceOutcome::Failed;
  }
  registered.Forget();
  if (durable) SyncFolderFor(folder, options);
  result.method = WriteMethod::Replaced;
  return ReplaceOutcome::Done;
}

// The old bytes, to put back when a rewrite in place fails; none when the file
// cannot be read (a write-only file): then a failure says the file may be damaged.
std::optional<std::vector<uint8_t>> OldBytes(const Target& target) {
  std::vector<uint8_t> old;
  if (!ReadWholeFile(target.path, old)) return std::nullopt;
  return old;
}

bool RewriteInPlace(const Target& target, std::span<const uint8_t> bytes,
                    const WriteOptions& options, WriteResult& result) {
  const bool regular = !target.exists || S_ISREG(target.st.st_mode);
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
  if (!target.exists) flags |= O_CREAT | O_EXCL;
  const int fd = ::open(target.path.c_str(), flags, 0666);
  if (fd < 0) {
    result.detail = Reason(errno);
    return false;
  }
  int err = 0;
  if (!regular) {
    bool written = WriteAllStream(fd, bytes, err);
    if (::close(fd) != 0 && written) {
      err = errno;
      written = false;
    }
    if (!written) {
      result.detail = Reason(err);
      return false;
    }
    result.method = WriteMethod::Direct;
    return true;
  }

  const std::optional<std::vector<uint8_t>> old =
      target.exists ? OldBytes(target) : std::optional<std::vector<uint8_t>>();
  InPlaceSection section;
  // Over the old bytes first, then cut to size: until the end, a failure has
  // changed only the first `done` bytes, and those can be put back.
  size_t done = 0;
  bool written = WriteAllAt(fd, bytes, err, done);
  if (written && options.beforeCommit) options.beforeCommit();
  if (written && (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 ||
                  !SyncFile(fd, options, target.path.string()))) {
    err = errno;
    written = false;
  }
  if (written) {
    if (::close(fd) != 0) {
      result.detail = Reason(errno);
      return false;
    }
    result.method = WriteMethod::InPlace;
    return true;
  }
  result.detail = Reason(err);
  if (!target.exists) {
    ::close(fd);
    ::unlink(target.path.c_str());
    return false;
  }
  bool restored = false;
  if (old) {
    const size_t changed = std::min(done, old->size());
    int restoreErr = 0;
    size_t restoredBytes = 0;
    restored =
        WriteAllAt(fd, std::span<const uint8_t>(*old).first(changed), restoreErr, restoredBytes) &&
        ::ftruncate(fd, static_cast<off_t>(old->size())) == 0 && ::fsync(fd) == 0;
  }
  ::close(fd);
  result.detail += restored ? "; the old contents were put back"
                            : "; the file was being rewritten in place and may be damaged";
  return false;
}

}  // namespace

void SyncFolder(const fs::path& folder) {
  SyncFolderOnce(folder);  // failures ignored: the files are whole either way
}

WriteResult WriteFileAtomically(const fs::path& givenTarget, std::span<const uint8_t> bytes,
                                const WriteOptions& options) {
  WriteResult result;
  Target target;
  if (!ResolveTarget(givenTarget, target, result.detail)) return result;

  // One writer at a time on a regular file; a lock the caller holds on it counts.
  LockResult own;
  if (target.exists && S_ISREG(target.st.st_mode) &&
      !(options.lock && options.lock->Covers(target.path))) {
    own = LockTarget(target.path, options.lockWait);
    if (own.status == LockStatus::InUse) {
      result.status = WriteStatus::InUse;
      result.detail = own.detail;
      return result;
    }
    // The writer waited for may have replaced the file: see the new one.
    if (::stat(target.path.c_str(), &target.st) != 0) target.exists = errno != ENOENT;
  }

  if (target.exists && S_ISDIR(target.st.st_mode)) {
    result.detail = Reason(EISDIR);
    return result;
  }
  if (target.exists) {
    if (const int err = WriteAccess(target); err != 0) {
      result.status = WriteStatus::ReadOnly;
      result.detail = err == EACCES ? "the file is write-protected" : Reason(err);
      return result;
    }
  }

  const bool regular = !target.exists || S_ISREG(target.st.st_mode);
  if (!regular) {
    result.ok = RewriteInPlace(target, bytes, options, result);
  } else {
    SignalGuard guard;
    const bool inPlace = target.exists && (target.throughProcLink || target.st.st_nlink > 1);
    if (inPlace) {
      result.ok = RewriteInPlace(target, bytes, options, result);
    } else {
      Fallback fallback;
      switch (ReplaceWhole(target, bytes, options, result, fallback)) {
        case ReplaceOutcome::Done:
          result.ok = true;
          break;
        case ReplaceOutcome::Failed:
          break;
        case ReplaceOutcome::KeepOwner:
          result.ok = RewriteInPlace(target, bytes, options, result);
          break;
        case ReplaceOutcome::CannotReplace:
          result.ok = RewriteInPlace(target, bytes, options, result);
          if (result.ok) result.warning = fallback.reason + "; it was written in place";
          break;
      }
    }
  }
  result.status = result.ok ? WriteStatus::Written : WriteStatus::Failed;
  return result;
}

}  // namespace varnel::common
