#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/editor/EditorState.h"
#include "varnel/editor/Glossary.h"
#include "varnel/render/ScriptCheck.h"

namespace varnel::render {

// The translation of whole blocks handed to and taken back from translation
// teams: one entry per game string with its source text, the script's text
// and what the fit check says of it, as a gettext PO file or a CSV table.

// Whether a translated string fits, and the finding that says why not. Every
// export and progress count asks this one function, so the definition of
// "fits" lives in one place.
struct FitFinding {
  bool translated = false;
  bool fits = false;
  std::string text;  // "fits", "untranslated" or the first failing finding
};
FitFinding TranslationFitFinding(const StringCheck& check);

// "37 of 120 strings translated (31%), 2 do not fit": the progress of a block
// or of several (the percentage rounded to the nearest whole number).
std::string ProgressLine(uint32_t translated, uint32_t total, uint32_t notFitting);

// The glossary's findings of a block against its script (the text the
// editor or the file holds), "string 12: ヴァルネル should read Varnel".
struct GlossaryFinding {
  uint32_t string = 0;
  std::string text;
};
std::vector<GlossaryFinding> BlockGlossaryFindings(const editor::Glossary& glossary,
                                                   const editor::EditorState& state, uint32_t block,
                                                   std::u16string_view script,
                                                   const ScriptCheck& check);

// The translation of each string 0 .. count - 1 of a script as the export
// gives it (UTF-8; empty for a missing section).
std::vector<std::string> BlockTranslations(std::u16string_view script, uint32_t count);

struct ExchangeEntry {
  uint32_t block = 0;     // index in the data file's list
  std::string blockName;  // "C30000": the block list's entry without "Block "
  uint32_t string = 0;
  std::string source;       // UTF-8
  std::string translation;  // UTF-8, the section's text lines joined by "\n"; empty: untranslated
  FitFinding fit;
  uint32_t codes = 0;  // codes of the game string

  std::string Context() const { return blockName + ":" + std::to_string(string); }
  // The extracted comment: the fit finding and the code count.
  std::string Comment() const;
};

// The entries of `blocks` (all blocks when empty) from the ROM, the tables and
// the script files in `dumps`. A block without a script file has every string
// untranslated. Empty optional, with the reason, for a block the list lacks or
// a script file that cannot be read.
std::optional<std::vector<ExchangeEntry>> CollectExchangeEntries(
    const editor::EditorState& state, const std::vector<uint32_t>& blocks,
    const std::filesystem::path& dumps, std::string& error);

enum class ExchangeFormat : uint8_t { Po, Csv };

// The file's bytes: PO through GNU gettext's library (UTF-8, a header entry,
// per entry context, extracted comment, fuzzy for a string that does not fit),
// or CSV by RFC 4180 (UTF-8, CR LF, a header row: block, string, source,
// translation, status).
std::optional<std::string> WritePo(const std::vector<ExchangeEntry>& entries, std::string& error);
std::string WriteCsv(const std::vector<ExchangeEntry>& entries);

// What an import reads of each entry.
struct ImportEntry {
  std::string context;  // "C30000:12"
  std::string translation;
  uint32_t line = 0;  // where the entry stands in the file (PO: its msgid line)
};
std::optional<std::vector<ImportEntry>> ReadPo(const std::filesystem::path& path,
                                               std::string& error);
std::optional<std::vector<ImportEntry>> ReadCsv(std::string_view bytes, std::string& error);

// The format by the file's extension (.po, .pot, .csv), else by its first line.
std::optional<ExchangeFormat> ExchangeFormatOf(const std::filesystem::path& path,
                                               std::string_view firstBytes);

struct ImportFile {
  std::filesystem::path path;
  bool created = false;  // no file yet: written from the skeleton
  std::string before;    // the file's bytes now (empty when created)
  std::string after;
};

struct ImportPlan {
  std::vector<std::string> refusals;  // one per refused entry: nothing is written
  uint32_t stringsChanged = 0;
  std::vector<ImportFile> files;  // the files that change
  std::string Summary() const;    // "N strings changed in M files"
};

// Puts the translations into the script files in memory: only the text lines
// of sections whose text changed are replaced; comments, other sections and
// line ends stay byte for byte. An empty translation leaves its section alone.
// Refused: an entry whose context names no string, two entries for one
// string, a character a script file cannot hold in a section, a line that
// would end or start a section, a string whose section the editor's search
// does not find.
ImportPlan PlanImport(const editor::EditorState& state, const std::vector<ImportEntry>& entries,
                      const std::filesystem::path& dumps);

// Writes every file of the plan, or none: a failed write puts back the files
// written before it. False with the reason.
bool ApplyImport(const ImportPlan& plan, std::string& error);

}  // namespace varnel::render
