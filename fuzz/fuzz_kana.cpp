// Random data areas through the kana conversion and the dump of all records:
// the dump holds one ".STRING i" section per record, in order, each of the kind
// the record's bytes ask for; the viewer lists the same sections.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/editor/CharTable.h"
#include "varnel/editor/Kana.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace {

uint16_t Word(std::span<const uint8_t> area, size_t at) {
  return static_cast<uint16_t>(area[at] | (area[at + 1] << 8));
}

// The body of section i: the converted lines of a text record of an unmarked
// block, else the one line that stands for the record. The texts of the table
// below and the bracketed names never begin with '.', so no converted line can
// pass for a section line.
std::vector<std::string> Body(std::span<const uint8_t> area, size_t i, const DoubleByteTable& table,
                              bool marked) {
  const bool inside = (i + 1) * 64 <= area.size();
  if (!inside || Word(area, 64 * i + 2) != 2) return {"NON-TEXT DATA"};
  if (marked) return {"Block is in english already."};
  return KanaLines(ConvertToKana(area, Word(area, 64 * i + 14), table));
}

void CheckDump(std::span<const uint8_t> area, const DoubleByteTable& table, size_t count,
               bool marked) {
  const std::vector<std::string> lines = KanaLines(KanaDumpText(area, table, count, marked));
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    if (at >= lines.size() || lines[at++] != ".STRING " + std::to_string(i)) std::abort();
    for (const std::string& body : Body(area, i, table, marked)) {
      if (at >= lines.size() || lines[at++] != body) std::abort();
    }
    if (at + 2 > lines.size() || lines[at] != ".ENDS" || !lines[at + 1].empty()) std::abort();
    at += 2;
  }
  if (at != lines.size()) std::abort();

  // The viewer: the same section lines, in the same order.
  size_t next = 0;
  for (const std::string& item : KanaViewItems(area, table, count, marked)) {
    if (item.rfind(".STRING ", 0) != 0) continue;
    const std::string head = ".STRING " + std::to_string(next++);
    if (item != head && item.rfind(head + "\r\n", 0) != 0) std::abort();
  }
  if (next != count) std::abort();
}

}  // namespace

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
  CheckDump(dumped, *table, dumped.size() / 32 + 1, false);
  CheckDump(dumped, *table, dumped.size() / 64 + 1, true);
  return 0;
}
