/*
 * Registers the kana-dump subcommand, which brings an EditorState to the point where the editor
 * would dump a block's kana, then writes that dump. The state is built in a fixed order: ROM,
 * font, data file, block selection and, if asked, a decoded block. The font load and the decoding
 * both work on the same workRam, so their order decides what the dump reads. The result goes to a
 * file or, for "-", to standard output.
 */
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/Kana.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel::cli {

void AddKanaDumpCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string data;
    uint32_t block = 0;
    std::string output;
    std::string decode;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "kana-dump",
      "Write the kana dump of one block as the editor's \"Dump Kana to a file\" writes it");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("DATAFILE", opts->data, "text block data file")->required();
  cmd->add_option("BLOCK", opts->block, "index of the block in the data file's list, from 0")
      ->required();
  cmd->add_option("-o,--output", opts->output, "the dump file to write (- for stdout)")
      ->option_text("FILE")
      ->required();
  cmd->add_option("--decode", opts->decode,
                  "first decode the compressed block at this ROM offset (hexadecimal) into the "
                  "data area; without it the data area holds what the editor's ROM open left "
                  "there, the font's last block")
      ->option_text("OFFSET");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      uint32_t decodeAt = 0;
      // An empty value means that no decoding was asked for. A bad offset is a usage error and is
      // reported before any file is opened.
      if (!opts->decode.empty() && !ParseHexOffset(opts->decode, decodeAt)) {
        Fail("not a hexadecimal offset: " + opts->decode);
        return kExitUsage;
      }
      if (OutputNamesAnInput(opts->output, {opts->rom, opts->data})) return kExitUsage;
      auto state = std::make_unique<EditorState>();
      if (!LoadRom(opts->rom, state->rom)) return kExitFailed;
      // The editor's ROM open builds the font, which leaves the font's last
      // block in the data area; the kana dump reads the area as it is.
      if (std::optional<std::vector<uint8_t>> font = LoadFontBuffer(state->rom, *state->workRam)) {
        state->gFONT = std::move(*font);
      }
      const DataFileLoad load = LoadTextBlockDataFile(*state, opts->data);
      if (load.status != DataFileStatus::Ok) {
        Fail(opts->data + ": " + load.message);
        return kExitFailed;
      }
      // Guards the indexing below; with 2 blocks listed, index 2 is already out of range.
      if (opts->block >= state->blocks.size()) {
        Fail(opts->data + ": the data file lists " + std::to_string(state->blocks.size()) +
             " block(s); there is no block " + std::to_string(opts->block));
        return kExitFailed;
      }
      // Block selection: the string list holds the low 16 bits of the count.
      const BlockDescriptor& block = state->blocks[opts->block];
      // The dump functions receive the state alone, so the selection has to be stored in it before
      // they are called.
      state->currentBlock = opts->block;
      state->currentPointerTable = block.pointerTable;
      // A count of 65541 (hexadecimal 10005) is therefore kept as 5.
      state->currentStringCount = static_cast<uint16_t>(block.stringCount & 0xFFFF);
      // Comes after the font load on purpose: decoding first would let the font load write over
      // the decoded data.
      if (!opts->decode.empty()) {
        DecodeResult decoded;
        DecodeBlock(state->rom, decodeAt, *state->workRam, &decoded);
        if (!decoded.ok()) {
          char where[32];
          // The offset is padded to at least six digits, so 8000 shows as "block at 008000: ".
          std::snprintf(where, sizeof where, "block at %06X: ", decodeAt);
          Fail(opts->rom + ": " + where + std::string(DecodeStatusText(decoded.status)));
          return kExitFailed;
        }
      }
      // Standard output takes the text built in memory instead of a dump file. The empty name
      // passed to WriteOutput selects standard output, and the span only views the text, which
      // lives until the return.
      if (opts->output == "-") {
        const std::optional<std::string> text = KanaDumpOfSelection(*state);
        if (!text) return kExitFailed;
        return WriteOutput("", std::span<const uint8_t>(
                                   reinterpret_cast<const uint8_t*>(text->data()), text->size()))
                   ? kExitOk
                   : kExitFailed;
      }
      const KanaDumpResult r = WriteKanaDumpFile(*state, opts->output);
      if (!r.written) {
        // The detail is added in brackets only when there is one.
        Fail(opts->output + ": " + r.message + (r.detail.empty() ? "" : " (" + r.detail + ")"));
        return kExitFailed;
      }
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
