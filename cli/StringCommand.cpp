#include <cstdio>
#include <iostream>
#include <memory>

#include "Command.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/GameString.h"

namespace varnel::cli {

void AddStringCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string data;
    uint32_t block = 0;
    uint32_t string = 0;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "string", "Print the codes of one game string as the editor reads it from the ROM");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("DATAFILE", opts->data, "text block data file")->required();
  cmd->add_option("BLOCK", opts->block, "index of the block in the data file's list, from 0")
      ->required();
  cmd->add_option("STRING", opts->string, "index of the string in the block, from 0")->required();
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      auto state = std::make_unique<EditorState>();
      if (!LoadRom(opts->rom, state->rom)) return kExitFailed;
      const DataFileLoad load = LoadTextBlockDataFile(*state, opts->data);
      if (load.status != DataFileStatus::Ok) {
        Fail(opts->data + ": " + std::string(load.message));
        return kExitFailed;
      }
      if (opts->block >= state->blocks.size()) {
        Fail("the data file lists " + std::to_string(state->blocks.size()) +
             " block(s); there is no block " + std::to_string(opts->block));
        return kExitFailed;
      }
      const BlockDescriptor& block = state->blocks[opts->block];
      // The string list shows the low 16 bits of the count.
      const uint32_t count = block.stringCount & 0xFFFF;
      if (opts->string >= count) {
        Fail("block " + std::to_string(opts->block) + " has " + std::to_string(count) +
             " string(s); there is no string " + std::to_string(opts->string));
        return kExitFailed;
      }
      const GameString s = ReadGameString(state->rom.view(), block, opts->string);
      char text[96];
      if (!s.pointerValid) {
        std::snprintf(text, sizeof text, "the pointer of string %u at %06X lies outside the image",
                      opts->string, static_cast<unsigned>(block.pointerTable + 2 * opts->string));
        Fail(text);
        return kExitFailed;
      }
      if (!s.valid) {
        std::snprintf(text, sizeof text,
                      "string %u (pointer %04X) at %06X runs past the end of the image",
                      opts->string, unsigned{s.pointer}, unsigned{s.offset});
        Fail(text);
        return kExitFailed;
      }
      std::snprintf(text, sizeof text, "pointer %04X offset %06X header %02X codes",
                    unsigned{s.pointer}, unsigned{s.offset}, unsigned{s.header});
      std::string line = text;
      for (uint8_t i = 0; i < s.count; ++i) {
        std::snprintf(text, sizeof text, " %03X", unsigned{s.codes[i]});
        line += text;
      }
      std::cout << line << "\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
