/*
 * Moves block strings out to PO or CSV text for outside editing and brings the edited translations
 * back into the script text files. Export pairs the decoded game string with the trimmed text of
 * its script section, and either writer turns those entries into bytes. Both readers reduce a file
 * to context, translation and line, so one import path serves PO and CSV. PlanImport works out
 * complete new file contents without writing anything, and ApplyImport then writes them. A single
 * refusal leaves the plan without files, so refusals must be looked at before the plan is applied.
 */
#include "varnel/render/TranslationExchange.h"

#include <gettext-po.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <system_error>

#include "varnel/common/FileIo.h"
#include "varnel/editor/GameString.h"
#include "varnel/editor/ScriptSyntax.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/SourceText.h"
#include "varnel/editor/TextSearch.h"

using namespace varnel::editor;

namespace varnel::render {

namespace {

constexpr std::string_view kBlockPrefix = "Block ";

// An index past the list gives an empty name. Export and import both take their names from here,
// so a change to the form of the name stops older exchange files from matching their blocks.
std::string BlockName(const EditorState& state, uint32_t block) {
  std::string name = block < state.blockEntries.size() ? state.blockEntries[block] : std::string();
  if (name.rfind(kBlockPrefix, 0) == 0) name.erase(0, kBlockPrefix.size());
  return name;
}

// The block index is not checked here: callers must pass one below state.blocks.size().
std::filesystem::path BlockScriptPath(const EditorState& state, uint32_t block,
                                      const std::filesystem::path& dumps) {
  return ScriptFilePath(dumps, state.blocks[block].pointerTable);
}

// The section's text lines without the empty lines before and after them
// (PO tools insist that a translation and its source begin and end alike).
std::u16string SectionTranslation(std::u16string_view script, int32_t position) {
  // A negative position means the script has no section for the string, which reads the same as a
  // section without text.
  if (position < 0) return {};
  std::vector<std::u16string_view> lines = SectionTextLines(script, static_cast<size_t>(position));
  size_t first = 0;
  size_t last = lines.size();
  while (first < last && lines[first].empty()) ++first;
  while (last > first && lines[last - 1].empty()) --last;
  // Only the outer empty lines go; inner ones are kept. The lines "", "a", "", "b", "" give
  // "a\n\nb", with no break after the last line.
  std::u16string text;
  for (size_t i = first; i < last; ++i) {
    if (i > first) text += u'\n';
    text += lines[i];
  }
  return text;
}

// An unreadable file gives nullopt, while an empty file gives an empty string, so callers can tell
// the two apart.
std::optional<std::string> ReadFileString(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  if (!common::ReadWholeFile(path, bytes)) return std::nullopt;
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// When the text does not fit, only the first failing finding is added after "does not fit: ";
// findings that do not fail are passed over.
FitFinding TranslationFitFinding(const StringCheck& check) {
  FitFinding f;
  f.translated = check.fit.translated();
  f.fits = check.fit.fits();
  if (!f.translated) {
    f.text = "untranslated";
  } else if (f.fits) {
    f.text = "fits";
  } else {
    f.text = "does not fit";
    for (const Finding& finding : check.findings) {
      if (finding.failing()) {
        f.text += ": " + finding.text;
        break;
      }
    }
  }
  return f;
}

std::string ProgressLine(uint32_t translated, uint32_t total, uint32_t notFitting) {
  // Adding half of the total rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67, and
  // 199 of 200 gives 100. The 64-bit product keeps translated * 100 from wrapping, and a total of
  // zero gives 0 instead of a division by zero.
  const uint64_t percent = total ? (uint64_t{translated} * 100 + total / 2) / total : 0;
  return std::to_string(translated) + " of " + std::to_string(total) + " strings translated (" +
         std::to_string(percent) + "%), " + std::to_string(notFitting) + " do not fit";
}

// The script must be the same text that the check was made from, because the check's positions are
// offsets into it. Untranslated strings are skipped, and without a glossary, a valid block or a
// loaded ROM the result is empty.
std::vector<GlossaryFinding> BlockGlossaryFindings(const Glossary& glossary,
                                                   const EditorState& state, uint32_t block,
                                                   std::u16string_view script,
                                                   const ScriptCheck& check) {
  std::vector<GlossaryFinding> findings;
  if (glossary.empty() || block >= state.blocks.size() || !state.rom.loaded()) return findings;
  SourceTextDecoder decoder(state.singleByteTable, state.doubleByteTable);
  for (const StringCheck& c : check.strings) {
    if (!c.fit.translated()) continue;
    const std::string source =
        decoder.Decode(ReadGameString(state.rom.view(), state.blocks[block], c.string));
    const std::string translation =
        Utf16ToUtf8(SectionTranslation(script, c.position)).value_or(std::string());
    for (std::string& text : GlossaryFindings(glossary, source, translation))
      findings.push_back({c.string, "string " + std::to_string(c.string) + ": " + text});
  }
  return findings;
}

// The result is indexed by string number. A string without a section, or whose text cannot be
// converted to UTF-8, still takes its place as an empty entry.
std::vector<std::string> BlockTranslations(std::u16string_view script, uint32_t count) {
  const std::vector<int32_t> positions = SectionPositions(script, count);
  std::vector<std::string> texts;
  texts.reserve(count);
  for (int32_t position : positions)
    texts.push_back(Utf16ToUtf8(SectionTranslation(script, position)).value_or(std::string()));
  return texts;
}

std::string ExchangeEntry::Comment() const {
  return fit.text + "; " + std::to_string(codes) + (codes == 1 ? " code" : " codes");
}

std::optional<std::vector<ExchangeEntry>> CollectExchangeEntries(
    const EditorState& state, const std::vector<uint32_t>& blocks,
    const std::filesystem::path& dumps, std::string& error) {
  // An empty list of blocks stands for every block of the data file, in index order.
  std::vector<uint32_t> chosen = blocks;
  if (chosen.empty()) {
    for (uint32_t i = 0; i < state.blocks.size(); ++i) chosen.push_back(i);
  }
  std::vector<ExchangeEntry> entries;
  SourceTextDecoder decoder(state.singleByteTable, state.doubleByteTable);
  for (uint32_t block : chosen) {
    if (block >= state.blocks.size()) {
      error = "the data file lists " + std::to_string(state.blocks.size()) +
              " block(s); there is no block " + std::to_string(block);
      return std::nullopt;
    }
    const BlockDescriptor& b = state.blocks[block];
    // Only the low 16 bits of stringCount are the number of strings. The import applies the same
    // mask, and the two must agree or exported strings would be refused on their way back.
    const uint32_t count = b.stringCount & 0xFFFF;
    const std::filesystem::path path = BlockScriptPath(state, block, dumps);
    std::u16string script;
    std::error_code ec;
    // A missing script file is no error: the script stays empty and the block's source strings are
    // still exported. A file that exists but cannot be loaded stops the whole export.
    if (std::filesystem::exists(path, ec)) {
      std::optional<ScriptUtf16> loaded = LoadScriptUtf16(path);
      if (!loaded) {
        error = path.string() + ": could not read the script text file";
        return std::nullopt;
      }
      script = std::move(loaded->text);
    }
    const ScriptCheck check =
        CheckScript(std::u16string_view(script), count, state.view.variableWidth);
    const std::string name = BlockName(state, block);
    entries.reserve(entries.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
      ExchangeEntry& e = entries.emplace_back();
      e.block = block;
      e.blockName = name;
      e.string = i;
      const GameString s = ReadGameString(state.rom.view(), b, i);
      e.source = decoder.Decode(s);
      // The count of an invalid string is not used; such a string is listed with 0 codes.
      e.codes = s.valid ? s.count : 0;
      const StringCheck& c = check.strings[i];
      e.fit = TranslationFitFinding(c);
      if (e.fit.translated) {
        e.translation = Utf16ToUtf8(SectionTranslation(script, c.position)).value_or(std::string());
      }
    }
  }
  return entries;
}

// --- PO ------------------------------------------------------------------------

namespace {

// libgettextpo reports through callbacks without a context pointer; the
// messages of the call in progress go here (one call at a time per thread).
thread_local std::string* tPoErrors = nullptr;
// Points into the stack frame of WritePoFile or ReadPoFile, so both set it back to null on each
// return. A jump through it after that frame has ended would be undefined.
thread_local std::jmp_buf* tPoFatal = nullptr;

void PoError(int severity, po_message_t, const char* filename, size_t lineno, size_t, int,
             const char* text) {
  if (tPoErrors && severity != PO_SEVERITY_WARNING) {
    if (!tPoErrors->empty()) *tPoErrors += "; ";
    if (filename && lineno != static_cast<size_t>(-1))
      *tPoErrors += "line " + std::to_string(lineno) + ": ";
    *tPoErrors += text ? text : "error";
    while (!tPoErrors->empty() && tPoErrors->back() == '\n') tPoErrors->pop_back();
  }
  // A fatal error must not return to the library.
  if (severity == PO_SEVERITY_FATAL_ERROR && tPoFatal) std::longjmp(*tPoFatal, 1);
}

// Handles problems that concern two messages: both texts are joined, and the place reported is
// that of the first.
void PoError2(int severity, po_message_t m1, const char* f1, size_t l1, size_t c1, int ml1,
              const char* t1, po_message_t, const char*, size_t, size_t, int, const char* t2) {
  std::string text = std::string(t1 ? t1 : "") + " " + (t2 ? t2 : "");
  PoError(severity, m1, f1, l1, c1, ml1, text.c_str());
}

const po_xerror_handler kPoHandler = {PoError, PoError2};

// A scratch file for the library, which reads and writes files by name.
struct TempFile {
  // Empty when the file could not be created, which WritePo tests before use. A copy of this
  // struct would remove the same file twice, so keep it as one local object.
  std::string path;
  TempFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnel-po-XXXXXX").string();
    // mkstemp replaces the X characters in the buffer with the name it chose and creates the file.
    // The descriptor is closed at once because the library opens the file again by name.
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) {
      close(fd);
      path = pattern;
    }
  }
  ~TempFile() {
    if (!path.empty()) std::remove(path.c_str());
  }
};

// The revision date is a constant, so exporting the same entries again does not change the header.
const char kPoHeader[] =
    "Project-Id-Version: Varnel2 translation\n"
    "Report-Msgid-Bugs-To: \n"
    "PO-Revision-Date: 2000-01-01 00:00+0000\n"
    "Last-Translator: \n"
    "Language-Team: \n"
    "Language: en\n"
    "MIME-Version: 1.0\n"
    "Content-Type: text/plain; charset=UTF-8\n"
    "Content-Transfer-Encoding: 8bit\n"
    "X-Generator: varnel2\n";

bool WritePoFile(const std::vector<ExchangeEntry>& entries, const char* path) {
  std::jmp_buf fatal;
  tPoFatal = &fatal;
  po_file_t file = po_file_create();
  // setjmp returns 0 on the direct call and the code goes on. After a fatal error PoError jumps
  // back here with 1, having already stored its message, and the function reports failure.
  if (setjmp(fatal) != 0) {
    tPoFatal = nullptr;
    return false;
  }
  po_message_iterator_t it = po_message_iterator(file, nullptr);
  po_message_t header = po_message_create();
  // In PO the message with an empty msgid and no context is the header, whose msgstr carries the
  // header fields. It is inserted ahead of the strings.
  po_message_set_msgid(header, "");
  po_message_set_msgstr(header, kPoHeader);
  po_message_insert(it, header);
  for (const ExchangeEntry& e : entries) {
    po_message_t m = po_message_create();
    // PO identifies a message by context and msgid together. The context keeps two game strings
    // with the same source text apart, and it is what the import later uses to find the string
    // again.
    po_message_set_msgctxt(m, e.Context().c_str());
    po_message_set_msgid(m, e.source.c_str());
    po_message_set_msgstr(m, e.translation.c_str());
    po_message_set_extracted_comments(m, e.Comment().c_str());
    // Marks a translation that does not fit so that PO editors show it as needing work. The import
    // does not look at this mark, so fuzzy entries are taken in like the others.
    if (e.fit.translated && !e.fit.fits) po_message_set_fuzzy(m, 1);
    po_message_insert(it, m);
  }
  po_message_iterator_free(it);
  const bool written = po_file_write(file, path, &kPoHandler) != nullptr;
  po_file_free(file);
  tPoFatal = nullptr;
  return written;
}

bool ReadPoFile(const char* path, std::vector<ImportEntry>& out) {
  std::jmp_buf fatal;
  tPoFatal = &fatal;
  if (setjmp(fatal) != 0) {
    tPoFatal = nullptr;
    return false;
  }
  po_file_t file = po_file_read(path, &kPoHandler);
  if (!file) {
    tPoFatal = nullptr;
    return false;
  }
  // A PO file can hold several domains; the messages of each go into the same list, and only the
  // context tells them apart.
  const char* const* domains = po_file_domains(file);
  for (const char* const* d = domains; d && *d; ++d) {
    po_message_iterator_t it = po_message_iterator(file, *d);
    while (po_message_t m = po_next_message(it)) {
      if (po_message_is_obsolete(m)) continue;
      const char* ctxt = po_message_msgctxt(m);
      const char* id = po_message_msgid(m);
      // The test for a missing context matters: a game string with an empty source also has an
      // empty msgid, but it has a context and must be kept.
      if (!ctxt && id && *id == '\0') continue;  // the header entry
      ImportEntry e;
      e.context = ctxt ? ctxt : "";
      const char* str = po_message_msgstr(m);
      e.translation = str ? str : "";
      const po_filepos_t pos = po_message_filepos(m, 0);
      e.line = pos ? static_cast<uint32_t>(po_filepos_start_line(pos)) : 0;
      out.push_back(std::move(e));
    }
    po_message_iterator_free(it);
  }
  po_file_free(file);
  tPoFatal = nullptr;
  return true;
}

}  // namespace

std::optional<std::string> WritePo(const std::vector<ExchangeEntry>& entries, std::string& error) {
  TempFile temp;
  if (temp.path.empty()) {
    error = "could not create a scratch file for the PO writer";
    return std::nullopt;
  }
  // The collector must be set before the library call and cleared after it, since it points to
  // this local string. ReadPo follows the same order.
  std::string errors;
  tPoErrors = &errors;
  const bool written = WritePoFile(entries, temp.path.c_str());
  tPoErrors = nullptr;
  if (!written || !errors.empty()) {
    error = errors.empty() ? "the PO file could not be written" : errors;
    return std::nullopt;
  }
  // The bytes are read before the scratch file's destructor removes it on return.
  std::optional<std::string> bytes = ReadFileString(temp.path);
  if (!bytes) error = "the PO file could not be read back";
  return bytes;
}

std::optional<std::vector<ImportEntry>> ReadPo(const std::filesystem::path& path,
                                               std::string& error) {
  std::vector<ImportEntry> entries;
  std::string errors;
  tPoErrors = &errors;
  const bool read = ReadPoFile(path.c_str(), entries);
  tPoErrors = nullptr;
  if (!read || !errors.empty()) {
    error = errors.empty() ? "the PO file could not be read" : errors;
    return std::nullopt;
  }
  return entries;
}

// --- CSV -----------------------------------------------------------------------

namespace {

// A field with a comma, quote or line break is wrapped in quotes and its own quotes are doubled:
// say "hi", now becomes "say ""hi"", now". Other fields pass unchanged.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// These words are for the reader of the table; ReadCsv does not use the status column.
const char* StatusName(const FitFinding& fit) {
  return !fit.translated ? "untranslated" : fit.fits ? "translated" : "does not fit";
}

}  // namespace

std::string WriteCsv(const std::vector<ExchangeEntry>& entries) {
  std::string out = "block,string,source,translation,status\r\n";
  for (const ExchangeEntry& e : entries) {
    out += CsvField(e.blockName) + "," + std::to_string(e.string) + "," + CsvField(e.source) + "," +
           CsvField(e.translation) + "," + StatusName(e.fit) + "\r\n";
  }
  return out;
}

// Walks the bytes once as a small state machine. Inside quotes, commas and line breaks are plain
// text; outside they end the field or the row. Errors and entries carry the line on which a row
// starts, which differs from the row number once a quoted field spans lines.
std::optional<std::vector<ImportEntry>> ReadCsv(std::string_view bytes, std::string& error) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // a spreadsheet's BOM
  std::vector<std::vector<std::string>> rows;
  std::vector<uint32_t> rowLines;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  // Tells a quote that opens a field from one in its middle. It stays set after the closing quote,
  // so an empty quoted field at the end of the file still counts as a field.
  bool fieldStarted = false;
  uint32_t line = 1;
  uint32_t rowLine = 1;
  auto endField = [&] {
    row.push_back(std::move(field));
    field.clear();
    fieldStarted = false;
  };
  auto endRow = [&] {
    endField();
    rows.push_back(std::move(row));
    rowLines.push_back(rowLine);
    row.clear();
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote stands for one quote character, and the extra step skips its second
        // half. A single quote closes the quoted part.
        if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == '"' && !fieldStarted) {
      quoted = fieldStarted = true;
    } else if (c == ',') {
      // The CR of a CR LF pair is dropped here and the LF then ends the row. A CR on its own falls
      // through and becomes field text.
      endField();
    } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      continue;
    } else if (c == '\n') {
      endRow();
      rowLine = ++line;
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) {
    error = "line " + std::to_string(rowLine) + ": a quoted field runs to the end of the file";
    return std::nullopt;
  }
  // Finishes a last row that has no line break. After a final line break nothing is pending, so no
  // extra row appears.
  if (fieldStarted || !row.empty()) endRow();
  // The size tests come first, so the cells are there when they are compared. The name of the
  // third column is not tested because the source text is not read back.
  if (rows.empty() || rows[0].size() < 4 || rows[0][0] != "block" || rows[0][1] != "string" ||
      rows[0][3] != "translation") {
    error = "line 1: the header row must read block,string,source,translation,status";
    return std::nullopt;
  }
  std::vector<ImportEntry> entries;
  for (size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string>& cells = rows[r];
    if (cells.size() == 1 && cells[0].empty()) continue;  // a blank line
    if (cells.size() < 4) {
      error = "line " + std::to_string(rowLines[r]) + ": a row needs four fields at least";
      return std::nullopt;
    }
    ImportEntry e;
    // Builds the same "block:string" form that ParseContext splits, so CSV rows and PO messages
    // can share PlanImport.
    e.context = cells[0] + ":" + cells[1];
    // Spreadsheets write line breaks inside a field as CR LF or LF alike.
    for (size_t i = 0; i < cells[3].size(); ++i) {
      // Reduces CR LF to LF. PlanImport refuses any CR, so without this step a multi-line field
      // saved with CR LF would be turned down.
      if (cells[3][i] == '\r' && i + 1 < cells[3].size() && cells[3][i + 1] == '\n') continue;
      e.translation += cells[3][i];
    }
    e.line = rowLines[r];
    entries.push_back(std::move(e));
  }
  return entries;
}

