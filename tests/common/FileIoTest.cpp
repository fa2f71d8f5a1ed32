// The writer's rules: what a save does to the file it replaces, the lock, and
// what an interruption or a failure leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TestData.h"
#include "TestFiles.h"
#include "varnel/common/FileIo.h"
#include "varnel/common/FileLock.h"

using namespace varnel::common;
using varnel::testing::Bytes;
using varnel::testing::ReadFileBytes;
using varnel::testing::ScratchDir;
using varnel::testing::WriteFileBytes;

namespace varnel {
namespace {

namespace fs = std::filesystem;

const Bytes kOld = varnel::testing::RandomBytes(3000, 1);
const Bytes kNew = varnel::testing::RandomBytes(2000, 2);

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

struct stat Stat(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// Runs `body` in a child process and gives its wait status; the body's return
// value is the child's exit code.
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

constexpr uid_t kNobody = 65534;

// Drops to an ordinary user in a child when the tests run as root.
bool BecomeOrdinaryUser() {
  if (::geteuid() != 0) return true;
  return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// Only regular files are read; a FIFO without a writer is refused at once
// rather than waited on.
TEST(ReadWholeFile, ReadsRegularFilesAndRefusesTheRest) {
  ScratchDir dir("read");
  const fs::path file = dir.path() / "f.bin";
  const fs::path fifo = dir.path() / "fifo";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("abc", f);
    std::fclose(f);
  }
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_FALSE(ReadWholeFile(fifo, bytes));
  EXPECT_FALSE(ReadWholeFile(dir.path(), bytes));
  EXPECT_FALSE(ReadWholeFile("/dev/null", bytes));
  EXPECT_FALSE(ReadWholeFile(dir.path() / "absent", bytes));
  EXPECT_TRUE(IsSpecialFile(fifo));
  EXPECT_TRUE(IsSpecialFile(dir.path()));
  EXPECT_FALSE(IsSpecialFile(file));
  EXPECT_FALSE(IsSpecialFile(dir.path() / "absent"));
}

// A mapped file holds what reading it gives, at every size around a page
// boundary, and refuses what ReadWholeFile refuses.
TEST(MappedFile, HoldsWhatReadingTheFileGives) {
  ScratchDir dir("mapped");
  MappedFile mapped;
  for (const size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097},
                            size_t{4} * 1024 * 1024 + 1}) {
    SCOPED_TRACE(size);
    const fs::path file = dir.path() / ("f" + std::to_string(size));
    WriteFileBytes(file, varnel::testing::RandomBytes(size, static_cast<uint32_t>(size)));
    std::vector<uint8_t> read;
    ASSERT_TRUE(ReadWholeFile(file, read));
    ASSERT_TRUE(mapped.Open(file));  // the same object, opened again each time
    EXPECT_EQ(mapped.size(), size);
    EXPECT_TRUE(std::ranges::equal(mapped.bytes(), read));
  }
  const fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& refused : {fifo, dir.path(), fs::path("/dev/null"), dir.path() / "absent"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(mapped.Open(refused));
    EXPECT_EQ(mapped.size(), 0u);
  }
}

// Another program cutting a mapped file short: touching the lost part ends
// the process with the given message and status instead of a crash.
TEST(MappedFileDeathTest, AFileCutShortWhileMappedEndsTheProcessWithTheMessage) {
  ScratchDir dir("cut");
  const fs::path file = dir.path() / "rom.bin";
  WriteFileBytes(file, varnel::testing::RandomBytes(256 * 1024, 7));
  EXPECT_EXIT(
      {
        EndProcessOnCutShortMapping("the input was cut short\n", 3);
        MappedFile mapped;
        if (!mapped.Open(file)) std::_Exit(0);
        ::truncate(file.c_str(), 4096);
        volatile uint8_t sum = 0;
        for (const uint8_t b : mapped.bytes()) sum = sum + b;
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(3), "the input was cut short");
}

TEST(WriteFileAtomically, FollowsSymbolicLinksToTheFileTheyName) {
  ScratchDir dir("links");
  fs::create_directories(dir / "real");
  WriteFileBytes(dir / "real" / "rom.smc", kOld);
  fs::create_symlink("real/rom.smc", dir / "link.smc");  // relative to the link's folder
  fs::create_symlink(dir / "link.smc", dir / "chain.smc");
  const WriteResult w = WriteFileAtomically(dir / "chain.smc", kNew);
  ASSERT_TRUE(w.ok) << w.detail;
  EXPECT_EQ(w.method, WriteMethod::Replaced);
  EXPECT_EQ(ReadFileBytes(dir / "real" / "rom.smc"), kNew);
  EXPECT_TRUE(fs::is_symlink(dir / "link.smc"));
  EXPECT_TRUE(fs::is_symlink(dir / "chain.smc"));
  EXPECT_EQ(Names(dir / "real"), std::set<std::string>{"rom.smc"});
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"chain.smc", "link.smc", "real"}));

  // A dangling link: the file it names is made, the link stays.
  fs::create_symlink("real/new.smc", dir / "dangling.smc");
  ASSERT_TRUE(WriteFileAtomically(dir / "dangling.smc", kNew).ok);
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.smc"));
  EXPECT_EQ(ReadFileBytes(dir / "real" / "new.smc"), kNew);

  // A loop is an error, and nothing is made.
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  EXPECT_FALSE(WriteFileAtomically(dir / "loop-a", kNew).ok);
  EXPECT_TRUE(fs::is_symlink(dir / "loop-a"));
}

