/*
 * Registers the check subcommand and does its work, comparing each block of a data file with its
 * script file. Parsing the command line only stores an action; when run, that action loads the
 * ROM, the data file and the optional glossary and table, then fills one BlockResult per block. A
 * block is measured by CheckScript against the editor's lower box or, with a table, by
 * FitScriptThroughTable against the game's box, and both routes end in the same two counters,
 * translated and faulty. The exit status is settled before printing starts, so the JSON and the
 * text report agree on it.
 */
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Command.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/Glossary.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/render/GameFit.h"
#include "varnel/render/ScriptCheck.h"
#include "varnel/render/TranslationExchange.h"

using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::render;

namespace varnel::cli {

namespace {

// One block's outcome, held until all blocks are measured because the JSON puts the totals before
// the blocks. CheckScript supplies check.strings and the table route supplies gameFits, never both
// in one run, so the reports can loop over both without listing a string twice. A block whose
// script is absent or unreadable keeps zero counts but still carries its total.
struct BlockResult {
  uint32_t index = 0;
  uint32_t pointerTable = 0;
  std::filesystem::path script;
  bool scriptFound = false;
  uint32_t total = 0;
  ScriptCheck check;  // empty without a script file
  std::vector<GlossaryFinding> glossary;
  // With a table: each string's fit in the game's box (check holds only counts).
  std::vector<SectionCodes> gameFits;
};

// Unchanged and Translated share one word in the JSON. They leave the switch by break, so the
// function has a return on its last line for them; with no default label, compilers that check
// switches can point out an enumerator added later.
const char* SourceName(StringSource s) {
  switch (s) {
    case StringSource::NoSection:
      return "missing";
    case StringSource::Untranslated:
      return "empty";
    case StringSource::Refused:
      return "refused";
    case StringSource::Unchanged:
    case StringSource::Translated:
      break;
  }
  return "translated";
}

// The index comes from the caller because SectionCodes is reported by its position in gameFits. A
// string without a section gets no "codes" key, so a reader of the JSON can tell "nothing to
// count" from a count of zero.
nlohmann::ordered_json GameFitJson(uint32_t index, const SectionCodes& s) {
  nlohmann::ordered_json j;
  j["string"] = index;
  j["section"] = SourceName(s.source);
  j["fits"] = FitsThroughTable(s);
  if (s.source != StringSource::NoSection) j["codes"] = s.codeCount;
  nlohmann::ordered_json errors = nlohmann::ordered_json::array();
  for (const InsertMessage& m : s.errors) {
    nlohmann::ordered_json e;
    // Line and column count from 1 here, and 0 stands for no position; the key is then left out
    // rather than printed as 0.
    if (m.line > 0) e["line"] = m.line;
    if (m.column > 0) e["column"] = m.column;
    e["text"] = m.text;
    errors.push_back(std::move(e));
  }
  j["errors"] = std::move(errors);
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  // Warnings are flat strings with their position worked into the text by Describe(), while errors
  // are objects with separate keys. Programs that read the JSON depend on that difference.
  for (const InsertMessage& m : s.warnings) warnings.push_back(m.Describe());
  j["warnings"] = std::move(warnings);
  return j;
}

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

// These words are the "kind" values of the JSON, so renaming one changes the output format.
// Truncated breaks out to the final return.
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
    case FindingKind::Utf8:
      return "utf-8";
    case FindingKind::Truncated:
      break;
  }
  return "truncated";
}

