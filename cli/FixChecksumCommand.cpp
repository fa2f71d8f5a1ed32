/*
 * Registers the fix-checksum subcommand, which recomputes the header checksum of a ROM and writes
 * the result to a new file or over the ROM. The order is lock, load, fix in memory, report, write.
 * The report is put together before the write but printed after it, so it does not claim a file
 * that failed.
 */
#include <cstdio>
#include <iostream>
#include <memory>

#include "Command.h"
#include "varnel/common/HeaderChecksum.h"

using namespace varnel::common;

namespace varnel::cli {

void AddFixChecksumCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string output;
    bool inPlace = false;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "fix-checksum",
      "Recompute the header checksum and its complement (0xFFDC-0xFFDF of the image) as "
      "emulators and copiers check them");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  AddRomOutputOptions(cmd, opts->output, opts->inPlace);
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      if (OutputNamesAnInput(opts->output, {opts->rom}, "--in-place writes over the ROM")) {
        return kExitUsage;
      }
      // In place, the ROM stays locked from the read to the write.
      TargetLock lock;
      // The lock must come before LoadRom; taken later, another program could change the ROM after
      // it was read and have its change overwritten.
      if (opts->inPlace && !LockForUpdate(opts->rom, lock)) return kExitFailed;
      RomImage rom;
      if (!LoadRom(opts->rom, rom)) return kExitFailed;
      const ChecksumFix fix = FixHeaderChecksum(rom.image());
      if (!fix.ok) {
        Fail(opts->rom + ": the image is too short to hold the header checksum");
        return kExitFailed;
      }
      char line[96];
      std::snprintf(line, sizeof line, "checksum %04X, complement %04X",
                    unsigned{fix.after.checksum}, unsigned{fix.after.complement});
      std::string report = opts->rom + ": " + line;
      if (fix.changed()) {
        // The buffer can be reused because its first text has already been copied into `report`.
        std::snprintf(line, sizeof line, " (were %04X and %04X)", unsigned{fix.before.checksum},
                      unsigned{fix.before.complement});
        report += line;
      } else {
        report += " (already right)";
      }
      // An unchanged file is not rewritten in place.
      if (opts->inPlace && !fix.changed()) {
        std::cout << report << "; the file was left as it was\n";
        return kExitOk;
      }
      const std::string target = opts->inPlace ? opts->rom : opts->output;
      // When the ROM goes to stdout the report is dropped, as its text would be mixed into the
      // image.
      const bool toStdout = IsStandardOutput(target);
      if (!WriteOutput(target, rom.file, &lock)) return kExitFailed;
      if (!toStdout) std::cout << report << "; wrote " << target << "\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
