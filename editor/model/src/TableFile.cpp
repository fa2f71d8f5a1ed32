#include "varnel/editor/TableFile.h"
#include "varnel/common/FileIo.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "varnel/common/RomImage.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/TableFileMessages.h"

#include "TableFileLines.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

void TakeEntry(EditorState& state, const detail::TableFileEntry& entry) {
  if (entry.wide) {
    state.TableFileWordTexts[entry.code & 0xFF] = std::string(entry.text);
  } else {
    auto& table = entry.text.size() >= 2 ? state.TableFileLongTexts : state.TableFileShortTexts;
    table[entry.code] = std::string(entry.text);
  }
}

}  // namespace

void FreeTableFileTables(EditorState& state) {
  for (auto* table :
       {&state.TableFileShortTexts, &state.TableFileLongTexts, &state.TableFileWordTexts}) {
    for (auto& slot : *table) slot.reset();
  }
}

TableFileResult LoadTableFileText(EditorState& state, std::span<const uint8_t> bytes) {
  FreeTableFileTables(state);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  try {
    detail::ForEachTableFileEntry(
        text, [&](const detail::TableFileEntry& entry) { TakeEntry(state, entry); });
  } catch (const std::bad_alloc&) {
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
    return MakeOutcome<TableFileResult>(TableFileStatus::CannotOpen, messages::kTableCannotOpen);
  }
  return LoadTableFileText(state, bytes);
}

}  // namespace varnel::editor
