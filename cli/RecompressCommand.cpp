#include <iostream>
#include <memory>

#include "Command.h"
#include "varnel/compressor/BlockListFile.h"
#include "varnel/compressor/Recompress.h"
#include "varnel/compressor/UtilityState.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace varnel::cli {

// The utility's Recompress Block... and Save ROM File without its window: the
// message list entries go to stdout as they are made, the message box texts to
// stderr. The ROM is written once, after the whole list has run.
void AddRecompressCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string list;
    std::string output;
    bool inPlace = false;
    bool force = false;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "recompress",
      "Recompress the blocks a block list names into the ROM image and write it, as "
      "Varnel2Comp's Recompress Block... and Save ROM File do");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("LIST", opts->list, "block list (compfile.txt or one of your own)")->required();
  CLI::Option_group* where = cmd->add_option_group("output", "where the ROM is written");
  where->add_option("-o,--output", opts->output, "write the ROM to OUT")->option_text("OUT");
  where->add_flag("--in-place", opts->inPlace, "write the ROM back to ROM");
  where->require_option(1);
  cmd->add_flag("--force", opts->force,
                "write the ROM even when entries are errors (the blocks that fit are replaced, "
                "the others keep their old contents); the exit status is still 1");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      UtilityState state;
      const OpenRomOutcome opened = OpenRomFile(state, opts->rom);
      if (!opened.opened()) {
        std::cerr << opened.message << "\n";
        return kExitFailed;
      }
      RecompressObserver observer;
      observer.entryAdded = [](const ListEntry& entry) { std::cout << entry.text << "\n"; };
      const RecompressOutcome outcome = RecompressList(state, opts->list, observer);
      std::cout.flush();
      if (!outcome.opened) {
        std::cerr << outcome.message << "\n";
        return kExitFailed;
      }
      const bool errors = outcome.HasErrors();
      if (errors && !opts->force) {
        Fail("ROM not written: the list has errors (--force writes the blocks that fit)");
        return kExitFailed;
      }
      state.romPath = opts->inPlace ? opts->rom : opts->output;
      const SaveRomOutcome saved = SaveRomFile(state);
      std::cerr << saved.message << "\n";
      if (!saved.saved) {
        Fail(state.romPath + ": " + saved.detail);
        return kExitFailed;
      }
      return errors ? kExitFailed : kExitOk;
    };
  });
}

}  // namespace varnel::cli
