/*
 * Registers the decode subcommand, which expands compressed blocks of a ROM to stdout, a file or a
 * folder. Parsing the command line merely stores the work in `action`; the exit code comes from
 * running that later. All offsets and output names are checked before the ROM is loaded, so a
 * usage error leaves no output behind. After that a block that fails to decode is reported and
 * skipped, while a failed write ends the run.
 */
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "Command.h"
#include "varnel/common/BlockCodec.h"

using namespace varnel::common;

namespace varnel::cli {

void AddDecodeCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::vector<std::string> offsets;
    std::string output;
  };
  // Shared ownership keeps the options alive after this function returns: the parser fills them
  // and the stored action reads them later.
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "decode",
      "Decode the compressed block at a ROM offset (counted after the copier header); with "
      "several offsets, each block into the folder -o names, as %06X.bin");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("OFFSET", opts->offsets,
                  "where the block is, hexadecimal: a game address ($D3113F) or a ROM offset, "
                  "mapped as decompress --table maps it")
      ->required();
  cmd->add_option("-o,--output", opts->output,
                  "write the output bytes to FILE (default: stdout); with several offsets the "
                  "folder that receives OFFSET.bin for each (made when missing)")
      ->option_text("OUT");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      std::vector<uint32_t> offsets;
      for (const std::string& text : opts->offsets) {
        uint32_t offset = 0;
        if (!ParseRomAddress(text, offset)) {
          Fail("not a hexadecimal address: " + text);
          return kExitUsage;
        }
        offsets.push_back(offset);
      }
      // The count of offsets decides what -o means: a file for one block, a folder for more.
      const bool several = offsets.size() > 1;
      if (several && opts->output.empty()) {
        Fail("several offsets need -o DIR, the folder for their data");
        return kExitUsage;
      }
      const std::filesystem::path dir = opts->output;
      auto outputOf = [&](uint32_t offset) {
        char name[16];
        // Offset 0x1313F becomes 01313F.bin. Even eight hex digits with the suffix and the ending
        // zero take 13 of the 16 bytes.
        std::snprintf(name, sizeof name, "%06X.bin", unsigned{offset});
        return several ? (dir / name).string() : opts->output;
      };
      for (const uint32_t offset : offsets) {
        if (OutputNamesAnInput(outputOf(offset), {opts->rom})) return kExitUsage;
      }
      RomImage rom;
      if (!LoadRom(opts->rom, rom)) return kExitFailed;
      if (several) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // The test is whether the folder exists now, not what create_directories returned, because
        // that returns false for a folder that was already there.
        if (!std::filesystem::is_directory(dir, ec)) {
          Fail(opts->output + ": could not create the folder");
          return kExitFailed;
        }
      }

      // Every block is tried; one that does not decode makes the whole call fail.
      int status = kExitOk;
      BatchOutput output;
      // One work area serves all the blocks, so the bytes of each must be written out before the
      // next decode reuses it.
      auto work = std::make_unique<WorkRam>();
      for (const uint32_t offset : offsets) {
        char where[16];
        std::snprintf(where, sizeof where, "%06X", unsigned{offset});
        const DecodeResult result = DecodeBlock(rom.view(), offset, *work);
        if (!result.ok()) {
          Fail(opts->rom + ": block at " + std::string(where) + ": " +
               std::string(DecodeStatusText(result.status)));
          status = kExitFailed;
          continue;
        }
        // A failed write (a full disk) would fail the rest the same way.
        if (!output.Write(outputOf(offset), work->data(result.length))) return kExitFailed;
        char line[64];
        std::snprintf(line, sizeof line, "length %u end %06X", unsigned{result.length},
                      unsigned{result.endOffset});
        // The report goes to stderr because stdout may be carrying the decoded bytes.
        std::cerr << (several ? std::string(where) + ": " : std::string()) << line << "\n";
      }
      return status;
    };
  });
}

}  // namespace varnel::cli
