/*
 * Registers the decompress subcommand, which expands the blocks of a table into a data file and a
 * block list. The action parses the table address, opens the ROM into a UtilityState, lets
 * DecompressTableToFiles do the work and then turns its outcome into output lines, a summary and
 * an exit code.
 */
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "Command.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/compressor/Messages.h"
#include "varnel/compressor/UtilityState.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace varnel::cli {

// The utility's Decompress Block... without its window: the message list
// entries go to stdout, the message box texts to stderr.
void AddDecompressCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string table = "130000";
    std::string out = ".";
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "decompress",
      "Expand a block table's blocks into DIR/%08X/VQ2_0000.dat with the block list compfile.txt, "
      "as Varnel2Comp's Decompress Block... does");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("--table", opts->table,
                  "address of the BlockTable, hexadecimal; a game address ($D30000) or a ROM "
                  "offset, mapped as the menu item's does (default 130000, the font)")
      ->option_text("ADDR");
  cmd->add_option("--out", opts->out,
                  "folder under which the output folder is made (default: the current folder)")
      ->option_text("DIR");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      uint32_t table = 0;
      // The address is parsed before the ROM is opened, so a typing error is reported as wrong
      // usage whatever the state of the ROM.
      if (!ParseRomAddress(opts->table, table)) {
        Fail("not a hexadecimal address: " + opts->table);
        return kExitUsage;
      }
      UtilityState state;
      std::error_code ec;
      // The list lines hold the data file's full path.
      state.startDir = std::filesystem::absolute(opts->out, ec).lexically_normal();
      // When no absolute path can be formed, the folder is used as it was typed.
      if (ec) state.startDir = opts->out;
      const OpenRomOutcome opened = OpenRomFile(state, opts->rom);
      if (!opened.opened()) {
        FailRomOpen(opts->rom, opened);
        return kExitFailed;
      }
      const DecompressOutcome outcome = DecompressTableToFiles(state, table);
      if (outcome.written) {
        NoteWritten(outcome.dataFile.string());
        NoteWritten(outcome.listFile.string());
      }
      for (const ListEntry& entry : outcome.entries) std::cout << entry.text << "\n";
      // Flushed before anything more goes to stderr, so the list stays ahead of the summary when
      // both streams share a terminal.
      std::cout.flush();
      if (!outcome.message.empty()) {
        // The message alone tells which path to name: the data file if that could not be opened,
        // otherwise the folder.
        const bool dataFile = outcome.message == messages::kCannotOpenOutput;
        Fail((dataFile ? outcome.dataFile : outcome.folder).string() + ": " + outcome.message);
      }
      // Two entries marked as errors plus a message count as 3 errors.
      const size_t errors =
          static_cast<size_t>(std::count_if(outcome.entries.begin(), outcome.entries.end(),
                                            [](const ListEntry& e) { return e.error; })) +
          (outcome.message.empty() ? 0 : 1);
      std::cerr << "varnel2: " << opts->rom << ": ";
      // The count of finished blocks appears just when it differs from the total, as in "3 of 7
      // blocks".
      if (outcome.blocksDone != outcome.blocks) std::cerr << outcome.blocksDone << " of ";
      std::cerr << outcome.blocks << " blocks decompressed into " << outcome.folder.string() << ", "
                << errors << (errors == 1 ? " error" : " errors") << "\n";
      return outcome.HasErrors() ? kExitFailed : kExitOk;
    };
  });
}

}  // namespace varnel::cli
