/*
 * Registers export and import, which carry a translation between the script files and a PO or CSV
 * file. Both load the ROM and then the text block data file into one EditorState, and both look
 * for the scripts in the same folder. Export collects the entries, formats them in memory and
 * writes them once at the end. Import goes the other way in two steps: PlanImport finds the
 * changes and the refusals, and ApplyImport writes them if there are no refusals and it is not a
 * dry run.
 */
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Command.h"
#include "varnel/common/FileIo.h"
#include "varnel/editor/DataFile.h"
#include "varnel/render/TranslationExchange.h"

using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::render;

namespace varnel::cli {

namespace {

// An explicit --dumps folder wins. Otherwise games/a.smc gives games/Dumps, and a bare a.smc,
// which has no parent path, gives Dumps in the current folder.
std::filesystem::path DumpsFolder(const std::string& rom, const std::string& dumps) {
  if (!dumps.empty()) return dumps;
  const std::filesystem::path romPath(rom);
  return romPath.has_parent_path() ? romPath.parent_path() / "Dumps"
                                   : std::filesystem::path("Dumps");
}

// The ROM goes in first, so the data file is loaded into a state that already holds the image.
// Either failure is reported here, and the callers just return.
bool LoadRomAndData(EditorState& state, const std::string& rom, const std::string& data) {
  if (!LoadRom(rom, state.rom)) return false;
  const DataFileLoad load = LoadTextBlockDataFile(state, data);
  if (load.status != DataFileStatus::Ok) {
    Fail(data + ": " + std::string(load.message));
    return false;
  }
  return true;
}

}  // namespace

void AddExportCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string data;
    std::vector<uint32_t> blocks;
    std::string dumps;
    std::string format;
    std::string output;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "export",
      "Write the translation of blocks for translation tools: one entry per string with its "
      "context (block:string), source text, the script's text and the fit check's finding");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("DATAFILE", opts->data, "text block data file")->required();
  // Left out, the list stays empty, which is how CollectExchangeEntries is told to take all
  // blocks.
  cmd->add_option("BLOCK", opts->blocks, "blocks by their index in the data file (default: all)");
  cmd->add_option("--dumps", opts->dumps,
                  "folder of the script files (default: Dumps beside the ROM)")
      ->option_text("DIR");
  cmd->add_option("--format", opts->format, "po (gettext) or csv (RFC 4180, UTF-8)")
      ->required()
      ->check(CLI::IsMember({"po", "csv"}));
  cmd->add_option("-o,--output", opts->output, "the file to write")
      ->required()
      ->option_text("FILE");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      auto state = std::make_unique<EditorState>();
      if (!LoadRomAndData(*state, opts->rom, opts->data)) return kExitFailed;
      // Checked before any collecting, so an export cannot replace the ROM or the data file it
      // reads.
      if (OutputNamesAnInput(opts->output, {opts->rom, opts->data})) return kExitFailed;
      std::string error;
      const auto entries =
          CollectExchangeEntries(*state, opts->blocks, DumpsFolder(opts->rom, opts->dumps), error);
      if (!entries) {
        Fail(error);
        return kExitFailed;
      }
      std::string bytes;
      // PO writing can fail with an error text, while CSV writing has no failure result, so just
      // one branch needs a check.
      if (opts->format == "po") {
        std::optional<std::string> po = WritePo(*entries, error);
        if (!po) {
          Fail(error);
          return kExitFailed;
        }
        bytes = std::move(*po);
      } else {
        bytes = WriteCsv(*entries);
      }
      // The text is passed on as raw bytes, with its length taken from the string, so a zero byte
      // inside would not cut it short.
      if (!WriteOutput(opts->output,
                       std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                bytes.size()))) {
        return kExitFailed;
      }
      uint32_t translated = 0;
      // The flag adds 1 for each translated string, which gives the count for the summary.
      for (const ExchangeEntry& e : *entries) translated += e.fit.translated;
      // With the export itself on stdout, the summary would end up inside the PO or CSV data, so
      // it is left out.
      if (!IsStandardOutput(opts->output)) {
        std::cout << entries->size() << " strings exported (" << translated << " translated) to "
                  << opts->output << "\n";
      }
      return kExitOk;
    };
  });
}

void AddImportCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string file;
    std::string rom;
    std::string data;
    std::string dumps;
    bool dryRun = false;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "import",
      "Write the translations of a PO or CSV file back into the script files: only sections "
      "whose text changed; every file or none");
  cmd->add_option("FILE", opts->file, "the PO (.po) or CSV (.csv) file")->required();
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("DATAFILE", opts->data, "text block data file")->required();
  cmd->add_option("--dumps", opts->dumps,
                  "folder of the script files (default: Dumps beside the ROM)")
      ->option_text("DIR");
  cmd->add_flag("--dry-run", opts->dryRun, "say what would change and write nothing");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      auto state = std::make_unique<EditorState>();
      if (!LoadRomAndData(*state, opts->rom, opts->data)) return kExitFailed;
      std::vector<uint8_t> raw;
      if (!ReadWholeFile(opts->file, raw)) {
        Fail(opts->file + ": could not read the file");
        return kExitFailed;
      }
      const std::string bytes(raw.begin(), raw.end());
      // The format is judged from the file name and at most the first 4096 bytes; a shorter file
      // is passed whole.
      const std::optional<ExchangeFormat> format =
          ExchangeFormatOf(opts->file, std::string_view(bytes).substr(0, 4096));
      if (!format) {
        Fail(opts->file + ": neither a PO file nor a CSV file of ours (name it .po or .csv)");
        return kExitFailed;
      }
      std::string error;
      // ReadPo opens the file again by its path, while ReadCsv parses the bytes already read. Both
      // leave `error` set for the shared failure report below.
      const auto entries =
          *format == ExchangeFormat::Po ? ReadPo(opts->file, error) : ReadCsv(bytes, error);
      if (!entries) {
        Fail(opts->file + ": " + error);
        return kExitFailed;
      }
      const ImportPlan plan = PlanImport(*state, *entries, DumpsFolder(opts->rom, opts->dumps));
      // One refusal stops the entire import. All of them are listed first, so the translator can
      // correct them in one go.
      if (!plan.refusals.empty()) {
        for (const std::string& r : plan.refusals) Fail(opts->file + ": " + r);
        Fail("nothing was written");
        return kExitFailed;
      }
      // A dry run skips the writing but shares everything else, so its list and summary come from
      // the same plan as a real run.
      if (!opts->dryRun && !ApplyImport(plan, error)) {
        Fail(error + "; nothing was written");
        return kExitFailed;
      }
      for (const ImportFile& f : plan.files) {
        std::cout << (opts->dryRun ? "would write " : "wrote ") << f.path.string()
                  << (f.created ? " (new)" : "") << "\n";
      }
      std::cout << plan.Summary() << (opts->dryRun ? " (dry run: nothing written)" : "") << "\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
