// Random text as a text block data file: the parser reads and writes only inside
// its tables, whatever the lines name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "varnel/editor/DataFile.h"

using namespace varnel::common;
using namespace varnel::editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The tables keep what earlier inputs set, as they do across data files.
  static auto state = std::make_unique<EditorState>();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const DataFileParse p = ParseTextBlockData(text, state->singleByteTable, state->doubleByteTable,
                                             state->fontFormat, state->view, {true});
  if (p.blocks.size() > kMaxBlocks || p.blocks.size() != p.blockEntries.size()) {
    std::abort();
  }
  for (const BlockDescriptor& b : p.blocks) {
    if ((b.pointerTable | b.textBank | b.spareAddress | b.stringCount) & 0xC00000u) std::abort();
  }
  state->fontFormat = p.fontFormat;
  state->view = p.view;
  return 0;
}
