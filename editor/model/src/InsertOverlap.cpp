// The refusal of an insertion that would write over another listed block.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "varnel/common/Printf.h"
#include "varnel/editor/GameString.h"
#include "varnel/editor/TextInsertion.h"
#include "varnel/editor/TextInsertionMessages.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

// A range of image bytes that the insertion writes, with the name it has in messages.
struct Region {
  const char* name;
  uint32_t start = 0;
  uint32_t end = 0;  // exclusive

  // The last test rejects empty ranges: 100-100 inside a region 80-200 would pass the other two.
  bool Overlaps(uint64_t s, uint64_t e) const { return s < end && e > start && s < e; }
  // Shows the last byte inclusively, so the region must not be empty.
  std::string Range() const { return Printf("%06X-%06X", start, end - 1); }
};

}  // namespace

// Adds an error to the plan for each region that meets another block's pointer table or strings.
// The plan's span, area and pointer bytes must be filled in before the call.
void RefuseOverlapsWithOtherBlocks(ImageView image, std::span<const BlockDescriptor> blocks,
                                   uint32_t blockIndex, InsertPlan& plan) {
  if (blockIndex >= blocks.size()) return;
  std::vector<Region> regions;
  if (plan.span.end > plan.span.start) regions.push_back({"span", plan.span.start, plan.span.end});
  if (plan.areaUsable && plan.area.end > plan.area.start) {
    regions.push_back({"spare area", plan.area.start, plan.area.end});
  }
  // The block's own pointer table is rewritten too.
  if (!plan.pointerBytes.empty()) {
    regions.push_back({"pointer table", plan.pointerTable,
                       plan.pointerTable + static_cast<uint32_t>(plan.pointerBytes.size())});
  }
  if (regions.empty()) return;
  const BlockDescriptor& own = blocks[blockIndex];
  for (uint32_t j = 0; j < blocks.size(); ++j) {
    const BlockDescriptor& other = blocks[j];
    // An entry with the same pointer table counts as the block being inserted; its strings would
    // otherwise be reported as clashes with themselves.
    if (j == blockIndex || other.pointerTable == own.pointerTable) continue;
    const uint32_t count = other.stringCount & 0xFFFF;
    const uint64_t tableStart = other.pointerTable;
    const uint64_t tableEnd = tableStart + 2 * uint64_t{count};
    for (const Region& r : regions) {
      if (!r.Overlaps(tableStart, tableEnd)) continue;
      const auto lo = static_cast<uint32_t>(std::max<uint64_t>(tableStart, r.start));
      const auto hi = static_cast<uint32_t>(std::min<uint64_t>(tableEnd, r.end));
      plan.errors.push_back(
          {-1, 0, 0,
           Printf(messages::kInsertOverlapsTable, r.name, r.Range().c_str(), j, lo, hi - 1)});
    }
    // Its strings, where its pointer table lies in the image.
    if (count == 0 || !image.contains(other.pointerTable, 2 * uint64_t{count})) continue;
    for (const Region& r : regions) {
      // Each region gives at most one error per block for strings, carrying how many strings it
      // hits and the index of the first.
      uint32_t first = 0, found = 0;
      uint64_t lo = std::numeric_limits<uint64_t>::max(), hi = 0;
      for (uint32_t i = 0; i < count; ++i) {
        const GameString s = ReadGameString(image, other, i);
        if (!s.pointerValid) continue;
        // A string of length 0 counts as one byte, so its start can still clash.
        const uint64_t end = uint64_t{s.offset} + std::max<uint32_t>(s.length, 1);
        if (!r.Overlaps(s.offset, end)) continue;
        if (found++ == 0) first = i;
        // The reported range is clipped to the region and spans all hits, gaps included. Region
        // 1000-10FF with strings at 0FF0-1003 and 10F8-110F reports 1000-10FF and two strings.
        lo = std::min<uint64_t>(lo, std::max<uint64_t>(s.offset, r.start));
        hi = std::max<uint64_t>(hi, std::min<uint64_t>(end, r.end));
      }
      if (found == 0) continue;
      plan.errors.push_back(
          {-1, 0, 0,
           Printf(messages::kInsertOverlapsStrings, r.name, r.Range().c_str(), j,
                  static_cast<unsigned>(lo), static_cast<unsigned>(hi - 1), found, first)});
    }
  }
}

}  // namespace varnel::editor
