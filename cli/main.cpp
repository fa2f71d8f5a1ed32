#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>

#include "Command.h"

int main(int argc, char** argv) {
  using namespace varnel::cli;
  CLI::App app{"varnel2: command-line tools for the Varnel Quorath 2 translation toolkit"};
  app.require_subcommand(1);
  app.set_help_all_flag("--help-all", "Show help for every command");

  Action action;
  AddDecodeCommand(app, action);
  AddEncodeCommand(app, action);
  AddDemoCommand(app, action);
  AddDecompressCommand(app, action);
  AddRecompressCommand(app, action);
  AddPatchCommand(app, action);
  AddMakeIpsCommand(app, action);
  AddKanaCommand(app, action);
  AddInspectDataCommand(app, action);
  AddStringCommand(app, action);
  AddSectionCommand(app, action);
  AddRenderCommand(app, action);
  AddManPageCommand(app, action);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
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
