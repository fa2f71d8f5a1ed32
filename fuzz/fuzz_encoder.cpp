// Random data: compressing and decoding again gives the data back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "varnel/common/BlockCodec.h"
#include "varnel/compressor/Encoder.h"

using namespace varnel::common;
using namespace varnel::comp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto work = std::make_unique<WorkRam>();
  static LzssEncoder encoder;
  if (size > kMaxBlockData) return 0;
  const std::vector<uint8_t> block = MakeCompressedBlock({data, size}, 3);
  const DecodeResult r = DecodeBlock(ImageView(block), 0, *work);
  if (!r.ok() || r.length != size || r.endOffset != block.size() ||
      (size && std::memcmp(work->dataArea(), data, size) != 0)) {
    std::abort();
  }
  // EncodeBlock into a place of random size never writes outside it.
  std::vector<uint8_t> image(size % 97 + 5, 0);
  EncodeBlock(image, 0, static_cast<uint32_t>(image.size()), {data, size}, 3, encoder);
  return 0;
}
