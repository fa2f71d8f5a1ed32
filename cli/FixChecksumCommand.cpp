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
  CLI::Option_group* where = cmd->add_option_group("output", "where the ROM is written");
  where->add_option("-o,--output", opts->output, "write the ROM to OUT")->option_text("OUT");
  where->add_flag("--in-place", opts->inPlace, "write the ROM back to ROM");
  where->require_option(1);
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      if (OutputNamesAnInput(opts->output, {opts->rom}, "--in-place writes over the ROM")) {
        return kExitUsage;
      }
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
      if (!WriteOutput(target, rom.file)) return kExitFailed;
      if (target != "-") std::cout << report << "; wrote " << target << "\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
