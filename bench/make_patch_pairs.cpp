// Writes a 4 MiB ROM (original.smc) and three changed copies of it, the pairs
// that process_bench.sh makes and applies BPS patches for:
//   runs.smc         10,000 short runs of changed bytes all over the image;
//   translation.smc  the script rewritten: every string moved into the spare
//                    area at the end, two in three replaced by new text, the
//                    pointers rewritten, the old area cleared;
//   font.smc         the font's glyph blocks recompressed with 96 glyphs
//                    redrawn, so every block after the first changed one moves.
// Run: make_patch_pairs DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "varnel/common/RomImage.h"
#include "varnel/compressor/Encoder.h"
#include "varnel/demo/DemoRom.h"

namespace {

constexpr uint32_t kSize = 4u << 20;
constexpr uint32_t kFont = 0x130000;
constexpr uint32_t kScript = 0x200000;   // pointer table: 3 bytes a string
constexpr uint32_t kStrings = 0x208000;  // the strings, up to kSpare
constexpr uint32_t kSpare = 0x300000;    // 0xFF up to the end
constexpr uint32_t kStringCount = 6000;

const char* const kJapanese[] = {"\x8E\xA9", "\xB6\xB7", "\xCF\xB5\xB3", "\xD3\xD8", "\xD4\xC4",
                                 "\xC2\xD9", "\xB7\xC0", "\xD0\xC5\xD0", "\xBC\xDE", "\xCA\xDF"};
const char* const kEnglish[] = {"the ", "king ", "sword ", "village ", "north ",  "road ",
                                "you ", "must ", "find ",  "castle ",  "dragon ", "gold "};

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void Put24(std::vector<uint8_t>& rom, uint32_t at, uint32_t v) {
  rom[at] = v & 0xFF;
  rom[at + 1] = (v >> 8) & 0xFF;
  rom[at + 2] = (v >> 16) & 0xFF;
}

// The font table as the game keeps it: 16-bit pointers, then the blocks.
void PutFont(std::vector<uint8_t>& rom, const std::vector<std::vector<uint8_t>>& glyphs) {
  const uint32_t count = static_cast<uint32_t>(glyphs.size());
  uint32_t at = kFont + 2 * count;
  for (uint32_t g = 0; g < count; ++g) {
    const std::vector<uint8_t> block = varnel::comp::MakeCompressedBlock(glyphs[g], 3);
    rom[kFont + 2 * g] = (at - kFont) & 0xFF;
    rom[kFont + 2 * g + 1] = ((at - kFont) >> 8) & 0xFF;
    std::copy(block.begin(), block.end(), rom.begin() + at);
    at += static_cast<uint32_t>(block.size());
  }
}

std::string Text(std::mt19937& rng, const char* const* words, size_t count) {
  std::string s;
  const int n = 2 + static_cast<int>(rng() % 8);
  for (int i = 0; i < n; ++i) s += words[rng() % count];
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_patch_pairs DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  std::mt19937 rng(2026);

  // Code and data: random bytes with repeated stretches, as a program has.
  std::vector<uint8_t> original(kSize, 0xFF);
  for (uint32_t at = 0; at < kFont; ++at) original[at] = static_cast<uint8_t>(rng());
  for (uint32_t at = 0x8000; at + 64 < kFont; at += 4096) {
    const uint32_t from = static_cast<uint32_t>(rng() % (at - 64));
    std::copy_n(original.begin() + from, 64, original.begin() + at);
  }
  const std::string_view title = varnel::common::kExpectedTitle;
  std::copy(title.begin(), title.end(), original.begin() + varnel::common::kTitleOffset);

  std::vector<std::vector<uint8_t>> glyphs;
  for (uint32_t g = 0; g < varnel::demo::kDemoGlyphCount; ++g) {
    glyphs.push_back(varnel::demo::DemoGlyphRecord(g));
  }
  PutFont(original, glyphs);

  std::vector<std::string> strings;
  uint32_t at = kStrings;
  for (uint32_t i = 0; i < kStringCount; ++i) {
    std::string s = Text(rng, kJapanese, std::size(kJapanese)) + '\0';
    Put24(original, kScript + 3 * i, at);
    std::copy(s.begin(), s.end(), original.begin() + at);
    at += static_cast<uint32_t>(s.size());
    strings.push_back(std::move(s));
  }
  Write(dir / "original.smc", original);

  std::vector<uint8_t> runs = original;
  for (int i = 0; i < 10000; ++i) {
    const uint32_t start = static_cast<uint32_t>(rng() % (kSize - 16));
    const uint32_t length = 1 + static_cast<uint32_t>(rng() % 8);
    for (uint32_t k = 0; k < length; ++k) runs[start + k] = static_cast<uint8_t>(rng());
  }
  Write(dir / "runs.smc", runs);

  std::vector<uint8_t> translation = original;
  std::fill(translation.begin() + kStrings, translation.begin() + kSpare, 0xFF);
  at = kSpare;
  for (uint32_t i = 0; i < kStringCount; ++i) {
    const std::string s = i % 3 == 2 ? strings[i] : Text(rng, kEnglish, std::size(kEnglish)) + '\0';
    Put24(translation, kScript + 3 * i, at);
    std::copy(s.begin(), s.end(), translation.begin() + at);
    at += static_cast<uint32_t>(s.size());
  }
  Write(dir / "translation.smc", translation);

  std::vector<uint8_t> font = original;
  for (uint32_t g = 0x20; g < 0x80; ++g) {
    for (size_t r = 0; r < glyphs[g].size(); ++r)
      glyphs[g][r] = static_cast<uint8_t>(glyphs[g][r] >> 1);
  }
  std::fill(font.begin() + kFont, font.begin() + kFont + 0x10000, 0xFF);
  PutFont(font, glyphs);
  Write(dir / "font.smc", font);
  return 0;
}
