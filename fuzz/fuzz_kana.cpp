// Random data areas through the kana conversion and the dump of all records.
#include <algorithm>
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
  // Every conversion runs on to the end of its area, so each input may cost
  // only a few: both alignments and one start the input picks over the whole
  // area, and the dump (whose text records each start one) over its first
  // 512 bytes, with records past them too.
  ConvertToKana(area, 0, *table);
  ConvertToKana(area, 1, *table);
  if (size >= 2) ConvertToKana(area, (data[0] | (data[1] << 8)) % size, *table);
  const std::span<const uint8_t> dumped = area.first(std::min<size_t>(size, 512));
  KanaDumpText(dumped, *table, dumped.size() / 32 + 1, false);
  KanaViewItems(dumped, *table, dumped.size() / 32 + 1, size % 2);
  return 0;
}
