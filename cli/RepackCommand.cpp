/*
 * Registers the repack subcommand, whose callback only stores the work in the shared action, so
 * main runs it once parsing has succeeded. The action turns the address texts into options,
 * refuses an output that names one of its inputs, opens the ROM into a UtilityState and hands that
 * state to RepackList. An outcome goes on to the checksum step and to SaveRomFile only if the list
 * opened, names a block, gave no entries and is marked written. The same state and lock serve from
 * opening to saving.
 */
#include <iostream>
#include <memory>

#include "Command.h"
#include "varnel/compressor/Messages.h"
#include "varnel/compressor/Repack.h"
#include "varnel/compressor/UtilityState.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace varnel::cli {

// Recompresses every block of a list and lays them out back to back, so a
// glyph that grew out of its own slot fits while the whole still does.
void AddRepackCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string list;
    std::string output;
    bool inPlace = false;
    std::string table = "130000";
    std::string end;
    bool fixChecksum = false;
  };
  // Both lambdas copy this pointer: the parser fills the fields after this function has returned,
  // and the action reads them later still.
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "repack",
      "Recompress every block a block list names and lay them out back to back from the first "
      "block's start, pointing the block table's entries at them; nothing is written unless all "
      "fit");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("LIST", opts->list,
                  "block list naming every block of the table in the space (compfile.txt)")
      ->required();
  AddRomOutputOptions(cmd, opts->output, opts->inPlace);
  cmd->add_option("--table", opts->table,
                  "address of the BlockTable whose entries point at the blocks, as decompress "
                  "takes it (default 130000, the font)")
      ->option_text("ADDR");
  cmd->add_option("--end", opts->end,
                  "first byte after the space the blocks may take, an address as --table takes "
                  "it (default: the largest end in the list, the space the old blocks took)")
      ->option_text("ADDR");
  AddFixChecksumFlag(cmd, opts->fixChecksum);
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      RepackOptions options;
      if (!ParseRomAddress(opts->table, options.tableOffset)) {
        Fail("not a hexadecimal address: " + opts->table);
        return kExitUsage;
      }
      // An empty text leaves spanEnd as RepackOptions sets it up, which is how the default is
      // taken.
      if (!opts->end.empty()) {
        uint32_t end = 0;
        if (!ParseRomAddress(opts->end, end)) {
          Fail("not a hexadecimal address: " + opts->end);
          return kExitUsage;
        }
        options.spanEnd = end;
      }
      // Checked before the ROM is opened, so a clash ends as a usage error. The tests stop at the
      // first clash, so the list's data files are looked up only when neither the ROM nor the list
      // itself clashes.
      if (OutputNamesAnInput(opts->output, {opts->rom}, "--in-place writes over the ROM") ||
          OutputNamesAnInput(opts->output, {opts->list}) ||
          OutputNamesAnInput(opts->output, ListDataFiles(opts->list),
                             "the list reads its blocks from it")) {
        return kExitUsage;
      }
      TargetLock lock;
      UtilityState state;
      if (!OpenRomForUpdate(opts->rom, opts->inPlace, lock, state)) return kExitFailed;
      const RepackOutcome outcome = RepackList(state, opts->list, options);
      // Printed ahead of the checks below, so the entries are shown on the failing paths too.
      for (const ListEntry& entry : outcome.entries) std::cout << entry.text << "\n";
      std::cout.flush();
      if (!outcome.opened) {
        Fail(opts->list + ": " + outcome.message);
        return kExitFailed;
      }
      if (outcome.blocksNamed == 0) {
        Fail(opts->list +
             ": the list names no block (no line begins with .COMP or .FONT); "
             "nothing was written");
        return kExitFailed;
      }
      if (!outcome.entries.empty()) {
        Fail(opts->list + ": " + std::to_string(outcome.entries.size()) +
             (outcome.entries.size() == 1 ? " error" : " errors") + "; nothing was written");
        return kExitFailed;
      }
      // A list without error entries can still end unwritten; the outcome's message then gives the
      // reason.
      if (!outcome.written) {
        Fail(opts->list + ": " + outcome.message);
        return kExitFailed;
      }
      const std::string target = opts->inPlace ? opts->rom : opts->output;
      // Works on the image in memory, so it has to come after the repack and before the save.
      if (!FixChecksumIfAsked(opts->fixChecksum, state.rom.image(), target)) return kExitFailed;
      // SaveRomFile is given no path of its own, so the target has to be in the state before the
      // call.
      state.romPath = target;
      const SaveRomOutcome saved = SaveRomFile(state, &lock);
      if (!saved.saved) {
        Fail(target + ": " + saved.message + " " + saved.detail);
        return kExitFailed;
      }
      // A warning does not change the exit status: the file has been saved.
      if (!saved.warning.empty()) Fail(target + ": warning: " + saved.warning);
      NoteWritten(target);
      std::cerr << saved.message << "\n";
      std::cerr << "varnel2: " << opts->list << ": "
                << messages::Repacked(outcome.blocks, outcome.spanStart, outcome.needed,
                                      outcome.spanEnd)
                << "\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