// The lower-box counterpart of GameFitJson. Both start with "string", "section" and "fits", so a
// reader can handle these keys alike whichever box was measured; the measurements after them
// differ.
nlohmann::ordered_json StringJson(const StringCheck& s) {
  nlohmann::ordered_json j;
  j["string"] = s.string;
  j["section"] = SectionName(s.fit.section);
  j["fits"] = s.fit.fits();
  // Without a section there is nothing measured, so the four measurement keys are left out instead
  // of showing zeros.
  if (s.fit.section != SectionState::Missing) {
    j["lines"] = s.fit.lines;
    j["boxLines"] = s.fit.boxLines;
    // Lines are counted from 0 inside the check and from 1 in the output: a widestLine of 0 is
    // printed as 1.
    j["widestLine"] = s.fit.widestLine + 1;
    j["widestWidth"] = s.fit.widestWidth;
  }
  nlohmann::ordered_json findings = nlohmann::ordered_json::array();
  for (const Finding& f : s.findings) {
    nlohmann::ordered_json g;
    g["kind"] = KindName(f.kind);
    // kNoLine marks a finding about the whole string. It has to be tested before the addition, or
    // the marker plus one would be printed as if it were a line number.
    if (f.line != kNoLine) g["line"] = f.line + 1;
    // The meaning of amount depends on the kind: pixels for TooWide, the box's line count for
    // TooManyLines, the number of occurrences for UnknownCode. Each gets its own key, and the
    // other kinds print no amount.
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

// The translator's progress; "do not fit" counts every failing string (an
// overflow or an unknown code), as the export's fuzzy marks do.
std::string Progress(uint32_t translated, uint32_t total, uint32_t faulty) {
  return ProgressLine(translated, total, faulty);
}

// What to do next, after a finding of the lower-box check (which is what these
// findings measure: with --table the game's box is checked instead).
std::string NextStep(const Finding& f, uint32_t string) {
  // The string number is needed for the empty section only, where it names the directive to look
  // for: for string 5 the hint quotes ".STRING 5". Kinds without a hint return an empty string, so
  // the caller can append the result without a test.
  switch (f.kind) {
    case FindingKind::EmptySection:
      return " (not translated yet: write its text between \".STRING " + std::to_string(string) +
             "\" and \".ENDS\")";
    case FindingKind::TooWide:
      return " (in the editor's lower box: shorten the line or break it with [NEWLINE])";
    case FindingKind::TooManyLines:
      return " (in the editor's lower box: shorten the text or take out a [NEWLINE])";
    default:
      return {};
  }
}

// After "no script file": the two ways to get one.
constexpr std::string_view kNoScriptFileNextStep =
    " (selecting the block in Varnel2Text writes its skeleton; varnel2 export and varnel2 "
    "import fill one from a PO or CSV file)";

}  // namespace

// The options live in a shared_ptr because CLI11 keeps references to the fields and writes them
// during the parse, after this function has returned. Both lambdas copy the pointer, which keeps
// the fields alive until the action has run. The callback holds action by reference, so the
// caller's object must outlive the parse.
void AddCheckCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string data;
    std::string dumps;
    std::string glossary;
    std::string table;
    bool json = false;
    bool strict = false;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "check",
      "Check every string of the data file's blocks against its script text file: sections "
      "that are missing or empty, lines too wide for the translated box, more lines than it "
      "shows, unknown codes; exit 1 when a string does not fit or has an unknown code. With "
      "--table, whether each string goes into the game as insert accepts it and the game's box "
      "shows it whole. The data file's warnings (lines read otherwise than they seem meant) go "
      "to stderr; with --strict they fail the check too");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("DATAFILE", opts->data, "text block data file (blocks and the layout mark)")
      ->required();
  cmd->add_option("--dumps", opts->dumps,
                  "folder of the script files (default: Dumps beside the ROM)")
      ->option_text("DIR");
  cmd->add_option("--glossary", opts->glossary,
                  "glossary of agreed names (TSV: source term, tab, agreed English; default: the "
                  "data file's .GLOSSARY)")
      ->option_text("FILE");
  cmd->add_option("--table", opts->table,
                  "table file: measure each string as the game shows it (encoded through the "
                  "table, one game string of at most 32 codes, in the game's font and box) "
                  "instead of in the editor's lower box")
      ->option_text("TABLEFILE");
  cmd->add_flag("--json", opts->json, "print the results as JSON");
  cmd->add_flag("--strict", opts->strict,
                "exit 1 also when the data file has a warning (a misspelt directive, a number "
                "with characters its reading drops)");
  cmd->callback([opts, &action] {
    // Only stored here. Running it inside the callback would start the work before the rest of the
    // command line has been parsed.
    action = [opts]() -> int {
      auto state = std::make_unique<EditorState>();
      // LoadRom prints its own reason, so nothing is added here; the data file loader below hands
      // its message back, and it is printed by this command.
      if (!LoadRom(opts->rom, state->rom)) return kExitFailed;
      const DataFileLoad load = LoadTextBlockDataFile(*state, opts->data);
      if (load.status != DataFileStatus::Ok) {
        Fail(opts->data + ": " + std::string(load.message));
        return kExitFailed;
      }
      const std::vector<DataFileWarning>& dataWarnings = load.parse.warnings;
      WarnDataFile(opts->data, dataWarnings);
      const std::filesystem::path romPath(opts->rom);
      // An explicit --dumps wins. Otherwise the folder is sought beside the ROM: "roms/game.smc"
      // gives "roms/Dumps", while a bare "game.smc" has no parent path and gives "Dumps" in the
      // current folder.
      const std::filesystem::path dumps = !opts->dumps.empty() ? std::filesystem::path(opts->dumps)
                                          : romPath.has_parent_path()
                                              ? romPath.parent_path() / "Dumps"
                                              : std::filesystem::path("Dumps");
      const bool variableWidth = state->view.variableWidth;
      // The data file must be loaded before this line, since it is what can set the state's
      // glossary path. If both paths are empty the glossary stays empty and the term check is
      // skipped for every block.
      const std::string glossaryPath =
          !opts->glossary.empty() ? opts->glossary : state->glossaryPath;
      Glossary glossary;
      if (!glossaryPath.empty()) {
        std::string error;
        std::optional<Glossary> loaded = LoadGlossary(glossaryPath, error);
        // A glossary that was named but cannot be loaded ends the command, so a run never passes
        // with its term check silently left out.
        if (!loaded) {
          Fail(glossaryPath + ": " + error);
          return kExitFailed;
        }
        glossary = std::move(*loaded);
      }
      std::optional<TableMap> table;
      std::optional<GameBox> box;
      if (!opts->table.empty()) {
        table = LoadInsertionTable(opts->table);
        if (!table) return kExitFailed;
        // The font is put into the state before the box is built from that state; in the other
        // order the box would be constructed without it. When no font comes back, gFONT keeps what
        // it held.
        std::optional<std::vector<uint8_t>> font = LoadFontBuffer(state->rom, *state->workRam);
        if (font) state->gFONT = std::move(*font);
        box.emplace(*state);
      }

      // From here on the status can only change to failed. No later step sets it back, so one bad
      // block decides the result however many good ones follow.
      int status = opts->strict && !dataWarnings.empty() ? kExitFailed : kExitOk;
      std::vector<BlockResult> blocks;
      for (uint32_t i = 0; i < state->blocks.size(); ++i) {
        // The reference is good for this round of the loop only, as the next emplace_back may move
        // the vector's elements.
        BlockResult& b = blocks.emplace_back();
        b.index = i;
        b.pointerTable = state->blocks[i].pointerTable;
        b.script = ScriptFilePath(dumps, b.pointerTable);
        // The string list shows the low 16 bits of the count.
        b.total = state->blocks[i].stringCount & 0xFFFF;
        std::error_code ec;
        // A block without a script file is reported but does not fail the check. The error_code
        // form does not throw, and a path that cannot be examined counts as absent too.
        if (!std::filesystem::exists(b.script, ec)) continue;
        const std::optional<std::string> text = LoadScriptText(b.script);
        if (!text) {
          // A script that exists but cannot be read does fail the check, yet the loop goes on, so
          // one run reports on the remaining blocks as well.
          Fail(b.script.string() + (IsSpecialFile(b.script)
                                        ? ": not a regular file (a pipe, a device or a folder); "
                                          "script text files are read only from regular files"
                                        : ": could not read the script text file"));
          status = kExitFailed;
          continue;
        }
        b.scriptFound = true;
        if (table) {
          b.gameFits = FitScriptThroughTable(*box, *table, *text, b.total);
          // This route derives the two counters that CheckScript would have filled. A refused
          // section counts as translated because it holds text, and counts as faulty through its
          // errors: three Translated, one Refused with an error and two Untranslated without
          // errors give translated 4 and faulty 1.
          for (const SectionCodes& f : b.gameFits) {
            const bool hasText =
                f.source == StringSource::Translated || f.source == StringSource::Refused;
            b.check.translated += hasText ? 1 : 0;
            b.check.faulty += f.errors.empty() ? 0 : 1;
          }
        } else {
          b.check = CheckScript(*text, b.total, variableWidth);
        }
        if (!glossary.empty()) {
          // The glossary looks at the sections the lower-box check found.
          const ScriptCheck sections = table ? CheckScript(*text, b.total, variableWidth) : b.check;
          // The script is read a second time, as UTF-16, for the term search. If that reading
          // fails the block just has no glossary findings; neither this nor a finding itself
          // touches the exit status.
          const std::optional<ScriptUtf16> wide = LoadScriptUtf16(b.script);
          if (wide) b.glossary = BlockGlossaryFindings(glossary, *state, i, wide->text, sections);
        }
        if (b.check.faulty > 0) status = kExitFailed;
      }

      // Totals include blocks without a script. With two blocks of 100 strings, one of them
      // lacking its file and the other holding 40 translated strings, the result is 40 of 200.
      uint32_t translated = 0, total = 0, faulty = 0;
      for (const BlockResult& b : blocks) {
        translated += b.check.translated;
        total += b.total;
        faulty += b.check.faulty;
      }

      if (opts->json) {
        nlohmann::ordered_json j;
        j["variableWidth"] = variableWidth;
        j["measured"] = table ? "game box" : "lower box";
        j["dumps"] = dumps.string();
        j["translated"] = translated;
        j["total"] = total;
        j["failing"] = faulty;
        nlohmann::ordered_json dataFile = nlohmann::ordered_json::array();
        for (const DataFileWarning& w : dataWarnings) {
          dataFile.push_back({{"line", w.line}, {"text", w.text}});
        }
        j["dataFileWarnings"] = std::move(dataFile);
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
          // The position in gameFits is the string's number, in this loop and in the text report.
          // Leaving out or reordering entries would attach results to the wrong strings.
          for (uint32_t n = 0; n < b.gameFits.size(); ++n) {
            strings.push_back(GameFitJson(n, b.gameFits[n]));
          }
          jb["strings"] = std::move(strings);
          nlohmann::ordered_json terms = nlohmann::ordered_json::array();
          for (const GlossaryFinding& g : b.glossary)
            terms.push_back({{"string", g.string}, {"text", g.text}});
          jb["glossary"] = std::move(terms);
          list.push_back(std::move(jb));
        }
        j["blocks"] = std::move(list);
        // Paths and texts are bytes; bytes that are not UTF-8 become U+FFFD.
        std::cout << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << "\n";
        // Returns before the text report, so standard output holds one JSON document and nothing
        // else; the data file's warnings have already gone to stderr.
        return status;
      }

      // The text report goes through the blocks twice: all findings first, then one progress line
      // per block and the grand total, which keeps the summary together at the end of a long
      // listing.
      for (const BlockResult& b : blocks) {
        const std::string block = "block " + std::to_string(b.index);
        if (!b.scriptFound) {
          std::cout << block << ": no script file \"" << b.script.string() << "\""
                    << kNoScriptFileNextStep << "\n";
          continue;
        }
        for (const StringCheck& s : b.check.strings) {
          for (const Finding& f : s.findings) {
            std::cout << block << " string " << s.string << ": " << f.text << NextStep(f, s.string)
                      << "\n";
          }
        }
        for (const GlossaryFinding& g : b.glossary) std::cout << block << " " << g.text << "\n";
        for (uint32_t n = 0; n < b.gameFits.size(); ++n) {
          const SectionCodes& f = b.gameFits[n];
          // A missing section is named here from its position, apart from the errors and warnings
          // that follow, which word themselves through Describe().
          if (f.source == StringSource::NoSection) {
            std::cout << block << " string " << n << ": no section \".STRING " << n << "\"\n";
          }
          for (const InsertMessage& m : f.errors) std::cout << block << " " << m.Describe() << "\n";
          for (const InsertMessage& m : f.warnings) {
            std::cout << block << " " << m.Describe() << " (warning)\n";
          }
        }
      }
      for (const BlockResult& b : blocks) {
        std::cout << "block " << b.index << ": "
                  << Progress(b.check.translated, b.total, b.check.faulty) << "\n";
      }
      // Say what was measured: the editor's lower box is not what the game shows.
      std::cout << "all blocks: " << Progress(translated, total, faulty)
                << (variableWidth ? " (variable width" : " (fixed width")
                << (table ? ", in the game's box through " +
                                std::filesystem::path(opts->table).filename().string() + ")"
                          : ", in the editor's lower box; --table measures the game's box)")
                << "\n";
      return status;
    };
  });
}

}  // namespace varnel::cli
