#include "varnel/editor/TableFile.h"
#include "varnel/common/FileIo.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "varnel/common/RomImage.h"
#include "varnel/common/TextRules.h"
#include "varnel/editor/EditorState.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

int HexDigit(uint8_t c) {
  return common::HexDigitValue(static_cast<char>(c));
}

bool IsSpace(uint8_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The code field as an unsigned hexadecimal number: leading white space, an
// optional '+', an optional 0x, digits up to the first non-digit; no digits
// read as 0. A minus sign would wrap the number round to a huge code, so a
// field with one has no code at all and its line is skipped.
std::optional<uint32_t> ParseCode(std::string_view field, uint32_t limit) {
  size_t i = 0;
  while (i < field.size() && IsSpace(static_cast<uint8_t>(field[i]))) ++i;
  if (i < field.size() && field[i] == '-') return std::nullopt;
  if (i < field.size() && field[i] == '+') ++i;
  if (i + 2 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X') &&
      HexDigit(static_cast<uint8_t>(field[i + 2])) >= 0) {
    i += 2;
  }
  uint32_t value = 0;
  for (; i < field.size(); ++i) {
    const int d = HexDigit(static_cast<uint8_t>(field[i]));
    if (d < 0) break;
    value = value * 16 + static_cast<uint32_t>(d);
    if (value > limit) return std::nullopt;
  }
  return value;
}

void TakeLine(EditorState& state, std::string_view line) {
  // Texts are kept zero-terminated, so a line ends at a 0 byte.
  line = line.substr(0, std::min(line.find('\0'), line.size()));
  if (line.size() >= 3 && line[2] == '=') {
    const auto code = ParseCode(line.substr(0, 2), 0xFF);
    if (!code) return;
    const std::string_view text = line.substr(3);
    auto& table = text.size() >= 2 ? state.TableFileLongTexts : state.TableFileShortTexts;
    table[*code] = std::string(text);
  } else if (line.size() >= 5 && line[4] == '=') {
    const auto code = ParseCode(line.substr(0, 4), 0xFFFF);
    if (!code) return;
    state.TableFileWordTexts[*code & 0xFF] = std::string(line.substr(5));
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
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      const size_t next = end == std::string_view::npos ? text.size() : end + 1;
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
      // A line is read in pieces of at most 254 bytes; each piece is a line.
      common::ForEachLinePiece(line, kTableLinePiece,
                               [&](std::string_view piece) { TakeLine(state, piece); });
      pos = next;
    }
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
