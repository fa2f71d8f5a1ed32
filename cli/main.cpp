#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Command.h"
#include "varnel/common/DocPath.h"
#include "varnel/common/Version.h"

namespace {

// "unknown command 'x'" (or no command at all) with the list of commands,
// instead of the parser's "A subcommand is required".
int CommandMissing(const CLI::App& app, const std::string& given) {
  std::cerr << "varnel2: "
            << (given.empty() ? "a command is required" : "unknown command '" + given + "'")
            << "\ncommands:";
  for (const CLI::App* sub : app.get_subcommands({})) {
    if (!sub->get_group().empty()) std::cerr << " " << sub->get_name();  // not the hidden ones
  }
  std::cerr << "\nRun varnel2 --help for what each does.\n";
  return varnel::cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace varnel::cli;
  // A closed standard stream would be the number of the next file opened, and
  // our messages would land in it: hold each closed one with /dev/null, read-only
  // so that a write there still fails and is reported.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (held >= 0 && held != fd) {
        ::dup2(held, fd);
        ::close(held);
      }
    }
  }
  CLI::App app{"varnel2: command-line tools for the Varnel Quorath 2 translation toolkit"};
  app.require_subcommand(1);
  app.set_help_all_flag("--help-all", "Show help for every command");
  app.set_version_flag("--version", "varnel2 " + std::string(varnel::common::VersionText()));
  app.footer(
      "The files these commands read and write (glyph records, block lists, data files, script "
      "files, table files, IPS and BPS patches) are described in docs/FORMATS.md, installed as " +
      varnel::common::FormatsDocPath().string() + ".");

  Action action;
  AddDecodeCommand(app, action);
  AddEncodeCommand(app, action);
  AddDemoCommand(app, action);
  AddDecompressCommand(app, action);
  AddRecompressCommand(app, action);
  AddPatchCommand(app, action);
  AddMakeIpsCommand(app, action);
  AddMakeBpsCommand(app, action);
  AddKanaCommand(app, action);
  AddKanaDumpCommand(app, action);
  AddInspectDataCommand(app, action);
  AddStringCommand(app, action);
  AddSectionCommand(app, action);
  AddRenderCommand(app, action);
  AddFixChecksumCommand(app, action);
  AddRepackCommand(app, action);
  AddCheckCommand(app, action);
  AddInsertCommand(app, action);
  AddSourceCommand(app, action);
  AddExportCommand(app, action);
  AddImportCommand(app, action);
  AddFontExportCommand(app, action);
  AddFontImportCommand(app, action);
  AddManPageCommand(app, action);

  // The first word that is not an option names the command (the program's own
  // options take no values).
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.empty() || word[0] == '-') continue;
    bool known = false;
    for (const CLI::App* sub : app.get_subcommands({})) known = known || sub->check_name(word);
    if (!known) return CommandMissing(app, word);
    break;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::RequiredError& e) {
    if (app.get_subcommands().empty()) return CommandMissing(app, "");
    app.exit(e);
    return kExitUsage;
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }
  if (!action) return kExitUsage;
  try {
    const int status = action();
    // What a command prints is often its result: output that never reached its
    // file (a full disk, a closed pipe) must not end as a success.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0) {
      // The files are whole all the same; say so, lest the user redo the work.
      // The files are named up to a few (render --all writes hundreds).
      const std::vector<std::string>& written = WrittenFiles();
      constexpr size_t kNamed = 4;
      std::string files;
      for (size_t i = 0; i < written.size() && i < kNamed; ++i) {
        files += (i ? ", " : "") + written[i];
      }
      if (written.size() > kNamed)
        files += " and " + std::to_string(written.size() - kNamed) + " more";
      Fail("could not write to standard output" + (written.empty() ? std::string()
                                                   : written.size() == 1
                                                       ? "; the file was written: " + files
                                                       : "; the files were written: " + files));
      return kExitFailed;
    }
    return status;
  } catch (const std::bad_alloc&) {
    Fail("out of memory");
  } catch (const std::exception& e) {
    Fail(e.what());
  }
  return kExitFailed;
}
