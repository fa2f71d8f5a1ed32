// The three saves that hold the translator's work: the utility's Save ROM, the
// editor's Save Rom File and its Save Text File. Each must keep the file's mode,
// and a save that fails part-way must leave the old file byte for byte and say
// so. The failure is a file-size limit in a child process: unlike a write-
// protected file or folder, root cannot write past it, and CI runs as root.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "TestFiles.h"
#include "varnel/compressor/Messages.h"
#include "varnel/compressor/UtilityState.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/editor/RomFile.h"
#include "varnel/editor/RomFileMessages.h"
#include "varnel/editor/Selection.h"
#include "varnel/editor/SelectionMessages.h"

namespace fs = std::filesystem;
using varnel::testing::Bytes;
using varnel::testing::ReadFileBytes;
using varnel::testing::ScratchDir;
using varnel::testing::WriteFileBytes;

namespace {

enum class Which { UtilityRom, EditorRom, ScriptText };

struct Case {
  const char* name;
  Which which;
  std::string failureMessage;  // what a failed save says (its start, for the text)
};

// What a save said about itself.
struct Said {
  bool saved = false;
  std::string message;
  bool stillModified = false;  // the editor's ROM: the modified flag; others: true
};

// One program's state with a file open and changed, ready to save.
class Saver {
 public:
  Saver(Which which, const fs::path& path) : which_(which), path_(path) {}

  // Writes the old file with `mode`, opens it, changes it; returns the old
  // bytes and the bytes a save must write.
  std::pair<Bytes, Bytes> Prepare(mode_t mode) {
    Bytes old, next;
    if (which_ == Which::ScriptText) {
      // 20,000 lines of two bytes each on disk as CR LF; the editor holds LF.
      std::string file, edited;
      for (int i = 0; i < 5000; ++i) {
        file += "ab\r\ncd\r\nef\r\ngh\r\n";
        edited += "AB\nCD\nEF\nGH\n";
      }
      old.assign(file.begin(), file.end());
      text_.assign(edited.begin(), edited.end());
      for (char& c : file) c = (c >= 'a' && c <= 'h') ? static_cast<char>(c - 'a' + 'A') : c;
      next.assign(file.begin(), file.end());
    } else {
      old = varnel::demo::BuildDemoRom(false);
      next = old;
      next[0x1234] ^= 0xFF;
    }
    WriteFileBytes(path_, old);
    EXPECT_EQ(::chmod(path_.c_str(), mode), 0);

    switch (which_) {
      case Which::UtilityRom:
        EXPECT_TRUE(varnel::comp::OpenRomFile(utility_, path_).opened());
        utility_.rom.romData()[0x1234] ^= 0xFF;
        break;
      case Which::EditorRom:
        EXPECT_TRUE(varnel::editor::OpenRom(editor_, path_).ok());
        editor_.rom.image()[0x1234] ^= 0xFF;
        editor_.rom.romModified = true;
        editor_.mainWindowReady = true;
        break;
      case Which::ScriptText:
        editor_.scriptPath = path_.string();
        break;
    }
    return {old, next};
  }

  Said Save() {
    switch (which_) {
      case Which::UtilityRom: {
        const auto o = varnel::comp::SaveRomFile(utility_);
        return {o.saved, o.message, true};
      }
      case Which::EditorRom: {
        const auto o = varnel::editor::SaveRom(editor_);
        return {o.status == varnel::editor::RomSaveStatus::Saved, o.message,
                editor_.rom.romModified};
      }
      case Which::ScriptText: {
        const auto o = varnel::editor::SaveTextFile(editor_, text_);
        return {o.saved(), o.message, true};
      }
    }
    return {};
  }

 private:
  Which which_;
  fs::path path_;
  varnel::comp::UtilityState utility_;
  varnel::editor::EditorState editor_;
  std::u16string text_;
};

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// The names in the folder but the editor's Dumps folder.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename() != "Dumps") names.insert(e.path().filename().string());
  }
  return names;
}

class Saves : public ::testing::TestWithParam<Case> {};

TEST_P(Saves, KeepTheFileModeAndWriteTheNewBytes) {
  for (const mode_t mode : {mode_t{0600}, mode_t{0660}, mode_t{0604}}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    ScratchDir dir("save-mode");
    const fs::path path = dir / "target.bin";
    Saver saver(GetParam().which, path);
    const Bytes next = saver.Prepare(mode).second;
    const Said said = saver.Save();
    EXPECT_TRUE(said.saved) << said.message;
    EXPECT_EQ(ReadFileBytes(path), next);
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"target.bin"});
  }
}

// The limit lets a few KB through, far less than the file: a save that wrote
// over the old file would leave it cut short.
TEST_P(Saves, AFailedWriteLeavesTheOldFileByteForByteAndSaysSo) {
  ScratchDir dir("save-fails");
  const fs::path path = dir / "target.bin";
  Saver saver(GetParam().which, path);
  const Bytes old = saver.Prepare(0640).first;
  ASSERT_GT(old.size(), 3 * 4096u);
  const fs::path report = dir.path().parent_path() / (dir.path().filename().string() + ".said");

  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    const Said said = saver.Save();
    // The child can still write a short report: the limit is far above it.
    if (std::FILE* f = std::fopen(report.c_str(), "wb")) {
      std::fprintf(f, "%d %d\n%s", said.saved ? 1 : 0, said.stillModified ? 1 : 0,
                   said.message.c_str());
      std::fclose(f);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the save ended by signal " << WTERMSIG(status);
  ASSERT_EQ(WEXITSTATUS(status), 0);

  const std::string text = varnel::testing::ReadFileText(report);
  fs::remove(report);
  ASSERT_GE(text.size(), 4u) << "no report from the child";
  EXPECT_EQ(text.substr(0, 4), "0 1\n") << "saved, still modified: " << text;
  const std::string message = text.substr(4);
  EXPECT_EQ(message.substr(0, GetParam().failureMessage.size()), GetParam().failureMessage)
      << message;

  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"target.bin"});
}

INSTANTIATE_TEST_SUITE_P(
    TheTranslatorsWork, Saves,
    ::testing::Values(Case{"UtilitySaveRom", Which::UtilityRom,
                           std::string(varnel::comp::messages::kCannotOpenRom)},
                      Case{"EditorSaveRomFile", Which::EditorRom,
                           std::string(varnel::editor::messages::kCannotSaveRom)},
                      Case{"EditorSaveTextFile", Which::ScriptText,
                           std::string(varnel::editor::messages::kScriptNotWritten) +
                               "\"target.bin\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
