// Random table files, scripts and images: an insertion that is planned writes
// only into the span, the spare area and the pointer table, and every string
// then reads back with the codes it was given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/editor/GameString.h"
#include "varnel/editor/TableMap.h"
#include "varnel/editor/TextInsertion.h"

using namespace varnel::common;
using namespace varnel::editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 9;
  if (size < kHead) return 0;
  // A 12 KB image: its one bank ends early. The rest of the input is a table file,
  // a script and the image's first bytes.
  constexpr uint32_t kImageSize = 0x3000;
  BlockDescriptor block;
  block.pointerTable = (data[0] | (data[1] << 8)) % (kImageSize + 16);
  block.textBank = (data[2] & 1) ? 0x10000 : 0x00000;  // the second lies outside
  const uint32_t spareBank = (data[5] & 1) * 0x10000;
  block.spareAddress = (data[5] & 2) ? 0 : spareBank | ((data[3] | (data[4] << 8)) % 0x3400);
  block.stringCount = data[6] % 41;
  const size_t tableLength = std::min<size_t>(data[7], size - kHead);
  const size_t scriptLength = std::min<size_t>(size_t{data[8]} * 4, size - kHead - tableLength);
  const std::string_view rest(reinterpret_cast<const char*>(data + kHead), size - kHead);
  const TableMap table = ReadTableMap(rest.substr(0, tableLength));
  // Either the script as it comes, or its lines as the sections of strings 0, 1, ...
  std::string script(rest.substr(tableLength, scriptLength));
  if (data[2] & 2) {
    std::string sections;
    size_t from = 0;
    for (uint32_t i = 0; from <= script.size() && i < 41; ++i) {
      const size_t end = std::min(script.find('\n', from), script.size());
      sections +=
          ".STRING " + std::to_string(i) + "\n" + script.substr(from, end - from) + "\n.ENDS\n";
      from = end + 1;
    }
    script = sections;
  }
  std::vector<uint8_t> image(kImageSize, 0);
  const std::string_view bytes = rest.substr(tableLength + scriptLength);
  std::copy(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), kImageSize),
            image.begin());

  const InsertPlan plan = PlanInsertion(ImageView(image), block, table, script);
  std::vector<uint8_t> after = image;
  if (ApplyInsertion(after, plan) != plan.ok()) std::abort();
  if (!plan.ok()) return 0;

  const uint64_t tableEnd = uint64_t{block.pointerTable} + 2 * uint64_t{block.stringCount};
  // Compared in blocks first: a byte loop over the image would dominate each run.
  constexpr size_t kBlock = 64;
  for (size_t b = 0; b < image.size(); b += kBlock) {
    const size_t n = std::min(kBlock, image.size() - b);
    if (std::memcmp(image.data() + b, after.data() + b, n) == 0) continue;
    for (size_t i = b; i < b + n; ++i) {
      if (image[i] == after[i]) continue;
      const bool inSpan = i >= plan.span.start && i < plan.span.end;
      const bool inArea = plan.areaUsable && i >= plan.area.start && i < plan.area.end;
      const bool inTable = i >= block.pointerTable && i < tableEnd;
      if (!inSpan && !inArea && !inTable) std::abort();
    }
  }
  for (const InsertPiece& p : plan.pieces) {
    if (p.offset < tableEnd && p.offset + p.bytes.size() > block.pointerTable) std::abort();
  }
  for (uint32_t i = 0; i < block.stringCount; ++i) {
    const GameString was = ReadGameString(ImageView(image), block, i);
    const GameString now = ReadGameString(ImageView(after), block, i);
    if (!now.valid) std::abort();
    const SectionCodes section = EncodeStringSection(table, script, i);
    const std::vector<uint16_t> codes(now.codes.begin(), now.codes.begin() + now.count);
    if (section.source == StringSource::Translated) {
      if (codes != section.codes) std::abort();
    } else if (!std::equal(codes.begin(), codes.end(), was.codes.begin()) ||
               was.count != now.count) {
      std::abort();
    }
  }
  return 0;
}
