// Writes the sample workspace with one more block of many strings (block 3 of the
// data file, pointer table at 0x080000, strings in bank 0x09) and a script with a
// section for each, for timing `render --all` against single renders
// (process_bench.sh). Run: make_render_workspace DIR [COUNT], COUNT up to 5,400.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchWorkspace.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"

using namespace varnel::demo;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_render_workspace DIR [COUNT]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const long count = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 5000;
  // Ten to twelve bytes a string: the whole block must fit into its 64 KB bank.
  if (count < 1 || count > 5400) {
    std::fprintf(stderr, "COUNT must lie in 1-5400\n");
    return 2;
  }
  if (!WriteDemoWorkspace(dir).ok) return 1;

  static const char* const kWords[] = {"ﾑﾗ", "ｶｷﾞ", "ﾏｵｳ", "ﾓﾘ", "ﾔﾄﾞﾔ", "ﾂﾙｷﾞ", "ｷﾀ", "ﾐﾅﾐ"};
  std::vector<std::vector<uint8_t>> strings;
  std::string script = "// .STRING #\r\n// .ENDS\r\n\r\n";
  for (long i = 0; i < count; ++i) {
    const std::string text =
        std::string(kWords[i % 8]) + " " + kWords[(i / 8) % 8] + " " + std::to_string(i % 1000);
    strings.push_back(ByteString(KanaCodes(text)));
    script += ".STRING " + std::to_string(i) + "\r\nLine " + std::to_string(i) +
              " of the block:\r\nthe " + (i % 2 ? "north" : "south") + " road.\r\n.ENDS\r\n\r\n";
  }
  RomBuilder rom(kDemoImageSize);
  rom.image() = BuildDemoImage();
  if (rom.PutStrings(0x080000, 0x090000, strings) > 0x0A0000) {
    std::fprintf(stderr, "the strings do not fit into their bank\n");
    return 1;
  }
  varnel::bench::WriteWorkspaceWithBlock(
      dir, rom, ".BLOCK $C80000 $C90000 $C80000 " + std::to_string(count), "00080000.txt", script);
  return 0;
}