TEST(WriteFileAtomically, RewritesAFileWithSeveralNamesInPlace) {
  ScratchDir dir("hardlink");
  WriteFileBytes(dir / "a.smc", kOld);
  fs::create_hard_link(dir / "a.smc", dir / "b.smc");
  const ino_t inode = Stat(dir / "a.smc").st_ino;
  const WriteResult w = WriteFileAtomically(dir / "b.smc", kNew);  // shorter than before
  ASSERT_TRUE(w.ok) << w.detail;
  EXPECT_EQ(w.method, WriteMethod::InPlace);
  EXPECT_TRUE(w.warning.empty());
  EXPECT_EQ(ReadFileBytes(dir / "a.smc"), kNew);
  EXPECT_EQ(Stat(dir / "b.smc").st_ino, inode);
  EXPECT_EQ(Stat(dir / "a.smc").st_nlink, 2u);
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"a.smc", "b.smc"}));
}

TEST(WriteFileAtomically, WritesPipesAndDevicesAsTheyStand) {
  ScratchDir dir("special");
  // A named pipe: its reader gets the bytes, the pipe stays a pipe.
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  Bytes received;
  std::thread reader([&] { received = ReadFileBytes(fifo); });
  const WriteResult w = WriteFileAtomically(fifo, kNew);
  reader.join();
  ASSERT_TRUE(w.ok) << w.detail;
  EXPECT_EQ(w.method, WriteMethod::Direct);
  EXPECT_EQ(received, kNew);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"pipe"});

  // A /proc link to a pipe, as -o /dev/stdout is when output is piped.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string procLink = "/proc/self/fd/" + std::to_string(ends[1]);
  const WriteResult viaProc = WriteFileAtomically(procLink, kNew);
  ::close(ends[1]);
  Bytes piped(kNew.size() + 1);
  size_t got = 0;
  for (ssize_t n; (n = ::read(ends[0], piped.data() + got, piped.size() - got)) > 0;) got += n;
  ::close(ends[0]);
  piped.resize(got);
  ASSERT_TRUE(viaProc.ok) << viaProc.detail;
  EXPECT_EQ(viaProc.method, WriteMethod::Direct);
  EXPECT_EQ(piped, kNew);

  // A device node (root only): written to, never replaced by a regular file.
  const fs::path null = dir / "null";
  if (::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no device nodes here (not root): " << std::strerror(errno);
  }
  const WriteResult device = WriteFileAtomically(null, kNew);
  ASSERT_TRUE(device.ok) << device.detail;
  EXPECT_EQ(device.method, WriteMethod::Direct);
  EXPECT_TRUE(fs::is_character_file(null));
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"null", "pipe"}));
}

