#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "Command.h"
#include "varnel/common/RomImage.h"
#include "varnel/editor/BpsPatch.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel::cli {

void AddMakeBpsCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string original;
    std::string modified;
    std::string output;
    bool linear = false;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "make-bps",
      "Write a BPS patch that turns ORIGINAL into MODIFIED (made from the ROM data without "
      "copier header, so it applies to ROMs with or without one; checked by CRC32)");
  cmd->add_option("ORIGINAL", opts->original, "the ROM the patch applies to")->required();
  cmd->add_option("MODIFIED", opts->modified, "the ROM the patch makes")->required();
  cmd->add_option("-o,--output", opts->output, "the patch file to write")
      ->option_text("PATCH.bps")
      ->required();
  cmd->add_flag("--linear", opts->linear,
                "compare each byte only with the original's at the same place: faster, larger "
                "when data moved");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      if (OutputNamesAnInput(opts->output, {opts->original, opts->modified})) return kExitUsage;
      // Both files must be ROMs of the game as the other commands open them: the
      // copier header is told from the size only for a file of a ROM's size, and
      // a cut or empty file would otherwise lose 512 real bytes as a "header".
      RomImage original, modified;
      if (!LoadRom(opts->original, original) || !LoadRom(opts->modified, modified)) {
        return kExitFailed;
      }
      const BpsRomMakeResult made = MakeRomBpsPatch(
          original.file, modified.file, opts->linear ? BpsMode::Linear : BpsMode::Delta);
      const bool toStdout = IsStandardOutput(opts->output);
      if (!WriteOutput(opts->output, made.patch)) return kExitFailed;
      if (made.headersDiffer) {
        std::cerr << "varnel2: warning: the two copier headers differ; a BPS patch carries the "
                     "ROM data only, so the patched ROM keeps its own header\n";
      }
      if (!toStdout) {
        std::cout << "Wrote " << opts->output << " (" << made.patch.size() << " bytes)";
        if (made.originalHeader || made.modifiedHeader) {
          std::cout << "; made without the copier header";
        }
        std::cout << "\n";
      }
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
