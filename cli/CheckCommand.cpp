#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/render/ScriptCheck.h"

using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::render;

namespace varnel::cli {

namespace {

struct BlockResult {
  uint32_t index = 0;
  uint32_t pointerTable = 0;
  std::filesystem::path script;
  bool scriptFound = false;
  uint32_t total = 0;
  ScriptCheck check;  // empty without a script file
};

const char* SectionName(SectionState s) {
  switch (s) {
    case SectionState::Missing:
      return "missing";
    case SectionState::Empty:
      return "empty";
    case SectionState::Present:
      break;
  }
  return "translated";
}

const char* KindName(FindingKind k) {
  switch (k) {
    case FindingKind::NoSection:
      return "no-section";
    case FindingKind::OtherSection:
      return "other-section";
    case FindingKind::EmptySection:
      return "empty-section";
    case FindingKind::TooWide:
      return "too-wide";
    case FindingKind::TooManyLines:
      return "too-many-lines";
    case FindingKind::EmptyLine:
      return "empty-line";
    case FindingKind::UnknownCode:
      return "unknown-code";
    case FindingKind::Truncated:
      break;
  }
  return "truncated";
}

nlohmann::ordered_json StringJson(const StringCheck& s) {
  nlohmann::ordered_json j;
  j["string"] = s.string;
  j["section"] = SectionName(s.fit.section);
  j["fits"] = s.fit.fits();
  if (s.fit.section != SectionState::Missing) {
    j["lines"] = s.fit.lines;
    j["boxLines"] = s.fit.boxLines;
    j["widestLine"] = s.fit.widestLine + 1;
    j["widestWidth"] = s.fit.widestWidth;
  }
  nlohmann::ordered_json findings = nlohmann::ordered_json::array();
  for (const Finding& f : s.findings) {
    nlohmann::ordered_json g;
    g["kind"] = KindName(f.kind);
    if (f.line != kNoLine) g["line"] = f.line + 1;
    if (f.kind == FindingKind::TooWide) g["pixels"] = f.amount;
    if (f.kind == FindingKind::TooManyLines) g["boxLines"] = f.amount;
    if (f.kind == FindingKind::UnknownCode) {
      g["code"] = std::string(s.fit.firstUnknownCode());
      g["count"] = f.amount;
    }
    g["failing"] = f.failing();
    g["text"] = f.text;
    findings.push_back(std::move(g));
  }
  j["findings"] = std::move(findings);
  return j;
}

std::string Progress(uint32_t translated, uint32_t total, uint32_t faulty) {
  std::string text = std::to_string(translated) + " / " + std::to_string(total) + " translated";
  if (faulty > 0) text += ", " + std::to_string(faulty) + " failing";
  return text;
}

}  // namespace

void AddCheckCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string data;
    std::string dumps;
    bool json = false;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "check",
      "Check every string of the data file's blocks against its script text file: sections "
      "that are missing or empty, lines too wide for the translated box, more lines than it "
      "shows, unknown codes; exit 1 when a string does not fit or has an unknown code");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("DATAFILE", opts->data, "text block data file (blocks and the layout mark)")
      ->required();
  cmd->add_option("--dumps", opts->dumps,
                  "folder of the script files (default: Dumps beside the ROM)")
      ->option_text("DIR");
  cmd->add_flag("--json", opts->json, "print the results as JSON");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      auto state = std::make_unique<EditorState>();
      if (!LoadRom(opts->rom, state->rom)) return kExitFailed;
      const DataFileLoad load = LoadTextBlockDataFile(*state, opts->data);
      if (load.status != DataFileStatus::Ok) {
        Fail(opts->data + ": " + std::string(load.message));
        return kExitFailed;
      }
      const std::filesystem::path romPath(opts->rom);
      const std::filesystem::path dumps = !opts->dumps.empty() ? std::filesystem::path(opts->dumps)
                                          : romPath.has_parent_path()
                                              ? romPath.parent_path() / "Dumps"
                                              : std::filesystem::path("Dumps");
      const bool variableWidth = state->view.variableWidth;

      int status = kExitOk;
      std::vector<BlockResult> blocks;
      for (uint32_t i = 0; i < state->blocks.size(); ++i) {
        BlockResult& b = blocks.emplace_back();
        b.index = i;
        b.pointerTable = state->blocks[i].pointerTable;
        b.script = ScriptFilePath(dumps, b.pointerTable);
        // The string list shows the low 16 bits of the count.
        b.total = state->blocks[i].stringCount & 0xFFFF;
        std::error_code ec;
        if (!std::filesystem::exists(b.script, ec)) continue;
        const std::optional<std::string> text = LoadScriptText(b.script);
        if (!text) {
          Fail(b.script.string() + (IsSpecialFile(b.script)
                                        ? ": not a regular file (a pipe, a device or a folder); "
                                          "script text files are read only from regular files"
                                        : ": could not read the script text file"));
          status = kExitFailed;
          continue;
        }
        b.scriptFound = true;
        b.check = CheckScript(*text, b.total, variableWidth);
        if (b.check.faulty > 0) status = kExitFailed;
      }

      uint32_t translated = 0, total = 0, faulty = 0;
      for (const BlockResult& b : blocks) {
        translated += b.check.translated;
        total += b.total;
        faulty += b.check.faulty;
      }

      if (opts->json) {
        nlohmann::ordered_json j;
        j["variableWidth"] = variableWidth;
        j["dumps"] = dumps.string();
        j["translated"] = translated;
        j["total"] = total;
        j["failing"] = faulty;
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const BlockResult& b : blocks) {
          nlohmann::ordered_json jb;
          jb["block"] = b.index;
          jb["script"] = b.script.string();
          jb["scriptFound"] = b.scriptFound;
          jb["translated"] = b.check.translated;
          jb["total"] = b.total;
          jb["failing"] = b.check.faulty;
          nlohmann::ordered_json strings = nlohmann::ordered_json::array();
          for (const StringCheck& s : b.check.strings) strings.push_back(StringJson(s));
          jb["strings"] = std::move(strings);
          list.push_back(std::move(jb));
        }
        j["blocks"] = std::move(list);
        // Paths and texts are bytes; bytes that are not UTF-8 become U+FFFD.
        std::cout << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << "\n";
        return status;
      }

      for (const BlockResult& b : blocks) {
        const std::string block = "block " + std::to_string(b.index);
        if (!b.scriptFound) {
          std::cout << block << ": no script file \"" << b.script.string() << "\"\n";
          continue;
        }
        for (const StringCheck& s : b.check.strings) {
          for (const Finding& f : s.findings) {
            std::cout << block << " string " << s.string << ": " << f.text << "\n";
          }
        }
      }
      for (const BlockResult& b : blocks) {
        std::cout << "block " << b.index << ": "
                  << Progress(b.check.translated, b.total, b.check.faulty) << "\n";
      }
      std::cout << "all blocks: " << Progress(translated, total, faulty)
                << (variableWidth ? " (variable width)" : " (fixed width)") << "\n";
      return status;
    };
  });
}

}  // namespace varnel::cli