TEST(WriteFileAtomically, ReplacesAFileWholeWithItsModeOwnerAndGroup) {
  ScratchDir dir("mode");
  const fs::path rom = dir / "rom.smc";
  for (const mode_t mode : {0600, 0640, 0751}) {
    WriteFileBytes(rom, kOld);
    ASSERT_EQ(::chmod(rom.c_str(), mode), 0);
    const ino_t before = Stat(rom).st_ino;
    const WriteResult w = WriteFileAtomically(rom, kNew);
    ASSERT_TRUE(w.ok) << w.detail;
    EXPECT_EQ(w.method, WriteMethod::Replaced);
    EXPECT_NE(Stat(rom).st_ino, before);  // a new file took the old one's place
    EXPECT_EQ(Stat(rom).st_mode & 07777, mode);
    EXPECT_EQ(ReadFileBytes(rom), kNew);
  }
  // A new file gets the usual mode.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(WriteFileAtomically(dir / "new.smc", kNew).ok);
  ::umask(mask);
  EXPECT_EQ(Stat(dir / "new.smc").st_mode & 07777, 0644u);
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"new.smc", "rom.smc"}));

  if (::geteuid() != 0) GTEST_SKIP() << "owner and group of another user need root";
  // As root, a ROM of another user stays that user's, set-id bits included.
  ASSERT_EQ(::chown(rom.c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod(rom.c_str(), 06755), 0);
  const WriteResult w = WriteFileAtomically(rom, kOld);
  ASSERT_TRUE(w.ok) << w.detail;
  EXPECT_EQ(w.method, WriteMethod::Replaced);
  EXPECT_EQ(Stat(rom).st_uid, 1234u);
  EXPECT_EQ(Stat(rom).st_gid, 5678u);
  EXPECT_EQ(Stat(rom).st_mode & 07777, 06755u);
  EXPECT_EQ(ReadFileBytes(rom), kOld);
}

TEST(WriteFileAtomically, AFileWhoseOwnerANewFileCannotGetIsRewrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user, made as root";
  ScratchDir dir("owner");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const fs::path rom = dir / "rom.smc";
  WriteFileBytes(rom, kOld);
  ASSERT_EQ(::chmod(rom.c_str(), 0666), 0);  // root's file, writable by all
  const int status = InChild([&] {
    if (!BecomeOrdinaryUser()) return 10;
    const WriteResult w = WriteFileAtomically(rom, kNew);
    return !w.ok ? 11 : w.method != WriteMethod::InPlace ? 12 : 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Stat(rom).st_uid, 0u);
  EXPECT_EQ(ReadFileBytes(rom), kNew);
}

TEST(WriteFileAtomically, RefusesAFileTheUserCouldNotWrite) {
  ScratchDir dir("readonly");
  const fs::path rom = dir / "rom.smc";
  // Root may write anything; for root too, a file nobody may write is refused.
  for (const mode_t mode : {0444, 0400, 0555}) {
    WriteFileBytes(rom, kOld);
    ASSERT_EQ(::chmod(rom.c_str(), mode), 0);
    const WriteResult w = WriteFileAtomically(rom, kNew);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.status, WriteStatus::ReadOnly) << w.detail;
    EXPECT_EQ(ReadFileBytes(rom), kOld);
    EXPECT_EQ(Stat(rom).st_mode & 07777, mode);
    ::chmod(rom.c_str(), 0644);
  }
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"rom.smc"});

  // A user without the write bit that applies to them, though others have one.
  if (::geteuid() != 0) return;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  // nobody owns it and may only read it; the group and the others may write.
  ASSERT_EQ(::chown(rom.c_str(), kNobody, 0), 0);
  ASSERT_EQ(::chmod(rom.c_str(), 0466), 0);
  const int status = InChild([&] {
    if (!BecomeOrdinaryUser()) return 10;
    return WriteFileAtomically(rom, kNew).status == WriteStatus::ReadOnly ? 0 : 11;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileBytes(rom), kOld);
}

