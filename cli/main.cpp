#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "Command.h"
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
  CLI::App app{"varnel2: command-line tools for the Varnel Quorath 2 translation toolkit"};
  app.require_subcommand(1);
  app.set_help_all_flag("--help-all", "Show help for every command");
  app.set_version_flag("--version", "varnel2 " + std::string(varnel::common::VersionText()));
  app.footer(
      "The files these commands read and write (glyph records, block lists, data files, script "
      "files, table files, IPS patches) are described in docs/FORMATS.md.");

  Action action;
  AddDecodeCommand(app, action);
  AddEncodeCommand(app, action);
  AddDemoCommand(app, action);
  AddDecompressCommand(app, action);
  AddRecompressCommand(app, action);
  AddPatchCommand(app, action);
  AddMakeIpsCommand(app, action);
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
      Fail("could not write to standard output");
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
