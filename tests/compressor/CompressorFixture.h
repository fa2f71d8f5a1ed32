#pragma once

// Helpers shared by the compression utility's library, command-line and window
// tests: a scratch folder and the sample ROM's font blocks.

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "varnel/common/BlockCodec.h"
#include "varnel/common/ImageView.h"
#include "varnel/demo/DemoRom.h"

namespace varnel::testing {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("varnel-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline Bytes ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadFileText(const std::filesystem::path& path) {
  const Bytes bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

inline void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFileText(const std::filesystem::path& path, const std::string& text) {
  WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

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
