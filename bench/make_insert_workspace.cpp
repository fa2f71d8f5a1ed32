// Writes the sample workspace with one more block of COUNT strings (block 3 of
// the data file: pointer table at 0x0A0000, strings in bank 0x0C, 64 texts that
// the pointers take in turn) and its script, one section per string, every
// third one translated to another of the 64 texts; for timing `varnel2 insert`
// against `varnel2 check` on the same script (process_bench.sh).
// Run: make_insert_workspace DIR COUNT, COUNT up to 65,535.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchWorkspace.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"
#include "varnel/editor/TableMap.h"

using namespace varnel::demo;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_insert_workspace DIR COUNT\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  if (count < 1 || count > 65535) {
    std::fprintf(stderr, "COUNT must lie in 1-65535\n");
    return 2;
  }
  if (!WriteDemoWorkspace(dir).ok) return 1;

  static const char* const kWords[] = {"ﾑﾗ", "ｶｷﾞ", "ﾏｵｳ", "ﾓﾘ", "ﾔﾄﾞﾔ", "ﾂﾙｷﾞ", "ｷﾀ", "ﾐﾅﾐ"};
  constexpr uint32_t kTable = 0x0A0000;
  constexpr uint32_t kBank = 0x0C0000;
  RomBuilder rom(kDemoImageSize);
  rom.image() = BuildDemoImage();
  std::vector<std::vector<uint16_t>> codes;  // as the table reads them
  std::vector<uint32_t> at;
  uint32_t next = kBank;
  for (int t = 0; t < 64; ++t) {
    const std::vector<uint8_t> kana = KanaCodes(std::string(kWords[t % 8]) + " " + kWords[t / 8]);
    codes.emplace_back(kana.begin(), kana.end());
    const std::vector<uint8_t> bytes = ByteString(kana);
    std::copy(bytes.begin(), bytes.end(), rom.image().begin() + next);
    at.push_back(next);
    next += static_cast<uint32_t>(bytes.size());
  }
  const varnel::editor::TableMap table = varnel::editor::ReadTableMap(DemoTableFile());
  std::string script = "// .STRING #\r\n// .ENDS\r\n\r\n";
  for (long i = 0; i < count; ++i) {
    const size_t text = static_cast<size_t>(i % 64);
    rom.image()[kTable + 2 * i] = static_cast<uint8_t>(at[text] & 0xFF);
    rom.image()[kTable + 2 * i + 1] = static_cast<uint8_t>((at[text] >> 8) & 0xFF);
    const size_t shown = i % 3 == 0 ? (text + 1) % 64 : text;
    script += ".STRING " + std::to_string(i) + "\r\n" +
              varnel::editor::DecodeThroughTable(table, codes[shown]) + "\r\n.ENDS\r\n\r\n";
  }
  varnel::bench::WriteWorkspaceWithBlock(
      dir, rom, ".BLOCK $CA0000 $CC0000 0 " + std::to_string(count), "000A0000.txt", script);
  return 0;
}
