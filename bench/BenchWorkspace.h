#pragma once

// What the workspace makers of process_bench.sh share: the sample workspace's
// ROM, data file and script written with one more block after the sample's own.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"

namespace varnel::bench {

// Writes rom as demo.smc, the sample data file with `blockLine` as its fourth
// .BLOCK line (block 3) as demo-data.txt, and `script` as Dumps/`scriptName`.
inline void WriteWorkspaceWithBlock(const std::filesystem::path& dir, demo::RomBuilder& rom,
                                    const std::string& blockLine, const std::string& scriptName,
                                    const std::string& script) {
  std::string data = demo::DemoDataFile();
  const std::string after = ".BLOCK $C60000 $C60000 $C60000 3\r\n";
  data.insert(data.find(after) + after.size(), blockLine + "\r\n");
  const std::vector<uint8_t> file = rom.Build(false);
  std::ofstream(dir / "demo.smc", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  std::ofstream(dir / "demo-data.txt", std::ios::binary) << data;
  std::ofstream(dir / "Dumps" / scriptName, std::ios::binary) << script;
}

}  // namespace varnel::bench
