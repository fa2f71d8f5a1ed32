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
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "patch",
      "Apply IPS patches in order, as the editor does (offsets count from the file's first byte, "
      "copier header included)");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("PATCH", opts->patches, "IPS patch files, applied in the order given")
      ->required();
  auto* out = cmd->add_option("-o,--output", opts->output, "write the patched ROM to FILE")
                  ->option_text("FILE");
  auto* inPlace = cmd->add_flag("--in-place", opts->inPlace, "write the patched ROM over ROM");
  out->excludes(inPlace);
  AddFixChecksumFlag(cmd, opts->fixChecksum);
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      if (opts->output.empty() == !opts->inPlace) {
        Fail("patch: give either -o FILE or --in-place");
        return kExitUsage;
      }
      if (OutputNamesAnInput(opts->output, {opts->rom}, "--in-place writes over the ROM") ||
          OutputNamesAnInput(opts->output, opts->patches)) {
        return kExitUsage;
      }
      RomImage rom;
      if (!LoadRom(opts->rom, rom)) return kExitFailed;
      const std::vector<std::filesystem::path> paths(opts->patches.begin(), opts->patches.end());
      // Patches one by one so that a warning names its file; the first failure
      // ends the run before anything is written.
      for (const auto& path : paths) {
        const IpsResult r = ApplyIpsPatch(rom, path);
        if (!r.ok()) {
          Fail(path.string() + ": " + std::string(r.message) + " Nothing was written.");
          return kExitFailed;
        }
        if (r.cutShort) {
          std::cerr << "varnel2: " << path.string()
                    << ": warning: the patch ends inside a record; the bytes present were "
                       "applied\n";
        }
      }
      const std::string target = opts->inPlace ? opts->rom : opts->output;
      if (!FixChecksumIfAsked(opts->fixChecksum, rom.image(), target)) return kExitFailed;
      if (!WriteOutput(target, rom.file)) return kExitFailed;
      if (target != "-") {
        std::cout << "Applied " << paths.size() << (paths.size() == 1 ? " patch" : " patches")
                  << "; wrote " << target << " (" << rom.romFileSize() << " bytes)\n";
      }
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
