#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/common/Outcome.h"
#include "varnel/common/RomImage.h"
#include "varnel/common/WorkRam.h"
#include "varnel/editor/CharTable.h"

namespace varnel::editor {

struct EditorState;

// The decoded script data of the selected block: the data area of workRam.
inline std::span<const uint8_t> KanaDataArea(const common::WorkRam& work) {
  return {work.dataArea(), common::WorkRam::kDataAreaSize};
}

// Converts the WordCodeString at `position` of the data area into text: the
// double-byte table's texts as stored (Shift-JIS), control codes as bracketed
// ASCII names, line breaks as CR LF. A string that reaches the end of the area
// ends there: a unit not wholly inside it is not converted.
std::string ConvertToKana(std::span<const uint8_t> dataArea, size_t position,
                          const DoubleByteTable& table);

// The lines of a converted text as the kana window holds them: split at CR LF;
// a final line break ends the last line and starts no empty one.
std::vector<std::string> KanaLines(std::string_view text);

// The two fields of a ScriptRecord (64 bytes, record i at 64 * i) that are read.
struct ScriptRecord {
  static constexpr size_t kSize = 64;
  static constexpr uint16_t kTextKind = 2;
  uint16_t kind = 0;
  uint16_t textOffset = 0;
};

// Record i of the table at the start of the data area; none when it does not lie
// wholly inside the area (it is then listed as a record without text).
std::optional<ScriptRecord> ReadScriptRecord(std::span<const uint8_t> dataArea, size_t index);

// TranslatedBlockMarker: block k (0 to 255) counts as already translated when the
// byte k + 1 from the end of the image equals k.
bool IsBlockMarked(const common::RomImage& rom, uint32_t block);

// The KanaDumpFile of `stringCount` strings: one section per ScriptRecord.
std::string KanaDumpText(std::span<const uint8_t> dataArea, const DoubleByteTable& table,
                         size_t stringCount, bool blockMarked);

// The items the dump viewer adds to its memo, in order; an item that holds CR LF
// shows as several lines.
std::vector<std::string> KanaViewItems(std::span<const uint8_t> dataArea,
                                       const DoubleByteTable& table, size_t stringCount,
                                       bool blockMarked);

struct KanaDumpResult : common::Outcome {
  bool ran = false;  // false without a ROM: nothing done, nothing shown
  bool written = false;
};

// What both kana commands list for the selected block: the data area as the
// last decode left it (nothing decodes for them: after a ROM open it holds the
// font's last block), one section per entry of the string list
// (currentStringCount: none before a block was selected) and the marker of
// currentBlock. None without a ROM or a work area: the commands do nothing.
std::optional<std::string> KanaDumpOfSelection(const EditorState& state);
std::optional<std::vector<std::string>> KanaViewOfSelection(const EditorState& state);

// Dump Kana to a file after its dialog: writes KanaDumpOfSelection whole.
KanaDumpResult WriteKanaDumpFile(const EditorState& state, const std::filesystem::path& path);

}  // namespace varnel::editor