TEST(WriteFileAtomically, LongNamesKeepTheWholeFileReplace) {
  ScratchDir dir("longname");
  for (const size_t length : {249, 250, 253, 254, 255}) {
    const fs::path rom = dir / (std::string(length - 4, 'r') + ".smc");
    WriteFileBytes(rom, kOld);
    const WriteResult w = WriteFileAtomically(rom, kNew);
    ASSERT_TRUE(w.ok) << length << ": " << w.detail;
    EXPECT_EQ(w.method, WriteMethod::Replaced);
    EXPECT_TRUE(w.warning.empty());
    EXPECT_EQ(ReadFileBytes(rom), kNew);
    // Without unnamed temporary files the temporary name is cut to fit.
    WriteOptions named;
    named.unnamedTemporary = false;
    ASSERT_TRUE(WriteFileAtomically(rom, kOld, named).ok);
    EXPECT_EQ(ReadFileBytes(rom), kOld);
    fs::remove(rom);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

TEST(WriteFileAtomically, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
  ScratchDir dir("rofolder");
  const fs::path folder = dir / "locked";
  fs::create_directories(folder);
  const fs::path rom = folder / "rom.smc";
  WriteFileBytes(rom, kOld);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(rom.c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  for (const bool unnamed : {true, false}) {
    const Bytes& next = unnamed ? kNew : kOld;
    const int status = InChild([&] {
      if (!BecomeOrdinaryUser()) return 10;
      WriteOptions options;
      options.unnamedTemporary = unnamed;
      const WriteResult w = WriteFileAtomically(rom, next, options);
      if (!w.ok) return 11;
      if (w.method != WriteMethod::InPlace) return 12;
      return w.warning.find("rewritten") == std::string::npos &&
                     w.warning.find("in place") == std::string::npos
                 ? 13
                 : 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "unnamed " << unnamed;
    EXPECT_EQ(ReadFileBytes(rom), next);
  }
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(Names(folder), std::set<std::string>{"rom.smc"});
}

TEST(WriteFileAtomically, ABindMountedFileIsWrittenInPlace) {
  ScratchDir dir("bind");
  const fs::path source = dir / "source.smc";
  const fs::path target = dir / "target.smc";
  WriteFileBytes(source, kOld);
  WriteFileBytes(target, Bytes{1});
  // In a mount namespace of its own, so that nothing outlives the child.
  const int status = InChild([&] {
    if (::unshare(CLONE_NEWNS) != 0) return 77;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) return 77;
    const WriteResult w = WriteFileAtomically(target, kNew);
    if (!w.ok) return 11;
    if (w.method != WriteMethod::InPlace || w.warning.empty()) return 12;
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no bind mounts here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileBytes(source), kNew);  // the mounted file is the source itself
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"source.smc", "target.smc"}));
}

TEST(WriteFileAtomically, ATerminatingSignalDuringASaveLeavesNoTemporaryFile) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    for (const bool unnamed : {true, false}) {
      const Durability durability = unnamed ? Durability::Durable : Durability::Batch;
      ScratchDir dir("signal");
      const fs::path rom = dir / "rom.smc";
      WriteFileBytes(rom, kOld);
      const int status = InChild([&] {
        ::signal(sig, SIG_DFL);
        WriteOptions options;
        options.unnamedTemporary = unnamed;
        options.durability = durability;
        options.beforeCommit = [sig] { ::raise(sig); };
        WriteFileAtomically(rom, kNew, options);
        return 0;  // not reached: the signal ends the child
      });
      ASSERT_TRUE(WIFSIGNALED(status)) << sig;
      EXPECT_EQ(WTERMSIG(status), sig);
      EXPECT_EQ(ReadFileBytes(rom), kOld) << sig;
      EXPECT_EQ(Names(dir.path()), std::set<std::string>{"rom.smc"})
          << "signal " << sig << ", unnamed " << unnamed;
    }
  }
}

// A batch's files, new or replacing older ones, appear whole as the durable
// ones do, with the replaced file's mode, and leave nothing beside them.
TEST(WriteFileAtomically, BatchFilesAppearWholeWithoutASyncOfTheirOwn) {
  for (const bool unnamed : {true, false}) {
    ScratchDir dir("batch");
    WriteFileBytes(dir / "old.png", kOld);
    ASSERT_EQ(::chmod((dir / "old.png").c_str(), 0640), 0);
    WriteOptions options;
    options.durability = Durability::Batch;
    options.unnamedTemporary = unnamed;
    for (const char* name : {"new.png", "old.png"}) {
      const WriteResult w = WriteFileAtomically(dir / name, kNew, options);
      EXPECT_TRUE(w.ok) << name << ": " << w.detail;
      EXPECT_EQ(w.method, WriteMethod::Replaced) << name;
      EXPECT_EQ(ReadFileBytes(dir / name), kNew) << name;
    }
    SyncFolder(dir.path());
    EXPECT_EQ(Stat(dir / "old.png").st_mode & 07777, 0640u);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"new.png", "old.png"})) << unnamed;
  }
}

