// Random data areas through the kana conversion and the dump of all records.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "varnel/editor/CharTable.h"
#include "varnel/editor/Kana.h"

using namespace varnel::common;
using namespace varnel::editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto table = [] {
    auto t = std::make_unique<DoubleByteTable>();
    for (uint32_t code = 0x8140; code < 0x8200; ++code) {
      (*t)[code].textLength = 2;
      (*t)[code].text = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    }
    (*t)[0x4100].textLength = 3;
    (*t)[0x4100].text = std::string("A\0B", 3);
    return t;
  }();
  const std::span<const uint8_t> area(data, size);
  for (size_t p = 0; p < size && p < 64; ++p) ConvertToKana(area, p, *table);
  KanaDumpText(area, *table, size / 32 + 1, false);
  KanaViewItems(area, *table, size / 32 + 1, size % 2);
  return 0;
}
