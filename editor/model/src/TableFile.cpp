/*
 * Loads a table file into the three text tables of the EditorState. The text is read twice: the
 * first pass only counts lines to decide whether this is a table file at all, the second stores
 * the entries. A refused or unreadable file therefore leaves the old tables in place, while
 * running out of memory during the second pass leaves them empty.
 */
#include "varnel/editor/TableFile.h"
#include "varnel/common/FileIo.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "varnel/common/Printf.h"
#include "varnel/common/RomImage.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/TableFileMessages.h"

#include "TableFileLines.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

// Copies the text, because entry.text only points into the file's bytes. A later entry for the
// same slot replaces the earlier one.
void TakeEntry(EditorState& state, const detail::TableFileEntry& entry) {
  if (entry.wide) {
    // Only the low byte picks the slot: 8141 goes to slot 41.
    state.TableFileWordTexts[entry.code & 0xFF] = std::string(entry.text);
  } else {
    // The length is in bytes: "41=A" goes to the short table, "41=AB" to the long one, and an
    // empty text to the short one. One code can thus fill a slot in both.
    auto& table = entry.text.size() >= 2 ? state.TableFileLongTexts : state.TableFileShortTexts;
    table[entry.code] = std::string(entry.text);
  }
}

}  // namespace

std::string detail::TableFileRefusal(const TableLineTally& tally) {
  if (tally.dataFileLine != 0) {
    // The word is a view without a closing zero, hence the copy for Printf, cut to 40 bytes.
    return Printf(messages::kTableIsDataFile, tally.dataFileLine,
                  std::string(tally.dataFileWord.substr(0, 40)).c_str());
  }
  if (tally.entryLines == 0) return std::string(messages::kTableNoEntry);
  // A tie is accepted: 5 entries and 5 other lines pass, 5 and 6 do not.
  if (tally.otherLines > tally.entryLines) {
    return Printf(messages::kTableMostlyOther, tally.otherLines, tally.firstOther,
                  tally.entryLines);
  }
  return {};
}

void FreeTableFileTables(EditorState& state) {
  for (auto* table :
       {&state.TableFileShortTexts, &state.TableFileLongTexts, &state.TableFileWordTexts}) {
    for (auto& slot : *table) slot.reset();
  }
}

TableFileResult LoadTableFileText(EditorState& state, std::span<const uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A file that is no table file is refused before the tables are emptied, as
  // one that cannot be opened.
  const std::string refusal =
      detail::TableFileRefusal(detail::ForEachTableFileEntry(text, [](const auto&) {}));
  if (!refusal.empty()) {
    TableFileResult refused = MakeOutcome<TableFileResult>(
        TableFileStatus::Refused, std::string(messages::kTableCannotOpen) + "\n" + refusal);
    // The bare reason, from which LoadTableFile builds a message with the file's name.
    refused.detail = refusal;
    return refused;
  }
  FreeTableFileTables(state);
  try {
    detail::ForEachTableFileEntry(
        text, [&](const detail::TableFileEntry& entry) { TakeEntry(state, entry); });
  } catch (const std::bad_alloc&) {
    // Drops the entries already stored, so that no half-filled table remains.
    FreeTableFileTables(state);
    return MakeOutcome<TableFileResult>(TableFileStatus::OutOfMemory, messages::kTableOutOfMemory);
  }
  return {};
}

TableFileResult LoadTableFile(EditorState& state, const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  try {
    if (!ReadWholeFile(path, bytes))
      return MakeOutcome<TableFileResult>(TableFileStatus::CannotOpen, messages::kTableCannotOpen);
  } catch (const std::bad_alloc&) {
    // Too little memory to read the file counts as a file that cannot be opened; the tables have
    // not been touched yet.
    return MakeOutcome<TableFileResult>(TableFileStatus::CannotOpen, messages::kTableCannotOpen);
  }
  TableFileResult loaded = LoadTableFileText(state, bytes);
  // The second line names the file.
  if (loaded.status == TableFileStatus::Refused) {
    loaded.message = std::string(messages::kTableCannotOpen) + "\n" + path.filename().string() +
                     ": " + loaded.detail;
  }
  return loaded;
}

}  // namespace varnel::editor