TEST(WriteFileAtomically, ASignalDuringAnInPlaceRewriteWaitsForTheWholeFile) {
  ScratchDir dir("signal-inplace");
  const fs::path rom = dir / "rom.smc";
  WriteFileBytes(rom, kOld);
  fs::create_hard_link(rom, dir / "other.smc");
  const int status = InChild([&] {
    ::signal(SIGTERM, SIG_DFL);
    WriteOptions options;
    options.beforeCommit = [] { ::raise(SIGTERM); };
    WriteFileAtomically(rom, kNew, options);
    return 0;  // not reached
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  // Cut to the new, shorter length before the signal took effect.
  EXPECT_EQ(ReadFileBytes(dir / "other.smc"), kNew);
}

// The size limit makes a write fail for root too. The replace fails through an
// unnamed temporary file and through a named one (where the file system has
// no unnamed ones), the in-place rewrite of a file with two names puts back
// what it wrote; each leaves the folder as it was.
TEST(WriteFileAtomically, AFailedWriteLeavesTheOldBytesAndMode) {
  ScratchDir dir("efbig");
  const Bytes big = varnel::testing::RandomBytes(20000, 3);
  const Bytes bigger = varnel::testing::RandomBytes(20000, 4);
  const struct {
    bool linked;
    bool unnamed;
  } cases[] = {{false, true}, {false, false}, {true, true}};
  for (const auto& c : cases) {
    const bool linked = c.linked;
    const bool unnamed = c.unnamed;
    const fs::path rom = dir / "rom.smc";
    WriteFileBytes(rom, big);
    ASSERT_EQ(::chmod(rom.c_str(), 0640), 0);
    if (linked) fs::create_hard_link(rom, dir / "link.smc");
    const int status = InChild([&] {
      ::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit limit = {8192, 8192};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
      WriteOptions options;
      options.unnamedTemporary = unnamed;
      const WriteResult w = WriteFileAtomically(rom, bigger, options);
      if (w.ok || w.status != WriteStatus::Failed || w.detail.empty()) return 11;
      // In place, the bytes already written were put back.
      if (linked && w.detail.find("put back") == std::string::npos) return 12;
      return 0;
    });
    const std::string at =
        std::string("linked ") + (linked ? "1" : "0") + ", unnamed " + (unnamed ? "1" : "0");
    ASSERT_TRUE(WIFEXITED(status)) << at;
    EXPECT_EQ(WEXITSTATUS(status), 0) << at;
    EXPECT_EQ(ReadFileBytes(rom), big) << at;
    EXPECT_EQ(Stat(rom).st_mode & 07777, 0640u) << at;
    const std::set<std::string> left =
        linked ? std::set<std::string>{"link.smc", "rom.smc"} : std::set<std::string>{"rom.smc"};
    EXPECT_EQ(Names(dir.path()), left) << at;
    fs::remove(dir / "link.smc");
  }
}

// The new bytes reach the disk before the file is renamed or linked into the
// folder, whichever temporary file the save uses and whether it replaces a
// file or makes one; a durable save then syncs the folder. Otherwise a crash
// just after the save could leave the name on an empty or partial file.
TEST(WriteFileAtomically, TheNewBytesAreSyncedBeforeTheFileTakesItsName) {
  const struct {
    bool unnamed;
    bool exists;
    Durability durability;
  } cases[] = {
      {true, true, Durability::Durable},  {false, true, Durability::Durable},
      {true, false, Durability::Durable}, {false, false, Durability::Durable},
      {true, true, Durability::Batch},    {false, true, Durability::Batch},
  };
  for (const auto& c : cases) {
    const std::string at = std::string("unnamed ") + (c.unnamed ? "1" : "0") + ", exists " +
                           (c.exists ? "1" : "0") + ", durable " +
                           (c.durability == Durability::Durable ? "1" : "0");
    ScratchDir dir("sync-order");
    const fs::path rom = dir / "rom.smc";
    if (c.exists) WriteFileBytes(rom, kOld);
    std::vector<WriteStep> steps;
    std::vector<std::string> paths;
    WriteOptions options;
    options.unnamedTemporary = c.unnamed;
    options.durability = c.durability;
    options.observe = [&](WriteStep step, const std::string& path) {
      steps.push_back(step);
      paths.push_back(path);
    };
    const WriteResult w = WriteFileAtomically(rom, kNew, options);
    ASSERT_TRUE(w.ok) << at << ": " << w.detail;
    ASSERT_EQ(w.method, WriteMethod::Replaced) << at;
    EXPECT_EQ(ReadFileBytes(rom), kNew) << at;
    // The step that gave the file the target's name, and every naming before it.
    size_t named = steps.size();
    for (size_t i = 0; i < steps.size(); ++i) {
      if ((steps[i] == WriteStep::Renamed || steps[i] == WriteStep::Linked) &&
          fs::path(paths[i]) == rom) {
        named = i;
      }
    }
    ASSERT_LT(named, steps.size()) << at << ": the file never took its name";
    size_t firstName = named;
    for (size_t i = 0; i < named; ++i) {
      if (steps[i] == WriteStep::Renamed || steps[i] == WriteStep::Linked) {
        firstName = std::min(firstName, i);
      }
    }
    bool syncedFirst = false;
    for (size_t i = 0; i < firstName; ++i) syncedFirst |= steps[i] == WriteStep::FileSynced;
    EXPECT_TRUE(syncedFirst) << at << ": named before its bytes were synced";
    bool folderAfter = false;
    for (size_t i = named + 1; i < steps.size(); ++i) {
      folderAfter |= steps[i] == WriteStep::FolderSynced && fs::path(paths[i]) == dir.path();
    }
    if (c.durability == Durability::Durable) {
      EXPECT_TRUE(folderAfter) << at;
    }
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"rom.smc"}) << at;
  }
}

