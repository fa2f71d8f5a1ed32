/*
 * Builds the usage text, answers the help and version options, and collects up to two file names
 * from the command line. AnswerInfoArguments and ReadFileArgument each walk argv from index 1 and
 * share no state, but both stop looking for options at "--". ReadFileArgument refuses -h and
 * --version as unknown options, so AnswerInfoArguments has to run first, and the program should
 * end when that returns a status.
 */
#include "varnel/ui/ProgramArguments.h"

#include <algorithm>

#include "varnel/common/DocPath.h"

namespace varnel::ui {

std::string UsageText(const ProgramInfo& info) {
  const std::string file(info.fileArgument);
  const std::string second(info.secondFileArgument);
  std::string text = "Usage: " + std::string(info.name) + " [" + file;
  text += second.empty() ? std::string("]\n") : " [" + second + "]]\n";
  text += std::string(info.summary) + "\n\n";
  auto option = [&text](const std::string& name, std::string_view help) {
    std::string column = "  " + name;
    // Pads to 17 characters, where the help of the fixed lines below starts, and keeps at least
    // two blanks after a longer name: 6 characters become 17, 22 become 24.
    column.resize(std::max<size_t>(column.size() + 2, 17), ' ');
    text += column + std::string(help) + "\n";
  };
  option(file, info.fileHelp);
  if (!second.empty()) option(second, info.secondFileHelp);
  text += "  -h, --help     show this help and exit\n";
  text += "  --version      show the version and exit\n\n";
  text += "The files the toolkit reads and writes are described in docs/FORMATS.md, installed as " +
          common::FormatsDocPath().string() + ".\n";
  return text;
}

std::optional<int> AnswerInfoArguments(int argc, const char* const* argv, const ProgramInfo& info,
                                       std::ostream& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;  // file names follow
    if (arg == "--help" || arg == "-h") {
      out << UsageText(info);
      return 0;
    }
    if (arg == "--version") {
      out << info.name << " " << info.version << "\n";
      return 0;
    }
  }
  return std::nullopt;
}

FileArgument ReadFileArgument(int argc, const char* const* argv, const ProgramInfo& info,
                              std::ostream& err) {
  FileArgument result;
  bool filesOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!filesOnly && arg == "--") {
      filesOnly = true;
      continue;
    }
    // A lone "-" fails the size test and is taken as a file name.
    if (!filesOnly && arg.size() > 1 && arg[0] == '-') {
      err << info.name << ": unknown option '" << arg << "'\n" << UsageText(info);
      result.exitStatus = 2;
      return result;
    }
    if (!result.file.empty() && !info.secondFileArgument.empty() && result.secondFile.empty()) {
      result.secondFile = std::string(arg);
      continue;
    }
    // Only a non-empty name fills a place: after an empty argument result.file is still empty, so
    // the next word replaces it.
    if (!result.file.empty()) {
      err << info.name << ": ";
      if (info.secondFileArgument.empty()) {
        err << "one " << info.fileArgument << " at most";
      } else {
        err << "one " << info.fileArgument << " and one " << info.secondFileArgument << " at most";
      }
      err << ", not also '" << arg << "'\n" << UsageText(info);
      // The names read so far stay in the result, so exitStatus has to be looked at before them.
      result.exitStatus = 2;
      return result;
    }
    result.file = std::string(arg);
  }
  return result;
}

}  // namespace varnel::ui
