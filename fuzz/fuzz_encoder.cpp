// Random data: the stream is the one the plain scan of the rule gives (which
// also pins the tie rule), decoding it gives the data back, and EncodeBlock into
// a place of random size either writes the block there or changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "BruteForceEncoder.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/compressor/Encoder.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace {

// The plain scan costs size x 4096 steps: up to a few kilobytes keeps a run quick.
constexpr size_t kBruteForceLimit = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto work = std::make_unique<WorkRam>();
  static LzssEncoder encoder;
  if (size > kMaxBlockData) return 0;
  const std::span<const uint8_t> input(data, size);
  std::vector<uint8_t> stream;
  if (!encoder.Compress(input, stream)) std::abort();
  if (size <= kBruteForceLimit && stream != varnel::testing::BruteForceCompress(input)) {
    std::abort();
  }
  if (stream.size() > kMaxStreamLength) {
    // Only with longer inputs than the usual runs give: refused, nothing written.
    std::vector<uint8_t> image(16, 0xA5);
    if (!MakeCompressedBlock(input, 3).empty() ||
        EncodeBlock(image, 0, 16, input, 3, encoder).status != EncodeStatus::StreamTooLarge ||
        image != std::vector<uint8_t>(16, 0xA5)) {
      std::abort();
    }
    return 0;
  }
  const std::vector<uint8_t> block = MakeCompressedBlock(input, 3);
  if (block.size() != kBlockHeaderSize + stream.size() ||
      !std::equal(stream.begin(), stream.end(), block.begin() + kBlockHeaderSize)) {
    std::abort();
  }
  const DecodeResult r = DecodeBlock(ImageView(block), 0, *work);
  if (!r.ok() || r.length != size || r.endOffset != block.size() ||
      (size && std::memcmp(work->dataArea(), data, size) != 0)) {
    std::abort();
  }

  // A place of random size and position in a patterned image.
  std::vector<uint8_t> image(size % 97 + 5 + size % 13);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(0xA5 ^ i);
  const std::vector<uint8_t> before = image;
  const uint32_t start = static_cast<uint32_t>(size % 13);
  const uint32_t end = static_cast<uint32_t>(image.size());
  const EncodeOutcome o = EncodeBlock(image, start, end, input, 3, encoder);
  const int64_t needed = int64_t{start} + static_cast<int64_t>(block.size());
  if (needed > end) {
    // Too large: the excess is told and the image is as it was.
    if (o.status != EncodeStatus::TooLarge || o.excess != needed - end || image != before) {
      std::abort();
    }
  } else {
    // Done: the block at start, every other byte as it was.
    if (o.status != EncodeStatus::Done ||
        !std::equal(block.begin(), block.end(), image.begin() + start) ||
        !std::equal(before.begin(), before.begin() + start, image.begin()) ||
        !std::equal(before.begin() + static_cast<ptrdiff_t>(needed), before.end(),
                    image.begin() + static_cast<ptrdiff_t>(needed))) {
      std::abort();
    }
  }
  return 0;
}
