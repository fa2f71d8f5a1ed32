/*
 * Prints the source text of chosen strings of one block, or of all its strings, as tabbed lines or
 * as JSON. LoadSelection fills one EditorState, ReadSelectedString takes each string from it, and
 * a single SourceTextDecoder turns them into text. The output is gathered in full and written in
 * one call at the end.
 */
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Command.h"
#include "StringSelection.h"
#include "varnel/editor/GameString.h"
#include "varnel/editor/SourceText.h"

using namespace varnel::editor;

namespace varnel::cli {

void AddSourceCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string data;
    uint32_t block = 0;
    std::vector<uint32_t> strings;
    bool json = false;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "source",
      "Print the source text of game strings (the codes through the data file's character "
      "tables, read as Shift-JIS) in UTF-8, one line per string: its number, a tab, the text");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("DATAFILE", opts->data, "text block data file")->required();
  cmd->add_option("BLOCK", opts->block, "index of the block in the data file's list, from 0")
      ->required();
  cmd->add_option("STRING", opts->strings, "strings of the block, from 0 (default: every string)");
  cmd->add_flag("--json", opts->json, "print the texts as JSON");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      auto state = std::make_unique<EditorState>();
      if (!LoadSelection(*state, opts->rom, opts->data, opts->block, false)) return kExitFailed;
      std::vector<uint32_t> strings = opts->strings;
      // With no string named, a count of 3 gives the list 0, 1, 2. A block without strings leaves
      // it empty, and the JSON then holds an empty array.
      if (strings.empty()) {
        for (uint32_t i = 0; i < state->currentStringCount; ++i) strings.push_back(i);
      }
      // Built after LoadSelection, because the character tables it takes come with the data file.
      SourceTextDecoder decoder(state->singleByteTable, state->doubleByteTable);
      int status = kExitOk;
      // The ordered type keeps keys as they are added, so "string" stays ahead of "source" in the
      // output.
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      std::string out;
      // Strings come out in the order they were named, and one named twice is printed twice.
      for (uint32_t i : strings) {
        GameString s;
        if (!ReadSelectedString(*state, opts->rom, opts->data, opts->block, i, s)) {
          // The failure is remembered and the loop goes on: if 1 of 0, 1, 2 cannot be read, 0 and
          // 2 are still printed and the command ends with kExitFailed.
          status = kExitFailed;
          continue;
        }
        const std::string text = decoder.Decode(s);
        if (opts->json) {
          nlohmann::ordered_json j;
          j["string"] = i;
          j["source"] = text;
          list.push_back(std::move(j));
        } else {
          out += std::to_string(i) + "\t" + text + "\n";
        }
      }
      if (opts->json) {
        nlohmann::ordered_json j;
        j["block"] = opts->block;
        j["hasTable"] = HasCharacterTable(state->singleByteTable, state->doubleByteTable);
        j["strings"] = std::move(list);
        // A table's text may hold any byte; replace what is not UTF-8 rather than fail.
        out = j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
      }
      const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(out.data()),
                                           out.size());
      if (!WriteOutput("", bytes)) return kExitFailed;
      return status;
    };
  });
}

}  // namespace varnel::cli
