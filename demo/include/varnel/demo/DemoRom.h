#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace varnel::demo {

// The sample ROM: 2 MiB, the font table at 0x130000 with 512 glyph blocks and
// three text blocks whose strings use every kind of the game's string format.
inline constexpr uint32_t kDemoImageSize = 0x200000;
inline constexpr uint32_t kDemoGlyphCount = 512;

struct DemoBlock {
  uint32_t pointerTable;  // ROM offsets
  uint32_t textBank;
  uint32_t spare;
  uint32_t stringCount;
};

// The blocks of the sample data file, in its order.
const std::vector<DemoBlock>& DemoBlocks();

// The 1-bit shapes (16 rows) of the 256 base glyphs.
const uint8_t* DemoGlyphRows(uint32_t code);

// GlyphRecord g (32 bytes, two planes per row). Glyphs 0-255 draw in value 3
// (white in the preview), glyphs 256-511 are the same shapes in value 2 (the
// highlight colour) for the characters that the strings widen.
std::vector<uint8_t> DemoGlyphRecord(uint32_t glyph);

// The image (without copier header) and the whole file.
std::vector<uint8_t> BuildDemoImage();
std::vector<uint8_t> BuildDemoRom(bool copierHeader);

// The files of the sample workspace.
std::string DemoDataFile();   // text block data file, CR LF
std::string DemoTableFile();  // table file that encodes the script's text, CR LF
// Dumps/00030000.txt: a translation of block 0 with one untranslated string (6)
// and one that is too wide for the box (10).
std::string DemoScriptFile();

struct WorkspaceResult {
  bool ok = false;
  std::string error;
};

// Writes demo.smc, demo-data.txt, demo.tbl and Dumps/00030000.txt into dir
// (created when missing). Existing files of those names are replaced.
WorkspaceResult WriteDemoWorkspace(const std::filesystem::path& dir);

}  // namespace varnel::demo
