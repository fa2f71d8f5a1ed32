/*
 * Prints one game string's pointer, offset, header and codes as a single line of hex.
 * SelectGameString does the loading and checking, without the font since no glyph is drawn, and
 * the action only formats the result.
 */
#include <cstdio>
#include <iostream>
#include <memory>

#include "Command.h"
#include "StringSelection.h"
#include "varnel/editor/GameString.h"

using namespace varnel::common;
using namespace varnel::editor;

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
      GameString s;
      if (!SelectGameString(*state, opts->rom, opts->data, opts->block, opts->string, false, s)) {
        return kExitFailed;
      }
      // Even with eight hex digits in each of its three fields the prefix takes 54 characters, so
      // it fits; the buffer is then used again for each code.
      char text[96];
      std::snprintf(text, sizeof text, "pointer %04X offset %06X header %02X codes",
                    unsigned{s.pointer}, unsigned{s.offset}, unsigned{s.header});
      std::string line = text;
      // Codes are padded to three digits: 12 prints as 012. A string with a count of 0 ends the
      // line after "codes".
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
