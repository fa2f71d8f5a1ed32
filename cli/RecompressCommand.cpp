/*
 * Runs a block list against a ROM in memory and saves the ROM once at the end. Parsing fills a
 * shared Options and stores an action for later. The action loads the ROM into a UtilityState, and
 * RecompressList and SaveRomFile both work on that state. Entry texts go to standard output, while
 * the summary and the save message go to standard error. Errors in the list stop the save unless
 * --force is given, and they fail the exit status either way.
 */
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
    bool fixChecksum = false;
  };
  // Shared with the lambdas, because parsing and the action both use the fields after this
  // function has returned.
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "recompress",
      "Recompress the blocks a block list names into the ROM image and write it, as "
      "Varnel2Comp's Recompress Block... and Save ROM File do");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("LIST", opts->list, "block list (compfile.txt or one of your own)")->required();
  AddRomOutputOptions(cmd, opts->output, opts->inPlace);
  cmd->add_flag("--force", opts->force,
                "write the ROM even when entries are errors (the blocks that fit are replaced, "
                "the others keep their old contents); the exit status is still 1");
  AddFixChecksumFlag(cmd, opts->fixChecksum);
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      // The output is compared with the ROM, the list and the data files the list names, all
      // before the ROM is opened.
      if (OutputNamesAnInput(opts->output, {opts->rom}, "--in-place writes over the ROM") ||
          OutputNamesAnInput(opts->output, {opts->list}) ||
          OutputNamesAnInput(opts->output, ListDataFiles(opts->list),
                             "the list reads its blocks from it")) {
        return kExitUsage;
      }
      TargetLock lock;
      UtilityState state;
      // The lock is declared outside the call so that it lasts until SaveRomFile receives it
      // below.
      if (!OpenRomForUpdate(opts->rom, opts->inPlace, lock, state)) return kExitFailed;
      RecompressObserver observer;
      observer.entryAdded = [](const ListEntry& entry) { std::cout << entry.text << "\n"; };
      const RecompressOutcome outcome = RecompressList(state, opts->list, observer);
      // Standard output is buffered, so without this the messages on standard error could appear
      // ahead of the entries.
      std::cout.flush();
      if (!outcome.opened) {
        Fail(opts->list + ": " + outcome.message);
        return kExitFailed;
      }
      // Written after the entries and whatever the run ends with.
      auto summary = [&] {
        const size_t failed = outcome.BlocksFailed();
        std::cerr << "varnel2: " << opts->list << ": " << outcome.blocksWritten << " of "
                  << outcome.blocksNamed << " blocks recompressed, " << failed
                  << (failed == 1 ? " error" : " errors") << "\n";
      };
      // A list that names no block is treated as a failure, also with --force, and gets its own
      // message without the summary.
      if (outcome.blocksNamed == 0) {
        Fail(opts->list +
             ": the list names no block (no line begins with .COMP or .FONT); "
             "the ROM was not written");
        return kExitFailed;
      }
      const bool errors = outcome.HasErrors();
      if (errors && !opts->force) {
        Fail(opts->list +
             ": the list has errors; the ROM was not written (--force writes the "
             "blocks that fit)");
        summary();
        return kExitFailed;
      }
      // SaveRomFile takes its target from the state, so the path has to be set before the call.
      // The messages below use it too.
      state.romPath = opts->inPlace ? opts->rom : opts->output;
      // After the blocks are in place and before the save, so that the checksum covers the new
      // contents.
      if (!FixChecksumIfAsked(opts->fixChecksum, state.rom.image(), state.romPath)) {
        return kExitFailed;
      }
      const SaveRomOutcome saved = SaveRomFile(state, &lock);
      std::cerr << saved.message << "\n";
      if (!saved.saved) {
        Fail(state.romPath + ": " + saved.detail);
        summary();
        return kExitFailed;
      }
      // A warning means that the ROM was saved, and it leaves the exit status as it is.
      if (!saved.warning.empty()) Fail(state.romPath + ": warning: " + saved.warning);
      NoteWritten(state.romPath);
      summary();
      // With --force and two failed entries the ROM is written, yet the status is kExitFailed, so
      // a build script still notices.
      return errors ? kExitFailed : kExitOk;
    };
  });
}

}  // namespace varnel::cli
