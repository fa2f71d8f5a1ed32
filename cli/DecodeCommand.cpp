#include <cstdio>
#include <iostream>
#include <memory>

#include "Command.h"
#include "varnel/common/BlockCodec.h"

using namespace varnel::common;

namespace varnel::cli {

void AddDecodeCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string offset;
    std::string output;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "decode", "Decode the compressed block at a ROM offset (counted after the copier header)");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("OFFSET", opts->offset,
                  "where the block is, hexadecimal: a game address ($D3113F) or a ROM offset, "
                  "mapped as decompress --table maps it")
      ->required();
  cmd->add_option("-o,--output", opts->output, "write the output bytes to FILE (default: stdout)")
      ->option_text("FILE");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      uint32_t offset = 0;
      if (!ParseRomAddress(opts->offset, offset)) {
        Fail("not a hexadecimal address: " + opts->offset);
        return kExitUsage;
      }
      if (OutputNamesAnInput(opts->output, {opts->rom})) return kExitUsage;
      RomImage rom;
      if (!LoadRom(opts->rom, rom)) return kExitFailed;
      auto work = std::make_unique<WorkRam>();
      const DecodeResult result = DecodeBlock(rom.view(), offset, *work);
      if (!result.ok()) {
        char where[32];
        std::snprintf(where, sizeof where, "block at %06X: ", offset);
        Fail(opts->rom + ": " + where + std::string(DecodeStatusText(result.status)));
        return kExitFailed;
      }
      if (!WriteOutput(opts->output, work->data(result.length))) return kExitFailed;
      char line[64];
      std::snprintf(line, sizeof line, "length %u end %06X", unsigned{result.length},
                    unsigned{result.endOffset});
      std::cerr << line << "\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
