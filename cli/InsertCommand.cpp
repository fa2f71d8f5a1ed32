/*
 * Registers the insert subcommand, which rewrites one text block of a ROM from a translated
 * script. Parsing only fills the options and stores an action; the work runs when that action is
 * called. The action loads the ROM, data file, table and script, plans the whole insertion, and
 * only then changes the image in memory. Writing the output comes last, so an error in loading or
 * planning ends the run before a ROM is written. EditorState ties the steps together, holding the
 * ROM, the block list and the font.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "Command.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/TableMap.h"
#include "varnel/editor/TextInsertion.h"
#include "varnel/render/GameFit.h"

using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::render;

namespace varnel::cli {

void AddInsertCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string data;
    std::string table;
    uint32_t block = 0;
    std::string script;
    std::string output;
    bool inPlace = false;
    bool dryRun = false;
    bool fixChecksum = false;
  };
  // Shared ownership, because CLI11 stores the parsed values through references to these fields
  // after this function has returned; the lambdas below each keep a copy of the pointer.
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "insert",
      "Put a block's translation into the ROM: each \".STRING n\" section of the script, "
      "encoded through the table file, becomes game string n; the strings are packed into the "
      "block's span (then its spare area) and the pointer table is rewritten. All or nothing");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("DATAFILE", opts->data, "text block data file (its .BLOCK lines)")->required();
  cmd->add_option("TABLEFILE", opts->table,
                  "table file: hh=text for 8-bit codes, hhhh=text for 16-bit codes")
      ->required();
  cmd->add_option("BLOCK", opts->block, "index of the block in the data file's list, from 0")
      ->required();
  cmd->add_option("SCRIPT", opts->script, "the block's script text file (Dumps/%08X.txt)")
      ->required();
  auto* out = cmd->add_option("-o,--output", opts->output, "write the new ROM to FILE")
                  ->option_text("FILE");
  auto* inPlace = cmd->add_flag("--in-place", opts->inPlace, "write the new ROM over ROM");
  out->excludes(inPlace);
  AddFixChecksumFlag(cmd, opts->fixChecksum);
  cmd->add_flag("--dry-run", opts->dryRun,
                "write nothing; list what each string would become and the summary");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      // True when both targets or neither are given. With neither, empty() is true and !inPlace is
      // true, so they match and the command stops; with only -o they are false and true, so it
      // goes on. A dry run needs no target.
      if (!opts->dryRun && opts->output.empty() == !opts->inPlace) {
        Fail("insert: give either -o FILE or --in-place (or --dry-run)");
        return kExitUsage;
      }
      if (OutputNamesAnInput(opts->output, {opts->rom}, "--in-place writes over the ROM") ||
          OutputNamesAnInput(opts->output, {opts->data, opts->table, opts->script})) {
        return kExitUsage;
      }
      // In place, the ROM stays locked from the read to the write.
      TargetLock lock;
      if (opts->inPlace && !opts->dryRun && !LockForUpdate(opts->rom, lock)) return kExitFailed;
      auto state = std::make_unique<EditorState>();
      if (!LoadRom(opts->rom, state->rom)) return kExitFailed;
      const DataFileLoad load = LoadTextBlockDataFile(*state, opts->data);
      if (load.status != DataFileStatus::Ok) {
        Fail(opts->data + ": " + std::string(load.message));
        return kExitFailed;
      }
      // Must come before the indexing of blocks below. With 3 blocks listed, 2 is the last index
      // accepted.
      if (opts->block >= state->blocks.size()) {
        Fail("the data file lists " + std::to_string(state->blocks.size()) +
             " block(s); there is no block " + std::to_string(opts->block));
        return kExitFailed;
      }
      const std::optional<TableMap> table = LoadInsertionTable(opts->table);
      if (!table) return kExitFailed;
      const std::optional<std::string> script = LoadScriptText(opts->script);
      if (!script) {
        Fail(opts->script + ": could not read the script text file");
        return kExitFailed;
      }

      // Each string must show whole in the game's box, as check --table measures it.
      std::optional<std::vector<uint8_t>> font = LoadFontBuffer(state->rom, *state->workRam);
      if (font) state->gFONT = std::move(*font);
      // Built from the state, so the font has to be moved in first. A font that could not be
      // loaded does not stop the command.
      const GameBox box(*state);
      InsertPlan plan = PlanInsertion(state->rom.view(), state->blocks[opts->block], *table,
                                      *script, nullptr, &box);
      // Runs only on a plan that is good so far; the second ok() test below picks up an overlap
      // reported here.
      if (plan.ok())
        RefuseOverlapsWithOtherBlocks(state->rom.view(), state->blocks, opts->block, plan);
      const std::string blockName = "block " + std::to_string(opts->block);
      for (const InsertMessage& m : plan.warnings) {
        std::cerr << "varnel2: " << opts->script << ": warning: " << m.Describe() << "\n";
      }
      for (const InsertMessage& m : plan.errors) {
        // A message tied to a string names the script; a negative string number means it concerns
        // the block as a whole, shown for example as "block 3: ...".
        Fail((m.string >= 0 ? opts->script : blockName) + ": " + m.Describe());
      }
      if (!plan.ok()) {
        Fail(std::to_string(plan.errors.size()) + (plan.errors.size() == 1 ? " error" : " errors") +
             "; nothing was written");
        return kExitFailed;
      }
      // Placed after the error exit, so a dry run reports the same planning errors and fails with
      // the same code as a real run.
      if (opts->dryRun) {
        for (const StringReport& r : plan.strings) std::cout << StringReportText(r) << "\n";
        std::cout << "Dry run, nothing written: " << InsertSummary(plan) << "\n";
        return kExitOk;
      }
      if (!ApplyInsertion(state->rom.image(), plan)) {
        Fail("the insertion does not lie inside the image; nothing was written");
        return kExitFailed;
      }
      const std::string target = opts->inPlace ? opts->rom : opts->output;
      // Has to follow ApplyInsertion, since the ROM checksum depends on the inserted bytes, and
      // precede the write.
      if (!FixChecksumIfAsked(opts->fixChecksum, state->rom.image(), target)) return kExitFailed;
      const bool toStdout = IsStandardOutput(target);
      // The lock is held only for --in-place; with -o it is passed as it was constructed. The
      // summary below is skipped for standard output, where it would mix with the ROM bytes.
      if (!WriteOutput(target, state->rom.file, &lock)) return kExitFailed;
      if (!toStdout) std::cout << InsertSummary(plan) << "; wrote " << target << "\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
