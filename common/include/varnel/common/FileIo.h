#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "varnel/common/FileLock.h"
#include "varnel/common/Outcome.h"

namespace varnel::common {

// Reads a regular file whole; false when it cannot be opened or read, and for
// anything else (a folder, a pipe, a device), which is opened without blocking
// and refused, so that a FIFO never hangs the reader.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out);

// A regular file's bytes, mapped read-only into memory instead of copied:
// a 4 MiB ROM is read in a fraction of the time a read() into a new buffer
// takes (no copy, no fresh page to clear). Refuses what ReadWholeFile refuses;
// a file that cannot be mapped is read instead. Mapped pages stay the file's:
// should another program cut the file short meanwhile, touching the lost part
// raises SIGBUS, which a holder that cannot rule that out must handle (the
// command line ends with a message and writes nothing).
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool Open(const std::filesystem::path& path);
  void Close();
  std::span<const uint8_t> bytes() const { return {data_, size_}; }
  size_t size() const { return size_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
  std::vector<uint8_t> copy_;  // a file that could not be mapped
};

// Makes a SIGBUS, what touching a MappedFile's lost part raises, end the
// process at once with `message` on stderr and exit status `status` (both kept
// for the life of the process). For a program that touches mapped bytes only
// before it writes anything; false when the handler could not be installed.
bool EndProcessOnCutShortMapping(const char* message, int status);

// True when `path` (links followed) names something that exists and is not a
// regular file: a folder, a pipe, a device or a socket.
bool IsSpecialFile(const std::filesystem::path& path);

enum class WriteStatus : uint8_t {
  Written,
  Failed,    // nothing changed (detail says why), except where detail says otherwise
  ReadOnly,  // the file is write-protected: left as it is
  InUse,     // another writer held the file's lock for the whole wait
};

// How the bytes reached the file.
enum class WriteMethod : uint8_t {
  None,
  Replaced,  // a complete new file took the old one's place (or appeared whole)
  InPlace,   // the file itself was rewritten (see the rules below)
  Direct,    // a device, a pipe or another file that is not a regular file
};

struct WriteResult : Outcome {
  bool ok = false;
  WriteStatus status = WriteStatus::Failed;
  WriteMethod method = WriteMethod::None;
};

// How far a write goes to survive a crash of the machine (a power cut).
enum class Durability : uint8_t {
  // A file that holds the user's work (a ROM, a script, a glyph data file, a
  // block list, a table, a patch): the new bytes, then the folder's entry, are
  // synced before the write reports success.
  Durable,
  // A new file of a batch (pictures, decoded or encoded blocks, dumped data):
  // put in place whole, without a sync of its own, so a crash may lose it. A
  // file it replaces is still synced before the rename, so the old or the new
  // one stays whole. Nor is its folder synced.
  Batch,
};

// The steps of a save that decide what a crash leaves, in the order they
// happen (reported to WriteOptions::observe once each has succeeded).
enum class WriteStep : uint8_t {
  FileSynced,    // the new bytes reached the disk (fsync of the file written)
  Linked,        // an unnamed temporary file got a name (the target's or one beside it)
  Renamed,       // a temporary file took the target's name
  FolderSynced,  // the folder's entries reached the disk
};

struct WriteOptions {
  Durability durability = Durability::Durable;
  // The caller's lock on the target, taken before it read the file. Without
  // one (or with one on another file) the write takes its own for the write.
  const TargetLock* lock = nullptr;
  std::chrono::milliseconds lockWait = kLockWait;
  // False: a named temporary file even where the system has unnamed ones
  // (what file systems without O_TMPFILE get).
  bool unnamedTemporary = true;
  // Called once the new bytes are written, just before the save completes (the
  // temporary file's rename, or the end of an in-place rewrite); tests
  // interrupt a save there.
  std::function<void()> beforeCommit;
  // Told of each step of WriteStep with the path it concerns (the file's own
  // name for FileSynced of an unnamed file is empty); tests follow the order.
  std::function<void(WriteStep, const std::string&)> observe;
};

// Writes a whole file so that the file keeps what it is, and an interrupted or
// failed write leaves the old bytes. The rules:
//  - A symbolic link is followed to the file it names; a dangling one makes
//    that file. The link itself stays.
//  - A device, a pipe or another file that is not a regular file is written
//    as it stands, without a temporary file (so "-o /dev/stdout" works).
//  - A file the user could not write is refused (ReadOnly); for root, who may
//    write anything, that is a file with no write bit for anyone (mode 0444).
//  - A regular file is replaced whole: the bytes go to a temporary file beside
//    it (unnamed where the system has them, so a kill leaves nothing behind),
//    which gets the old file's owner, group and mode and then takes its place
//    by a rename; a new file appears complete.
//  - A file with several names (hard links), and a file whose owner or group a
//    new file could not be given, is rewritten in place: every name goes on
//    seeing one file with the new bytes.
//  - When no temporary file can be made beside it (a read-only folder, a
//    bind-mounted file), the file is rewritten in place with a `warning`.
//  - An in-place rewrite that fails puts the old bytes back where it can.
//  - SIGINT, SIGTERM and SIGHUP during a save remove its temporary file; during
//    an in-place rewrite they take effect once the file is whole again.
//  - The write holds the file's lock (TargetLock) while it runs.
WriteResult WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                                const WriteOptions& options = {});

// Makes the names written into a folder survive a crash; the end of a batch of
// Durability::Batch writes. Failures are ignored: the files are whole either way.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace varnel::common
