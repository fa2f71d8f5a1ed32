/*
 * Writes the data held in work RAM, as many bytes as dataLength says, to a file in one atomic
 * write.
 */
#include "varnel/editor/MemoryDump.h"

#include "varnel/common/FileIo.h"
#include "varnel/editor/KanaMessages.h"

using namespace varnel::common;

namespace varnel::editor {

std::span<const uint8_t> MemoryDumpBytes(const EditorState& state) {
  // Without work RAM the span is empty, and the write below is still attempted.
  if (!state.workRam) return {};
  return state.workRam->data(state.workRam->dataLength);
}

MemoryDumpResult WriteMemoryDumpFile(const EditorState& state, const std::filesystem::path& path) {
  MemoryDumpResult result;
  const WriteResult w = WriteFileAtomically(path, MemoryDumpBytes(state));
  if (!w.ok) {
    result.message = messages::kMemoryDumpCannotCreate;
    result.detail = w.detail;
    return result;
  }
  result.written = true;
  return result;
}

}  // namespace varnel::editor
