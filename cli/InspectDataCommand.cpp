/*
 * Registers the inspect-data subcommand, which loads a text block data file into a fresh
 * EditorState and prints what came of it as one JSON object. Blocks, font format, character tables
 * and view marks are read from the state, while window requests, ignored and rejected lines and
 * warnings come from the parse report in the load result. The small helpers turn byte strings,
 * tables and window requests into JSON values. Warnings go to standard error as well, so standard
 * output holds nothing but the JSON.
 */
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "Command.h"
#include "varnel/editor/DataFile.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel::cli {

namespace {

// Gives two upper-case digits per byte with single spaces between, so the bytes 82 A0 become "82
// A0" and an empty input gives an empty string. Looping as unsigned char matters: a negative char
// would be widened with its sign and print as FFFFFF82, cut short by the buffer.
std::string HexBytes(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", b);
    if (!out.empty()) out += ' ';
    out += pair;
  }
  return out;
}

// A template so that the single-byte and double-byte tables can share it; it needs only size() and
// indexing that yields a CharTableEntry.
template <typename Table>
nlohmann::ordered_json TableJson(const Table& table) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (size_t code = 0; code < table.size(); ++code) {
    const CharTableEntry& e = table[code];
    // Entries without text and with colour 15 are left out, so a row's position is not its code;
    // that is why each row carries the code. An entry with no text but another colour is still
    // listed, with null as its text, while a text that is present but empty shows as "".
    if (!e.hasText && e.colour == 15) continue;
    rows.push_back(
        {{"code", code},
         {"text", e.hasText ? nlohmann::ordered_json(HexBytes(e.text)) : nlohmann::ordered_json()},
         {"textLength", e.textLength},
         {"colour", e.colour},
         {"isPlaceholder", e.isPlaceholder}});
  }
  return rows;
}

// NotNamed leaves the switch and becomes JSON null, which keeps "the file did not say" apart from
// "hide".
nlohmann::ordered_json WindowJson(WindowRequest r) {
  switch (r) {
    case WindowRequest::Show:
      return "show";
    case WindowRequest::Hide:
      return "hide";
    case WindowRequest::NotNamed:
      break;
  }
  return nullptr;
}

}  // namespace

void AddInspectDataCommand(CLI::App& app, Action& action) {
  // Held by a shared pointer because CLI11 writes the name into it during parsing, after this
  // function has returned.
  auto file = std::make_shared<std::string>();
  CLI::App* cmd = app.add_subcommand("inspect-data",
                                     "Parse a text block data file as the editor does after "
                                     "start-up and print the result as JSON");
  cmd->add_option("FILE", *file, "text block data file")->required();
  cmd->callback([file, &action] {
    action = [file]() -> int {
      auto state = std::make_unique<EditorState>();
      const DataFileLoad load = LoadTextBlockDataFile(*state, *file, {true});
      if (load.status != DataFileStatus::Ok) {
        Fail(*file + ": " + std::string(load.message));
        return kExitFailed;
      }
      // The ordered variant prints keys in the order they are added here, not alphabetically.
      nlohmann::ordered_json out;
      out["blocks"] = nlohmann::ordered_json::array();
      for (size_t i = 0; i < state->blocks.size(); ++i) {
        const BlockDescriptor& b = state->blocks[i];
        // Entry i of blockEntries belongs to block i, so the two lists must stay the same length.
        // The nested braces of key and value pairs build one JSON object per block.
        out["blocks"].push_back({{"entry", state->blockEntries[i]},
                                 {"pointerTable", b.pointerTable},
                                 {"textBank", b.textBank},
                                 {"spareAddress", b.spareAddress},
                                 {"stringCount", b.stringCount}});
      }
      const FontFormat& f = state->fontFormat;
      out["fontFormat"] = {{"lineWidth", f.lineWidth},       {"glyphRows", f.glyphRows},
                           {"glyphColumns", f.glyphColumns}, {"formatValue4", f.formatValue4},
                           {"widthScale", f.widthScale},     {"formatValue6", f.formatValue6},
                           {"formatValue7", f.formatValue7}, {"formatValue8", f.formatValue8},
                           {"formatValue9", f.formatValue9}};
      out["singleByteTable"] = TableJson(state->singleByteTable);
      out["doubleByteTable"] = TableJson(state->doubleByteTable);
      // Named as the main window's check marks the options set.
      const PreviewOptions& v = state->view;
      // At most one of the three hue marks is true, since each compares the same value. Solid1 and
      // Gradient1 are opposites taken from one flag.
      out["marks"] = {{"Blue1", v.hue == BoxHue::Blue},
                      {"Green1", v.hue == BoxHue::Green},
                      {"Red1", v.hue == BoxHue::Red},
                      {"Solid1", v.solid},
                      {"Gradient1", !v.solid},
                      {"HideCodes", v.hideCodes},
                      {"UseVWFRoutine1", v.variableWidth}};
      const WindowRequests& w = load.parse.windows;
      out["windows"] = {{"TxtForm", WindowJson(w.TxtForm)},
                        {"HexForm", WindowJson(w.HexForm)},
                        {"KanaForm", WindowJson(w.KanaForm)}};
      out["ignored"] = load.parse.ignoredLines;
      // Lines that named a directive or range but were left out: too few words,
      // codes beyond their table, blocks beyond the 4096 the editor holds.
      out["rejected"] = load.parse.rejectedLines;
      // Lines read otherwise than they seem meant (also on stderr).
      out["warnings"] = nlohmann::ordered_json::array();
      for (const DataFileWarning& w : load.parse.warnings) {
        out["warnings"].push_back({{"line", w.line}, {"text", w.text}});
      }
      WarnDataFile(*file, load.parse.warnings);
      // Texts are bytes; bytes that are not UTF-8 become U+FFFD.
      std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                << "\n";
      // Ignored lines, rejected lines and warnings do not change the exit code; only a failed load
      // does.
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
