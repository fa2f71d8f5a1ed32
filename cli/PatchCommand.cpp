/*
 * Applies a list of patches to a ROM in memory and writes the result once, to a new file or over
 * the ROM. Parsing fills a shared Options and stores an action that does the work later. The
 * action checks the file names, loads the ROM, runs the patches in order, corrects the checksum if
 * asked and then writes. A failure before the write returns early, so the changes made so far are
 * dropped with the image in memory.
 */
#include <iostream>
#include <memory>
#include <vector>

#include "Command.h"
#include "varnel/editor/IpsPatch.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel::cli {

void AddPatchCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::vector<std::string> patches;
    std::string output;
    bool inPlace = false;
    bool fixChecksum = false;
    bool force = false;
  };
  // CLI11 fills these fields after this function has returned, and the action reads them later
  // still. The lambdas hold copies of the pointer, which keeps the fields alive.
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "patch",
      "Apply IPS and BPS patches in order, as the editor does (IPS offsets count from the file's "
      "first byte, copier header included; BPS patches apply to the ROM data after the header "
      "and are checked by CRC32); nothing is written unless every patch applies");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option(
         "PATCH", opts->patches,
         "IPS or BPS patch files (told apart by their first bytes), applied in the order given")
      ->required();
  auto* out = cmd->add_option("-o,--output", opts->output, "write the patched ROM to FILE")
                  ->option_text("FILE");
  auto* inPlace = cmd->add_flag("--in-place", opts->inPlace, "write the patched ROM over ROM");
  // This refuses both together at parsing; that one of them is given at all is checked in the
  // action.
  out->excludes(inPlace);
  AddFixChecksumFlag(cmd, opts->fixChecksum);
  cmd->add_flag("--force", opts->force,
                "write even when an IPS patch looks made for the other copier-header form");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      // The two sides are equal when both are given or neither is. With no -o and no --in-place it
      // compares true with true, with both it compares false with false, and either way the run
      // stops.
      if (opts->output.empty() == !opts->inPlace) {
        Fail("patch: give either -o FILE or --in-place");
        return kExitUsage;
      }
      if (OutputNamesAnInput(opts->output, {opts->rom}, "--in-place writes over the ROM") ||
          OutputNamesAnInput(opts->output, opts->patches)) {
        return kExitUsage;
      }
      // In place, the ROM stays locked from the read to the write, so that two
      // runs take turns instead of one undoing the other.
      TargetLock lock;
      if (opts->inPlace && !LockForUpdate(opts->rom, lock)) return kExitFailed;
      RomImage rom;
      if (!LoadRom(opts->rom, rom)) return kExitFailed;
      const std::vector<std::filesystem::path> paths(opts->patches.begin(), opts->patches.end());
      // Patches one by one so that a warning names its file; the first failure
      // ends the run before anything is written.
      for (const auto& path : paths) {
        // Each patch works on the image as the one before left it, so the order of the arguments
        // can change the result.
        const IpsResult r = ApplyIpsPatch(rom, path);
        if (!r.ok()) {
          // A BPS refusal names the patch itself and ends without a full stop.
          const bool bps = r.status == IpsStatus::BpsRefused;
          Fail((bps ? "" : path.string() + ": ") + r.message + (bps ? ". " : " ") +
               "Nothing was written.");
          return kExitFailed;
        }
        // The patch is already applied in memory at this point. Returning here still leaves the
        // files alone, since the write comes after the loop.
        if (!r.headerWarning.empty()) {
          if (!opts->force) {
            Fail(r.headerWarning + ". Nothing was written (--force writes it all the same).");
            return kExitFailed;
          }
          std::cerr << "varnel2: warning: " << r.headerWarning << "\n";
        }
        // A patch that is cut short gives a warning and does not stop the run or change the exit
        // status.
        if (r.cutShort) {
          std::cerr << "varnel2: " << path.string()
                    << ": warning: the patch ends inside a record; the bytes present were "
                       "applied\n";
        }
      }
      const std::string target = opts->inPlace ? opts->rom : opts->output;
      // After the last patch and before the write, so that the checksum is taken from the final
      // bytes.
      if (!FixChecksumIfAsked(opts->fixChecksum, rom.image(), target)) return kExitFailed;
      // When the ROM itself goes to standard output, the summary line below would end up among its
      // bytes.
      const bool toStdout = IsStandardOutput(target);
      if (!WriteOutput(target, rom.file, &lock)) return kExitFailed;
      if (!toStdout) {
        std::cout << "Applied " << paths.size() << (paths.size() == 1 ? " patch" : " patches")
                  << "; wrote " << target << " (" << rom.romFileSize() << " bytes)\n";
      }
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