// A known extension decides without a look at the content. For other names the first bytes are
// tried, the CSV header before "msgid", since a CSV file's text could also contain that word.
std::optional<ExchangeFormat> ExchangeFormatOf(const std::filesystem::path& path,
                                               std::string_view firstBytes) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".po" || ext == ".pot") return ExchangeFormat::Po;
  if (ext == ".csv") return ExchangeFormat::Csv;
  if (firstBytes.substr(0, 3) == "\xEF\xBB\xBF") firstBytes.remove_prefix(3);
  if (firstBytes.rfind("block,string,", 0) == 0) return ExchangeFormat::Csv;
  if (firstBytes.find("msgid") != std::string_view::npos) return ExchangeFormat::Po;
  return std::nullopt;
}

// --- Import --------------------------------------------------------------------

namespace {

struct Target {
  uint32_t block = 0;
  uint32_t string = 0;
};

// "C30000:12" -> the block whose list entry is "Block C30000" and its string.
std::optional<Target> ParseContext(const EditorState& state,
                                   const std::map<std::string, uint32_t>& byName,
                                   std::string_view context) {
  // Splits at the last colon, so a block name may itself contain one. A context that ends in its
  // colon has no number and is refused.
  const size_t colon = context.rfind(':');
  if (colon == std::string_view::npos || colon + 1 >= context.size()) return std::nullopt;
  const std::string name(context.substr(0, colon));
  uint32_t string = 0;
  for (char c : context.substr(colon + 1)) {
    // The limit is tested before each further digit, so the value cannot wrap: the largest it
    // reaches is 65535 * 10 + 9 = 655359, and another digit after that is refused.
    if (c < '0' || c > '9' || string > 0xFFFF) return std::nullopt;
    string = string * 10 + static_cast<uint32_t>(c - '0');
  }
  const auto it = byName.find(name);
  if (it == byName.end() || string >= (state.blocks[it->second].stringCount & 0xFFFF))
    return std::nullopt;
  return Target{it->second, string};
}

// A file as lines: each line's bytes without its line end, and the line end.
struct RawLine {
  std::string text;
  std::string end;  // "\r\n", "\n" or "" (the last line without a break)
};

// Keeps each line's own ending, so JoinLines gives back the exact bytes and untouched lines of a
// file with mixed endings do not change. "a\r\nb" gives "a" with "\r\n" and "b" with "". A final
// line break adds no empty line after it.
std::vector<RawLine> SplitLines(std::string_view bytes) {
  std::vector<RawLine> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t lf = bytes.find('\n', start);
    RawLine line;
    if (lf == std::string_view::npos) {
      line.text = std::string(bytes.substr(start));
      start = bytes.size();
    } else {
      size_t end = lf;
      line.end = "\n";
      if (end > start && bytes[end - 1] == '\r') {
        --end;
        line.end = "\r\n";
      }
      line.text = std::string(bytes.substr(start, end - start));
      start = lf + 1;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string JoinLines(const std::vector<RawLine>& lines) {
  std::string out;
  for (const RawLine& l : lines) out += l.text + l.end;
  return out;
}

bool ClosesSection(std::string_view line) {
  return ClassifyScriptLine(line, true).kind == ScriptLineKind::SectionEnd;
}

std::string Hex4(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", value);
  return text;
}

// Work in progress for one script file. The text is decoded from base, positions are offsets into
// that text indexed by string number, and the edits are made on the raw lines of base, so the
// three must come from the same bytes.
struct FileWork {
  std::filesystem::path path;
  bool created = false;
  std::string before;
  std::string base;  // what the changes apply to: the file, or the skeleton
  ScriptEncoding encoding = ScriptEncoding::Bytes;
  std::u16string text;
  std::vector<int32_t> positions;
  std::vector<std::pair<uint32_t, std::u16string>> changes;  // string, new text lines
};

}  // namespace

std::string ImportPlan::Summary() const {
  return std::to_string(stringsChanged) + " strings changed in " + std::to_string(files.size()) +
         " files";
}

ImportPlan PlanImport(const EditorState& state, const std::vector<ImportEntry>& entries,
                      const std::filesystem::path& dumps) {
  ImportPlan plan;
  std::map<std::string, uint32_t> byName;
  // emplace keeps the first entry, so when two blocks share a name the lower index gets the
  // translations.
  for (uint32_t b = 0; b < state.blocks.size(); ++b) byName.emplace(BlockName(state, b), b);
  std::set<std::pair<uint32_t, uint32_t>> seen;
  std::map<uint32_t, FileWork> files;
  auto refuse = [&](const ImportEntry& e, const std::string& why) {
    // A line of 0 means that the place is not known, and the message then starts with the context.
    plan.refusals.push_back((e.line ? "line " + std::to_string(e.line) + ": " : std::string()) +
                            "\"" + e.context + "\": " + why);
  };
  for (const ImportEntry& e : entries) {
    const std::optional<Target> t = ParseContext(state, byName, e.context);
    if (!t) {
      refuse(e, "names no string of the data file's blocks");
      continue;
    }
    // Recorded before the test for an empty translation, so a second entry is refused even if the
    // first one was empty.
    if (!seen.insert({t->block, t->string}).second) {
      refuse(e, "a second entry for this string");
      continue;
    }
    if (e.translation.empty()) continue;  // untranslated: the section stays
    const std::optional<std::u16string> wide = Utf8ToUtf16(e.translation);
    if (!wide) {
      refuse(e, "the translation is not valid UTF-8");
      continue;
    }
    bool held = true;
    for (char16_t c : *wide) {
      // The splice step may write each character as a single byte, so values above 0xFF have to be
      // stopped here. A CR before a line break would be read back as part of the line end.
      if (c > 0xFF || c == u'\r') {
        refuse(e, "the character " + Hex4(c) + " cannot stand in a script's section");
        held = false;
        break;
      }
    }
    if (!held) continue;
    bool structural = false;
    // The condition uses <= so that the part after a last line break is checked too: "a\n" is the
    // line "a" and then an empty one. The loop that builds the new lines splits in the same way.
    for (size_t start = 0; start <= wide->size();) {
      size_t end = wide->find(u'\n', start);
      if (end == std::u16string::npos) end = wide->size();
      const std::u16string_view line(wide->data() + start, end - start);
      if (ClassifyScriptLine(line, true).kind != ScriptLineKind::SectionText) structural = true;
      start = end + 1;
    }
    if (structural) {
      refuse(e, "a line of the translation would end or start a section");
      continue;
    }
    // The file is read at the first entry for its block that gets this far; later entries for the
    // block reuse it.
    auto [it, added] = files.try_emplace(t->block);
    FileWork& f = it->second;
    if (added) {
      f.path = BlockScriptPath(state, t->block, dumps);
      std::error_code ec;
      if (std::filesystem::exists(f.path, ec)) {
        std::optional<std::string> bytes = ReadFileString(f.path);
        if (!bytes) {
          refuse(e, f.path.string() + ": could not read the script text file");
          // Removes the half-filled entry. Otherwise the next entry for this block would skip the
          // loading and index an empty list of positions.
          files.erase(it);
          continue;
        }
        f.before = *bytes;
        f.base = *bytes;
      } else {
        f.created = true;
        // Without a script file the changes apply to a generated skeleton. The contents before
        // stay empty, and the file is created only if a change is planned for it.
        f.base = ScriptFileBytes(ScriptSkeleton(state.blocks[t->block].stringCount & 0xFFFF));
      }
      ScriptUtf16 script = ScriptUtf16FromFileBytes(f.base);
      f.encoding = script.encoding;
      f.text = std::move(script.text);
      f.positions = SectionPositions(std::u16string_view(f.text),
                                     state.blocks[t->block].stringCount & 0xFFFF);
    }
    const int32_t position = f.positions[t->string];
    if (position < 0) {
      refuse(e, f.path.filename().string() + " has no section for string " +
                    std::to_string(t->string));
      continue;
    }
    // The search must have found this string's own section, not a longer
    // number's (".STRING 1" is the start of ".STRING 10").
    const std::u16string_view after =
        std::u16string_view(f.text).substr(static_cast<size_t>(position) + 8);
    size_t digits = 0;
    while (digits < after.size() && after[digits] >= u'0' && after[digits] <= u'9') ++digits;
    if (std::to_string(t->string) !=
        std::string(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(digits))) {
      refuse(e, "the editor's search for string " + std::to_string(t->string) +
                    " finds another string's section in " + f.path.filename().string());
      continue;
    }
    // Compares with the text as the export would give it, so importing unchanged translations
    // plans no change.
    if (SectionTranslation(f.text, position) == *wide) continue;
    f.changes.emplace_back(t->string, *wide);
  }
  // Entries are checked to the end before this return, so the caller gets the full list of
  // refusals at once.
  if (!plan.refusals.empty()) return plan;

  for (auto& [block, f] : files) {
    if (f.changes.empty()) continue;
    std::vector<RawLine> lines = SplitLines(f.base);
    // One pass over the lines, the sections in file order, so that a block of
    // 65,535 strings costs time in proportion to its file.
    std::vector<size_t> lineStarts{0};
    // For "ab\ncd" the starts are 0 and 3. An index in this list is also an index in lines,
    // because both are split at the same line breaks.
    for (size_t i = 0; i < f.text.size(); ++i)
      if (f.text[i] == u'\n') lineStarts.push_back(i + 1);
    // One replacement: head is the index of the section's heading line, and the lines from "from"
    // up to but not including "to" give way to the new ones. Equal bounds mean a pure insertion.
    struct Splice {
      size_t head, from, to;
      std::vector<RawLine> lines;
    };
    std::vector<Splice> splices;
    for (const auto& [string, text] : f.changes) {
      const auto position = static_cast<size_t>(f.positions[string]);
      Splice sp;
      sp.head =
          static_cast<size_t>(std::upper_bound(lineStarts.begin(), lineStarts.end(), position) -
                              lineStarts.begin() - 1);
      // Without a closing line the search ends at lines.size(), so the section reaches to the end
      // of the file.
      size_t close = sp.head + 1;
      while (close < lines.size() && !ClosesSection(lines[close].text)) ++close;
      // New lines take the line end of their heading, so they match the file around them.
      const std::string end = lines[sp.head].end.empty() ? std::string("\r\n") : lines[sp.head].end;
      for (size_t start = 0; start <= text.size();) {
        size_t stop = text.find(u'\n', start);
        if (stop == std::u16string::npos) stop = text.size();
        const std::u16string_view piece(text.data() + start, stop - start);
        RawLine line;
        // The new bytes must match the file's encoding: U+00E9 becomes the two bytes C3 A9 in a
        // UTF-8 file and the single byte E9 otherwise.
        if (f.encoding == ScriptEncoding::Utf8) {
          line.text = Utf16ToUtf8(piece).value_or(std::string());
        } else {
          for (char16_t c : piece) line.text += static_cast<char>(static_cast<unsigned char>(c));
        }
        line.end = end;
        sp.lines.push_back(std::move(line));
        start = stop + 1;
      }
      // The empty lines around the text stay (the export leaves them out); a
      // section without text gets it in its first line.
      sp.from = sp.head + 1;
      sp.to = close;
      while (sp.from < sp.to && lines[sp.from].text.empty()) ++sp.from;
      while (sp.to > sp.from && lines[sp.to - 1].text.empty()) --sp.to;
      // The section holds no text. If an empty line follows the heading, that line is replaced; if
      // the closing line follows directly, both bounds are head + 1 and the text is inserted
      // before it.
      if (sp.from == sp.to) {
        sp.from = sp.head + 1;
        sp.to = std::min(sp.head + 2, close);
      }
      if (sp.to == lines.size() && !lines.empty() && lines.back().end.empty()) {
        sp.lines.back().end.clear();  // the file ended without a line break there
      }
      splices.push_back(std::move(sp));
    }
    // Changes were collected in the order of the exchange file, but the overlap test and the merge
    // need them in script order.
    std::sort(splices.begin(), splices.end(),
              [](const Splice& a, const Splice& b) { return a.head < b.head; });
    for (size_t k = 1; k < splices.size(); ++k) {
      // A section without its ".ENDS" runs into the next one: its text lines
      // would replace the other's.
      if (splices[k].head < splices[k - 1].to) {
        plan.refusals.push_back(f.path.filename().string() +
                                ": a section runs into the next one without its \".ENDS\" "
                                "line, so two translations would overwrite each other");
      }
    }
    // Earlier blocks may already have put files into the plan, so these are taken out again to
    // keep the rule of all or nothing.
    if (!plan.refusals.empty()) {
      plan.files.clear();
      plan.stringsChanged = 0;
      return plan;
    }
    std::vector<RawLine> merged;
    merged.reserve(lines.size() + splices.size());
    size_t next = 0;
    for (Splice& sp : splices) {
      // A heading that ended the file has no line break, and the new text would join onto it. The
      // line has not been moved yet, because the overlap test ensures that a heading does not lie
      // inside the previous splice.
      if (lines[sp.head].end.empty()) lines[sp.head].end = "\r\n";
      // Copies the untouched lines up to the splice, adds the new ones, and resumes at sp.to,
      // which drops the old text.
      for (; next < sp.from; ++next) merged.push_back(std::move(lines[next]));
      for (RawLine& l : sp.lines) merged.push_back(std::move(l));
      next = sp.to;
    }
    for (; next < lines.size(); ++next) merged.push_back(std::move(lines[next]));
    lines = std::move(merged);
    ImportFile out;
    out.path = f.path;
    out.created = f.created;
    out.before = f.before;
    out.after = JoinLines(lines);
    plan.stringsChanged += static_cast<uint32_t>(f.changes.size());
    plan.files.push_back(std::move(out));
  }
  return plan;
}

// Writes the contents computed by PlanImport as they are, without reading the scripts again, so
// the plan should be applied before the files change. On failure the error names the file that
// could not be written.
bool ApplyImport(const ImportPlan& plan, std::string& error) {
  auto span = [](const std::string& s) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  for (size_t i = 0; i < plan.files.size(); ++i) {
    const ImportFile& f = plan.files[i];
    const common::WriteResult written = common::WriteFileAtomically(f.path, span(f.after));
    if (written.ok) continue;
    error = f.path.string() + ": " + written.detail;
    // All or none: put back what was written before.
    for (size_t k = 0; k < i; ++k) {
      const ImportFile& done = plan.files[k];
      std::error_code ec;
      // A file that the import created had no earlier contents, so undoing it means removing it
      // rather than writing an empty file.
      if (done.created) {
        std::filesystem::remove(done.path, ec);
      } else {
        common::WriteFileAtomically(done.path, span(done.before));
      }
    }
    return false;
  }
  return true;
}

}  // namespace varnel::render
