/*
 * Checks what the build delivers by running it: ldd on the command-line tool, a cmake install into
 * a scratch prefix, and, where a cpack command is defined, a Debian package. Every outside program
 * goes through RunProgram and is judged by its exit code and captured output. The Installed tests
 * share one install, made once before the first of them, and each starts by confirming that it
 * succeeded. The list of windowed programs decides how much more is checked; when it is empty,
 * only the tool and the common files are.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"

// What the build passes in: its own folder, the cmake that made it, the
// windowed programs it builds (separated by blanks) and, for builds that can be
// packaged, the cpack beside that cmake.
#ifndef VARNEL_BUILD_DIR
#error "VARNEL_BUILD_DIR must name the build folder"
#endif

namespace {

namespace fs = std::filesystem;
using varnel::testing::CmdRun;
using varnel::testing::ReadFileText;
using varnel::testing::RunProgram;

// Splits the macro at blanks. Doubled blanks yield empty names, which are dropped, so an empty
// macro gives an empty list rather than one nameless program.
std::vector<std::string> WindowPrograms() {
  std::vector<std::string> programs;
  std::stringstream list(VARNEL_WINDOW_PROGRAMS);
  for (std::string name; std::getline(list, name, ' ');) {
    if (!name.empty()) programs.push_back(name);
  }
  return programs;
}

// Single quotes keep a path with blanks as one shell word. The path must not hold a single quote
// itself, as that would end the quoting early.
std::string Quote(const fs::path& path) {
  return "'" + path.string() + "'";
}

// The file's "Key=" line's value, or empty.
std::string DesktopValue(const std::string& entry, const std::string& key) {
  std::smatch m;
  // Group 1 ties the key to the start of a line, so "Exec" does not match inside "TryExec="; group
  // 2 stops before a CR or LF. The key goes into the pattern unescaped and so must hold no regex
  // characters.
  const std::regex line("(^|\n)" + key + "=([^\r\n]*)");
  return std::regex_search(entry, m, line) ? m[2].str() : std::string();
}

TEST(Package, TheCommandLineToolLinksNoQt) {
  // Start-up pays for every library loaded; a tool that only writes PNG files
  // must not load a window system for it.
  ASSERT_TRUE(fs::exists(VARNEL2_EXE));
  varnel::testing::ScratchDir scratch("ldd");
  const CmdRun ldd = RunProgram("ldd", VARNEL2_EXE, scratch.path());
  ASSERT_EQ(ldd.exitCode, 0) << ldd.err;
  // The tool does need libpng, so finding it proves that ldd listed the libraries; without this,
  // the three absence checks below would also pass on empty output.
  EXPECT_NE(ldd.out.find("libpng16"), std::string::npos) << ldd.out;
  EXPECT_EQ(ldd.out.find("libQt"), std::string::npos) << ldd.out;
  EXPECT_EQ(ldd.out.find("libX"), std::string::npos) << ldd.out;
  EXPECT_EQ(ldd.out.find("libGL"), std::string::npos) << ldd.out;
}

// Holds one install for the whole suite in static members, since repeating it for every test would
// only cost time. Tests may add files under scratch_ but should leave the prefix as installed,
// because later tests read it too.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new varnel::testing::ScratchDir("install");
    // The blanks are deliberate: the install and every program started from it must cope with
    // them, and each use of the prefix in a command needs Quote.
    prefix_ = scratch_->path() / "prefix with blank";
    // The result is only stored here; SetUp turns a failure into a failed test with the install's
    // output.
    install_ = RunProgram(CMAKE_COMMAND,
                          "--install " + Quote(VARNEL_BUILD_DIR) + " --prefix " + Quote(prefix_),
                          scratch_->path());
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so no test works on a half-made
  // prefix.
  void SetUp() override { ASSERT_EQ(install_.exitCode, 0) << install_.out << install_.err; }

  // Starts the installed copy under the prefix, not the one in the build folder.
  CmdRun Run(const std::string& program, const std::string& args) {
    return RunProgram(Quote(prefix_ / "bin" / program), args, scratch_->path());
  }

  static varnel::testing::ScratchDir* scratch_;
  static fs::path prefix_;
  static CmdRun install_;
};

varnel::testing::ScratchDir* Installed::scratch_ = nullptr;
fs::path Installed::prefix_;
CmdRun Installed::install_;

TEST_F(Installed, TheToolRunsTheDemoFromThePrefix) {
  const fs::path ws = scratch_->path() / "ws";
  // Must come first: the ROM, data file and script that render reads below are all taken from the
  // folder this command fills.
  CmdRun r = Run("varnel2", "demo " + Quote(ws));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = Run("varnel2", "render " + Quote(ws / "demo.smc") + " " + Quote(ws / "demo-data.txt") +
                         " 0 --all --script " + Quote(ws / "Dumps/00030000.txt") + " -o " +
                         Quote(ws / "previews") + " --sheet " + Quote(ws / "sheet.png"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A PNG file starts with the byte 0x89 followed by the letters "PNG", hence the offset of 1.
  EXPECT_EQ(ReadFileText(ws / "previews/00011.png").substr(1, 3), "PNG");
  EXPECT_EQ(ReadFileText(ws / "sheet.png").substr(1, 3), "PNG");
}

TEST_F(Installed, TheManualPageDescribesEveryCommand) {
  const fs::path page = prefix_ / "share/man/man1/varnel2.1.gz";
  ASSERT_TRUE(fs::exists(page));
  const CmdRun text = RunProgram("gzip", "-dc " + Quote(page), scratch_->path());
  ASSERT_EQ(text.exitCode, 0);
  EXPECT_EQ(text.out.rfind(".TH VARNEL2 1 ", 0), 0u);
  // Every command the help lists has its section, with its own options.
  const CmdRun help = Run("varnel2", "--help");
  // Cutting the help here keeps the option lines above the heading from being taken for commands.
  const size_t commands = help.out.find("Subcommands:");
  ASSERT_NE(commands, std::string::npos) << help.out;
  std::istringstream lines(help.out.substr(commands));
  std::set<std::string> listed;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    // Exactly two blanks, then the name: "  render ROM" gives "render", while a more deeply
    // indented continuation line gives nothing.
    if (std::regex_search(line, m, std::regex("^  ([a-z-]+) "))) listed.insert(m[1].str());
  }
  // Guards the loop below, which would pass without checking anything if the help's layout changed
  // and no name matched.
  EXPECT_GE(listed.size(), 12u);
  for (const std::string& name : listed) {
    EXPECT_NE(text.out.find("\n.SS " + name + "\n"), std::string::npos) << name;
  }
  EXPECT_NE(text.out.find("\\fB\\-\\-sheet\\fR OUT.png"), std::string::npos);
  // As the loop above wants a section for every listed command, this also means the help must not
  // list man-page.
  EXPECT_EQ(text.out.find(".SS man-page"), std::string::npos);
}

TEST_F(Installed, EachWindowProgramStartsAndHasItsEntryAndIcon) {
  const std::vector<std::string> programs = WindowPrograms();
  if (programs.empty()) GTEST_SKIP() << "this build has no windowed programs";
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    // Any name but Varnel2Text maps to varnel2-comp, so a further windowed program needs its own
    // case here and in the package test.
    const std::string id = program == "Varnel2Text" ? "varnel2-text" : "varnel2-comp";
    const std::string entry = ReadFileText(prefix_ / "share/applications" / (id + ".desktop"));
    ASSERT_FALSE(entry.empty());
    // In a desktop entry, %f stands for the one file the user opens with the program.
    EXPECT_EQ(DesktopValue(entry, "Exec"), program + " %f");
    EXPECT_EQ(DesktopValue(entry, "Icon"), id);
    EXPECT_TRUE(fs::exists(prefix_ / "share/icons/hicolor/scalable/apps" / (id + ".svg")));
    EXPECT_TRUE(fs::exists(prefix_ / "share/man/man1" / (program + ".1.gz")));

    // Offscreen the program opens its window (and the sample ROM) and waits,
    // so still running after two seconds (timeout's 124) is a start; a missing
    // library or plugin, or a crash, ends it sooner with another status.
    const fs::path ws = scratch_->path() / ("ws-" + program);
    ASSERT_EQ(Run("varnel2", "demo " + Quote(ws)).exitCode, 0);
    // The cd comes first because demo.smc is given as a relative name.
    const CmdRun run = RunProgram("cd " + Quote(ws) + " && env QT_QPA_PLATFORM=offscreen timeout 2",
                                  Quote(prefix_ / "bin" / program) + " demo.smc", scratch_->path());
    EXPECT_EQ(run.exitCode, 124) << run.err;
  }
}

TEST_F(Installed, TheProgramsNameTheirVersion) {
  EXPECT_EQ(Run("varnel2", "--version").out, "varnel2 " VARNEL_VERSION "\n");
  for (const std::string& program : WindowPrograms()) {
    const CmdRun version = Run(program, "--version");
    EXPECT_EQ(version.exitCode, 0) << program;
    EXPECT_EQ(version.out, program + " " VARNEL_VERSION "\n");
    const CmdRun help = Run(program, "--help");
    EXPECT_EQ(help.out.rfind("Usage: " + program + " [ROM", 0), 0u) << help.out;
  }
}

// Each program's help names the description of the files where this install
// put it, not the source tree's folder nor the prefix the build was made for.
TEST_F(Installed, TheHelpNamesTheInstalledFormatsDocument) {
  const fs::path formats = prefix_ / "share/doc/varnel2/FORMATS.md";
  ASSERT_TRUE(fs::is_regular_file(formats));
  std::vector<std::string> programs = WindowPrograms();
  // The tool goes in front so that it is checked even in a build without windowed programs.
  programs.insert(programs.begin(), "varnel2");
  for (const std::string& program : programs) {
    const CmdRun help = Run(program, "--help");
    EXPECT_EQ(help.exitCode, 0) << program;
    EXPECT_NE(help.out.find("docs/FORMATS.md, installed as " + formats.string() + ".\n"),
              std::string::npos)
        << help.out;
  }
}

#ifdef VARNEL_CPACK_COMMAND
TEST(Package, TheDebianPackageHoldsEveryProgramAndPassesLintian) {
  varnel::testing::ScratchDir scratch("deb");
  const CmdRun pack =
      RunProgram(VARNEL_CPACK_COMMAND,
                 "-G DEB --config " + Quote(fs::path(VARNEL_BUILD_DIR) / "CPackConfig.cmake") +
                     " -B " + Quote(scratch.path()),
                 scratch.path());
  ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
  fs::path deb;
  for (const auto& file : fs::directory_iterator(scratch.path())) {
    if (file.path().extension() == ".deb") deb = file.path();
  }
  // The path stays empty when the folder holds no .deb, even though cpack reported success.
  ASSERT_FALSE(deb.empty()) << pack.out;

  const CmdRun info = RunProgram("dpkg-deb", "--info " + Quote(deb), scratch.path());
  ASSERT_EQ(info.exitCode, 0) << info.err;
  // dpkg-deb indents the control fields by one blank; with the line end included, a longer package
  // name would not match.
  EXPECT_NE(info.out.find(" Package: varnel2\n"), std::string::npos) << info.out;
  // The libraries as dpkg-shlibdeps finds them, and what no library names.
  for (const std::string dependency : {"libpng16-16", "libc6"}) {
    EXPECT_NE(info.out.find(dependency), std::string::npos) << dependency << "\n" << info.out;
  }
  if (!WindowPrograms().empty()) {
    EXPECT_NE(info.out.find("libqt6widgets6"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("qt6-qpa-plugins"), std::string::npos) << info.out;
  }

  const CmdRun contents = RunProgram("dpkg-deb", "--contents " + Quote(deb), scratch.path());
  ASSERT_EQ(contents.exitCode, 0) << contents.err;
  std::vector<std::string> expected = {
      "./usr/bin/varnel2", "./usr/share/man/man1/varnel2.1.gz", "./usr/share/doc/varnel2/copyright",
      "./usr/share/doc/varnel2/changelog.gz", "./usr/share/doc/varnel2/FORMATS.md"};
  for (const std::string& program : WindowPrograms()) {
    const std::string id = program == "Varnel2Text" ? "varnel2-text" : "varnel2-comp";
    expected.push_back("./usr/bin/" + program);
    expected.push_back("./usr/share/applications/" + id + ".desktop");
    expected.push_back("./usr/share/icons/hicolor/scalable/apps/" + id + ".svg");
    expected.push_back("./usr/share/man/man1/" + program + ".1.gz");
  }
  for (const std::string& path : expected) {
    // The blank before and the line end after make this a match of the whole path, so
    // "./usr/bin/varnel2" is not satisfied by a longer name that begins the same way.
    EXPECT_NE(contents.out.find(" " + path + "\n"), std::string::npos) << path;
  }

  // Debian's own checks of a package: no error and no warning.
  if (RunProgram("command -v lintian", "", scratch.path()).exitCode != 0) {
    std::cout << "lintian is not installed; the package was not checked with it\n";
    return;
  }
  const CmdRun lint = RunProgram("lintian", Quote(deb), scratch.path());
  std::istringstream lines(lint.out);
  for (std::string line; std::getline(lines, line);) {
    // Only lines tagged as errors or warnings count; lintian's other lines are let through.
    EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
  }
}
#endif

}  // namespace
