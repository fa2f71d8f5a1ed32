#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace varnel::ui {

// What a windowed program says about itself on its command line.
struct ProgramInfo {
  std::string_view name;          // "Varnel2Comp"
  std::string_view version;       // common::VersionText()
  std::string_view summary;       // what the program is, one sentence
  std::string_view fileArgument;  // the one file it may be given ("ROM")
  std::string_view fileHelp;      // what it does with that file
  // A second file it may be given after the first ("DATAFILE"); empty: none.
  std::string_view secondFileArgument = {};
  std::string_view secondFileHelp = {};
};

// "Usage: NAME [FILE]" with the summary and the options.
std::string UsageText(const ProgramInfo& info);

// --help (-h) and --version, answered on `out` before any window exists, so
// they work without a display: call it before the QApplication is made.
// Returns the exit status when the program is to end at once.
std::optional<int> AnswerInfoArguments(int argc, const char* const* argv, const ProgramInfo& info,
                                       std::ostream& out);

struct FileArgument {
  std::optional<int> exitStatus;  // set: a usage error was reported; end with this status
  std::string file;               // empty: no file was given
  std::string secondFile;         // empty: none was given
};

// The file argument (and the second one, where the program takes it), read after the QApplication
// has taken its own options
// (-platform, -style ...) out of argv. An unknown option or a second file is a
// usage error, reported on `err` with the usage text.
FileArgument ReadFileArgument(int argc, const char* const* argv, const ProgramInfo& info,
                              std::ostream& err);

}  // namespace varnel::ui
