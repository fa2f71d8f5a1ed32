#pragma once

// Helpers shared by the compression utility's library, command-line and window
// tests: the sample ROM and its font blocks.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/common/ImageView.h"
#include "varnel/demo/DemoRom.h"

namespace varnel::testing {

// The fixtures name the libraries' types by their short names.
using namespace varnel::common;

// The sample ROM written to dir/name; returns its path.
inline std::filesystem::path WriteDemoRom(const std::filesystem::path& dir, bool copierHeader,
                                          const std::string& name = "demo.smc") {
  const std::filesystem::path path = dir / name;
  WriteFileBytes(path, demo::BuildDemoRom(copierHeader));
  return path;
}

// The image of a ROM file (after its copier header, decided from bit 9 of the size).
inline Bytes ImageOf(const Bytes& file) {
  const size_t header = file.size() & 0x200;
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(header), file.end());
}

struct BlockPlace {
  uint32_t start, end;
};

// The font's blocks: start and end offset of each, as the decoder reports them.
inline std::vector<BlockPlace> FontBlocks(const Bytes& image) {
  std::vector<BlockPlace> places;
  WorkRam work;
  ForEachTableBlock(ImageView(image), kFontTableOffset, [&](uint32_t, uint32_t block) {
    places.push_back({block, DecodeBlock(ImageView(image), block, work).endOffset});
  });
  return places;
}

// The output of every font block, in table order.
inline std::vector<Bytes> DecodeFont(const Bytes& image) {
  std::vector<Bytes> outputs;
  WorkRam work;
  ForEachTableBlock(ImageView(image), kFontTableOffset, [&](uint32_t, uint32_t block) {
    const DecodeResult r = DecodeBlock(ImageView(image), block, work);
    outputs.emplace_back(work.dataArea(), work.dataArea() + r.length);
  });
  return outputs;
}

// 32 bytes that compress worst: 0, 1, 2 ... 31 give 36 stream bytes.
inline Bytes IncompressibleGlyph() {
  Bytes v(32);
  for (uint8_t i = 0; i < 32; ++i) v[i] = i;
  return v;
}

}  // namespace varnel::testing
