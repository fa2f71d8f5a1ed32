// The windowed programs' command line: --help and --version without a
// display, and the one ROM they may be given.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "varnel/ui/ProgramArguments.h"

namespace {

using varnel::ui::FileArgument;
using varnel::ui::ProgramInfo;

// The second file's fields are left out, so a program described by this takes one file: its usage
// line reads "[ROM]" and a second name is refused.
const ProgramInfo kInfo{"Prog", "1.2.3", "What it is.", "ROM", "open it at start"};

// Puts the program name first, as in main's argv, so {"rom.smc"} gives a count of 2. The pointers
// borrow from `args`, which must outlive the result and stay unchanged. No null pointer ends the
// list, so callers pass its size as the count.
std::vector<const char*> Argv(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"Prog"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return argv;
}

TEST(ProgramArguments, HelpAndVersionAnswerAtOnce) {
  struct Case {
    std::vector<std::string> args;
    // Empty when no argument asked for information and the program should go on starting; 0 when
    // the answer has been printed and the program can end.
    std::optional<int> status;
    std::string out;
  } const cases[] = {
      {{"--version"}, 0, "Prog 1.2.3\n"},
      {{"rom.smc", "--version"}, 0, "Prog 1.2.3\n"},
      {{"--help"}, 0, varnel::ui::UsageText(kInfo)},
      {{"-h", "--version"}, 0, varnel::ui::UsageText(kInfo)},
      {{"rom.smc"}, std::nullopt, ""},
      {{"--", "--help"}, std::nullopt, ""},  // a file of that name
      {{}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    const std::vector<const char*> argv = Argv(c.args);
    EXPECT_EQ(
        varnel::ui::AnswerInfoArguments(static_cast<int>(argv.size()), argv.data(), kInfo, out),
        c.status);
    EXPECT_EQ(out.str(), c.out);
  }
  // Searching backwards from position 0 can match only at the start, so 0 means "begins with" and
  // a match further on does not count.
  EXPECT_EQ(varnel::ui::UsageText(kInfo).rfind("Usage: Prog [ROM]\nWhat it is.\n\n  ROM", 0), 0u);
}

TEST(ProgramArguments, OneFileAtMost) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> status;
    // Compared only when `status` is empty; the refused rows leave it blank.
    std::string file;
    std::string err;  // its first line
  } const cases[] = {
      {{}, std::nullopt, "", ""},
      {{"rom.smc"}, std::nullopt, "rom.smc", ""},
      {{"--", "-odd.smc"}, std::nullopt, "-odd.smc", ""},
      {{"-"}, std::nullopt, "-", ""},
      {{"a.smc", "b.smc"}, 2, "", "Prog: one ROM at most, not also 'b.smc'"},
      {{"-x", "a.smc"}, 2, "", "Prog: unknown option '-x'"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    const std::vector<const char*> argv = Argv(c.args);
    const FileArgument read =
        varnel::ui::ReadFileArgument(static_cast<int>(argv.size()), argv.data(), kInfo, err);
    EXPECT_EQ(read.exitStatus, c.status);
    if (!c.status) {
      EXPECT_EQ(read.file, c.file);
    }
    // Cuts at the first newline. With nothing written, find gives npos and substr returns the
    // whole empty string, which matches the rows without an error.
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')), c.err);
    // A refusal prints the full usage text as well as its error line.
    if (c.status) {
      EXPECT_NE(err.str().find(varnel::ui::UsageText(kInfo)), std::string::npos);
    }
  }
}

TEST(ProgramArguments, ASecondFileWhereTheProgramTakesOne) {
  // The last two fields name and describe a second file. Its brackets nest inside the first's,
  // since a DATAFILE can be given only after a ROM.
  const ProgramInfo two{"Prog", "1.2.3", "What it is.", "ROM", "open it", "DATAFILE", "then it"};
  EXPECT_EQ(varnel::ui::UsageText(two).rfind("Usage: Prog [ROM [DATAFILE]]\n", 0), 0u);
  EXPECT_NE(varnel::ui::UsageText(two).find("\n  DATAFILE       then it\n"), std::string::npos);
  std::ostringstream err;
  // Named vectors, because Argv keeps pointers into them: a temporary list would be gone before
  // the call that reads it.
  const std::vector<std::string> twoFiles{"a.smc", "b.txt"}, threeFiles{"a.smc", "b.txt", "c"};
  std::vector<const char*> argv = Argv(twoFiles);
  FileArgument read =
      varnel::ui::ReadFileArgument(static_cast<int>(argv.size()), argv.data(), two, err);
  EXPECT_FALSE(read.exitStatus);
  EXPECT_EQ(read.file, "a.smc");
  EXPECT_EQ(read.secondFile, "b.txt");
  argv = Argv(threeFiles);
  // `err` still holds whatever the two-file call wrote, so the first-line check below also fails
  // if that accepted call printed anything.
  read = varnel::ui::ReadFileArgument(static_cast<int>(argv.size()), argv.data(), two, err);
  EXPECT_EQ(read.exitStatus, 2);
  EXPECT_EQ(err.str().substr(0, err.str().find('\n')),
            "Prog: one ROM and one DATAFILE at most, not also 'c'");
}

// No display, and a platform that needs one: a QApplication made too early
// would end the program with an error.
TEST(ProgramArguments, Varnel2CompAnswersWithoutADisplay) {
  varnel::testing::ScratchDir dir("args");
  // env changes the variables for the started program only, so the test's own environment stays as
  // it is.
  const std::string program =
      std::string("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ") + VARNEL2COMP_EXE;
  varnel::testing::CmdRun r = varnel::testing::RunProgram(program, "--version", dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Varnel2Comp ", 0), 0u) << r.out;
  // Stderr must be empty too: a complaint about the display would show up here even with exit
  // status 0.
  EXPECT_EQ(r.err, "");
  r = varnel::testing::RunProgram(program, "--help", dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Usage: Varnel2Comp [ROM]\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("docs/FORMATS.md"), std::string::npos);
}

// The same check for the program that takes two files, whose usage line must show the nested
// DATAFILE.
TEST(ProgramArguments, Varnel2TextAnswersWithoutADisplay) {
  varnel::testing::ScratchDir dir("args");
  const std::string program =
      std::string("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ") + VARNEL2TEXT_EXE;
  varnel::testing::CmdRun r = varnel::testing::RunProgram(program, "--version", dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Varnel2Text ", 0), 0u) << r.out;
  r = varnel::testing::RunProgram(program, "--help", dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Usage: Varnel2Text [ROM [DATAFILE]]\n", 0), 0u) << r.out;
}

}  // namespace