TEST(TargetLock, ASecondWriterWaitsBrieflyThenFails) {
  ScratchDir dir("lock");
  const fs::path rom = dir / "rom.smc";
  WriteFileBytes(rom, kOld);
  LockResult held = LockTarget(rom);
  ASSERT_EQ(held.status, LockStatus::Locked);
  EXPECT_TRUE(held.lock.Covers(rom));

  WriteOptions brief;
  brief.lockWait = std::chrono::milliseconds(100);
  const auto start = std::chrono::steady_clock::now();
  const WriteResult refused = WriteFileAtomically(rom, kNew, brief);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(refused.status, WriteStatus::InUse);
  EXPECT_NE(refused.detail.find("another program"), std::string::npos) << refused.detail;
  EXPECT_EQ(ReadFileBytes(rom), kOld);
  EXPECT_EQ(LockTarget(rom, std::chrono::milliseconds(0)).status, LockStatus::InUse);

  // The holder writes with its own lock; afterwards the name is a new file.
  WriteOptions mine;
  mine.lock = &held.lock;
  ASSERT_TRUE(WriteFileAtomically(rom, kNew, mine).ok);
  EXPECT_FALSE(held.lock.Covers(rom));

  // The new file is free; the old one's lock is released with its holder.
  EXPECT_EQ(LockTarget(rom, std::chrono::milliseconds(0)).status, LockStatus::Locked);
  held.lock.Release();
  EXPECT_FALSE(held.lock.held());

  // Nothing to lock: no file yet, or a pipe.
  EXPECT_EQ(LockTarget(dir / "none.smc").status, LockStatus::NotNeeded);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  EXPECT_EQ(LockTarget(dir / "pipe").status, LockStatus::NotNeeded);
}

TEST(TargetLock, AWaitingWriterGetsTheFileItsPredecessorWrote) {
  ScratchDir dir("lock-replace");
  const fs::path rom = dir / "rom.smc";
  WriteFileBytes(rom, kOld);
  LockResult first = LockTarget(rom);
  ASSERT_EQ(first.status, LockStatus::Locked);
  LockResult second;
  Bytes seen;
  std::thread waiter([&] {
    second = LockTarget(rom, std::chrono::seconds(5));
    seen = ReadFileBytes(rom);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  WriteOptions options;
  options.lock = &first.lock;
  ASSERT_TRUE(WriteFileAtomically(rom, kNew, options).ok);
  first.lock.Release();
  waiter.join();
  ASSERT_EQ(second.status, LockStatus::Locked);
  EXPECT_TRUE(second.lock.Covers(rom));
  EXPECT_EQ(seen, kNew);
}

}  // namespace
}  // namespace varnel
