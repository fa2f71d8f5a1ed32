#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "varnel/common/Outcome.h"
#include "varnel/editor/EditorState.h"

namespace varnel::editor {

// What Dump DECOMPRESSED BINARY Data writes: the output of the last block
// decoded into the data area, as long as the decoder reported it (after a ROM
// open, the font's last block; nothing before the first decode). It needs no
// ROM: the work area exists from start-up.
std::span<const uint8_t> MemoryDumpBytes(const EditorState& state);

struct MemoryDumpResult : common::Outcome {
  bool written = false;  // a failure carries kMemoryDumpCannotCreate; success shows nothing
};

// The command after its dialog: writes MemoryDumpBytes whole.
MemoryDumpResult WriteMemoryDumpFile(const EditorState& state, const std::filesystem::path& path);

}  // namespace varnel::editor
