// Random table files: every line lands in a slot of its table or nowhere.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "varnel/editor/EditorState.h"
#include "varnel/editor/TableFile.h"

using namespace varnel::common;
using namespace varnel::editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto state = std::make_unique<EditorState>();
  LoadTableFileText(*state, std::span<const uint8_t>(data, size));
  return 0;
}
