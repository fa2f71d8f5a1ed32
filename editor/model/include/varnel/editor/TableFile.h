#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "varnel/common/Outcome.h"

namespace varnel::editor {

struct EditorState;

// Longest piece of a line read at once; the rest of a line counts as a line of its own.
inline constexpr size_t kTableLinePiece = 254;

// Refused: the file is no table file (a data file, no entry, mostly other lines);
// the message says why on its second line, `detail` holds the reason alone.
enum class TableFileStatus { Ok, CannotOpen, OutOfMemory, Refused };

struct TableFileResult : common::Outcome {
  TableFileStatus status = TableFileStatus::Ok;

  bool ok() const { return status == TableFileStatus::Ok; }
};

// Empties all 768 slots of the three table-file tables.
void FreeTableFileTables(EditorState& state);

// Fills the three tables from the text of a table file, starting from empty
// tables: "hh=text" lines into the short (0 or 1 byte) or long table by the
// text's length, "hhhh=text" lines into the word table by the code's low byte.
// A text that is no table file is refused and the tables keep their content.
TableFileResult LoadTableFileText(EditorState& state, std::span<const uint8_t> text);

// Reads the table file at `path`. When it cannot be read the tables keep their
// content. The caller has already stored the path in tablePath.
TableFileResult LoadTableFile(EditorState& state, const std::filesystem::path& path);

}  // namespace varnel::editor
