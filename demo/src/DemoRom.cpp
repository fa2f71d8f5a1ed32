#include "varnel/demo/DemoRom.h"
#include "varnel/common/FileIo.h"

#include <fstream>

#include "varnel/common/BlockCodec.h"
#include "varnel/common/RomImage.h"
#include "varnel/compressor/Encoder.h"
#include "varnel/demo/RomBuilder.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace varnel::demo {

namespace {

const uint8_t kGlyphRows[256][16] = {
#include "../DemoGlyphs.inc"

};

using Bytes = std::vector<uint8_t>;

Bytes Kana(std::string_view utf8) {
  return KanaCodes(utf8);
}

// Block 0: the village, with every kind of string.
std::vector<Bytes> VillageStrings() {
  std::vector<Bytes> s;
  s.push_back(ByteString(Kana("ﾖｳｺｿ ｳﾞｧﾙﾈﾙﾉ ﾑﾗﾍ!")));
  s.push_back(ByteString(Kana("ｺﾝﾆﾁﾊ｡ ｹﾞﾝｷﾃﾞｽｶ?")));
  {
    // Kind 3: the speaker's name in the highlight glyphs (256 + code).
    const uint8_t ext[] = {0x20, 0x21, 0x22};
    s.push_back(ExtendedString(ext, Kana("ｱﾙﾄ: ﾏﾀ ｱｲﾏｼｮｳ!")));
  }
  {
    // Kind 7: 16-bit codes; 0x0835 is glyph 0x035 (the font has 2048 slots).
    std::vector<uint16_t> w;
    for (uint8_t c : Kana("HP ")) w.push_back(c);
    w.push_back(0x0831);
    w.push_back(0x0030);
    w.push_back(0x0835);
    w.push_back(' ');
    for (uint8_t c : Kana("ｺﾞｰﾙﾄﾞ")) w.push_back(static_cast<uint16_t>(0x100 | c));
    s.push_back(WordString(w));
  }
  s.push_back(ByteString(Kana("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345")));  // 32 codes
  {
    // Kind 2, extensions in order: characters 1 and 3 widened.
    const uint8_t ext[] = {0x21, 0x23};
    s.push_back(ExtendedString(ext, Kana("ｶｷﾞｦ ﾐﾂｹﾀ!")));
  }
  {
    // Kind 2, extensions out of order: the first names index 3, so the
    // second (index 1, already passed) is never applied.
    const uint8_t ext[] = {0x23, 0x21};
    s.push_back(ExtendedString(ext, Kana("ｶｷﾞｦ ﾐﾂｹﾀ!")));
  }
  {
    const uint8_t ext[] = {0x20, 0x21, 0x22, 0x23};  // kind 4
    s.push_back(ExtendedString(ext, Kana("ﾏｵｳｼﾞｮｳ ﾍ ﾕｹ!")));
  }
  {
    const uint8_t ext[] = {0x25, 0x26, 0x27, 0x28, 0x29};  // kind 5
    s.push_back(ExtendedString(ext, Kana("ﾂｷﾞﾊ ｷﾀﾉﾓﾘ ﾃﾞｽ")));
  }
  {
    const uint8_t ext[] = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25};  // kind 6
    s.push_back(ExtendedString(ext, Kana("ｳﾞｧﾙﾈﾙ ﾉ ﾂﾙｷﾞ")));
  }
  s.push_back(ByteString(Kana("ﾔﾄﾞﾔ ﾆ ﾄﾏﾘﾏｽｶ?")));
  s.push_back(ByteString(Kana("ﾊｲ")));
  return s;
}

// Block 1: the block at 0x060000, whose extension bytes name a character by its
// whole value and give it the code 0x100 | byte.
std::vector<Bytes> ShopStrings() {
  std::vector<Bytes> s;
  {
    const uint8_t ext[] = {0x00};
    s.push_back(ExtendedString(ext, Kana("ｼｮｳﾆﾝ: ｲﾗｯｼｬｲ!")));
  }
  {
    const uint8_t ext[] = {0x01, 0x02};
    s.push_back(ExtendedString(ext, Kana("ﾔｸｿｳ ｦ ｶｲﾏｽｶ?")));
  }
  s.push_back(ByteString(Kana("ﾏｲﾄﾞ ｱﾘ!")));
  return s;
}

// Block 2: strings in the upper half of their bank.
std::vector<Bytes> InnStrings() {
  std::vector<Bytes> s;
  s.push_back(ByteString(Kana("ｵﾔｽﾐﾅｻｲ｡")));
  s.push_back(ByteString(Kana("ｵﾊﾖｳｺﾞｻﾞｲﾏｽ!")));
  {
    const uint16_t w[] = {0x00B1, 0x01B2, 0x00B3};
    s.push_back(WordString(w));
  }
  s.push_back(ByteString(Kana("...")));
  return s;
}

constexpr uint32_t kVillageTable = 0x030000;
constexpr uint32_t kVillageText = 0x041000;
// Free to the end of the bank: the English of block 0 is longer than the Japanese.
constexpr uint32_t kVillageSpare = 0x048000;
constexpr uint32_t kShopTable = 0x060000;
constexpr uint32_t kShopText = 0x060100;
constexpr uint32_t kInnTable = 0x050000;
constexpr uint32_t kInnText = 0x058000;

std::string Crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// "XX=c" lines for the printable glyph codes: ASCII and the half-width
// katakana, whose Shift-JIS bytes are the codes themselves.
std::string GlyphCodeLines() {
  std::string text;
  for (int c = 0x21; c < 0xE0; ++c) {
    if (c >= 0x7F && c < 0xA1) continue;
    char line[8];
    std::snprintf(line, sizeof line, "%02X=", c);
    text += line;
    text += static_cast<char>(c);
    text += '\n';
  }
  return text;
}

}  // namespace

const std::vector<DemoBlock>& DemoBlocks() {
  static const std::vector<DemoBlock> blocks = {
      {kVillageTable, 0x040000, kVillageSpare, 12},
      {kInnTable, kInnTable, kInnTable, 4},
      {kShopTable, kShopTable, kShopTable, 3},
  };
  return blocks;
}

const uint8_t* DemoGlyphRows(uint32_t code) {
  return kGlyphRows[code & 0xFF];
}

std::vector<uint8_t> DemoGlyphRecord(uint32_t glyph) {
  std::vector<uint8_t> record(32, 0);
  const uint8_t* rows = DemoGlyphRows(glyph);
  const bool highlight = (glyph & 0x100) != 0;
  for (int r = 0; r < 16; ++r) {
    // Plane 1 alone is value 2, both planes value 3.
    record[2 * r] = highlight ? 0 : rows[r];
    record[2 * r + 1] = rows[r];
  }
  return record;
}

std::vector<uint8_t> BuildDemoImage() {
  RomBuilder rom(kDemoImageSize);
  std::vector<Bytes> glyphBlocks;
  glyphBlocks.reserve(kDemoGlyphCount);
  for (uint32_t g = 0; g < kDemoGlyphCount; ++g) {
    glyphBlocks.push_back(MakeCompressedBlock(DemoGlyphRecord(g), kBlockLzss));
  }
  rom.PutBlockTable(kFontTableOffset, glyphBlocks);
  rom.PutStrings(kVillageTable, kVillageText, VillageStrings());
  rom.PutStrings(kInnTable, kInnText, InnStrings());
  rom.PutStrings(kShopTable, kShopText, ShopStrings());
  return rom.Build(false);
}

std::vector<uint8_t> BuildDemoRom(bool copierHeader) {
  if (!copierHeader) return BuildDemoImage();
  RomBuilder rom(kDemoImageSize);
  rom.image() = BuildDemoImage();
  return rom.Build(true);
}

std::string DemoDataFile() {
  std::string text =
      "// Text block data file of the sample workspace.\n"
      "// Lines that start with none of the directives are comments.\n"
      "\n"
      ".textbox .color.blue .gradient\n"
      ".Font $D30000\n"
      ".VWF on\n"
      ".TransText show\n"
      ".CONTROLCODES show\n"
      ".TextWindow show\n"
      ".HexWindow hide\n"
      ".KanaWindow show\n"
      "\n"
      "// lineWidth glyphRows glyphColumns v4 widthScale v6 v7 v8 v9\n"
      ".FORMAT 18 16 8 1 8 0 1 2 3\n"
      "\n"
      "// pointer table, text bank, spare, string count\n"
      ".BLOCK $C30000 $C40000 $C48000 12\n"
      ".BLOCK $C50000 $C50000 $C50000 4\n"
      ".BLOCK $C60000 $C60000 $C60000 3\n"
      "\n"
      ".TABLE\n"
      ".NULL $00 - $1F\n"
      "20=\\x20\n";
  text += GlyphCodeLines();
  // Full-width katakana by their Shift-JIS codes, for the kana listing.
  for (int i = 0; i < 0x56; ++i) {
    const int code = 0x8340 + i + (i >= 0x3F ? 1 : 0);
    char line[16];
    std::snprintf(line, sizeof line, "%04X=", code);
    text += line;
    text += static_cast<char>(code >> 8);
    text += static_cast<char>(code & 0xFF);
    text += '\n';
  }
  text +=
      ".ENDTABLE\n"
      "\n"
      ".COLORTABLE\n"
      ".NULL=3\n"
      ".ENDCOLOR\n"
      "\n"
      "// The table file of Insert Translation and the checks, beside this file.\n"
      ".INSERTTABLE demo.tbl\n";
  return Crlf(text);
}

std::string DemoTableFile() {
  std::string text = "20= \n";
  text += GlyphCodeLines();
  text += "F0=[Key]\nF4=[Player]\nFD=[Line]\n";
  // For insertion: the script's bracket codes as it writes them.
  text +=
      "# The preview's codes as the script writes them: [PLAYER] is the\n"
      "# player's name, [NEWLINE] a space (the game wraps by itself).\n"
      "F4=[PLAYER]\n"
      "20=[NEWLINE]\n";
  return Crlf(text);
}

std::string DemoScriptFile() {
  // String 6 is left untranslated and string 10 runs past the box's last line
  // (seven lines; it still fits one game string, so the script inserts whole),
  // so that a check of the workspace has something to find.
  static const char* const kLines[12] = {
      "Welcome to the town of Varnel!",
      "Hello. How are you doing?",
      "Alto: See you again, [PLAYER]!",
      "HP 105  Gold",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
      "You found the key!",
      "",
      "On to the Demon Lord's castle!",
      "Next is the forest[NEWLINE]to the north.",
      "The Sword of Varnel",
      "Rest[NEWLINE]at[NEWLINE]the[NEWLINE]inn[NEWLINE]for[NEWLINE]ten[NEWLINE]gold?",
      "Yes",
  };
  std::string text = "// Do not erase these: \n// .STRING #\n// .ENDS\n\n\n";
  for (int n = 0; n < 12; ++n) {
    text += ".STRING " + std::to_string(n) + "\n";
    if (kLines[n][0] != '\0') text += std::string(kLines[n]) + "\n";
    text += "\n.ENDS\n\n\n\n";
  }
  return Crlf(text);
}

std::vector<std::string> DemoWorkspaceFiles() {
  return {"demo.smc", "demo-data.txt", "demo.tbl", "Dumps/00030000.txt"};
}

WorkspaceResult WriteDemoWorkspace(const std::filesystem::path& dir, bool overwrite) {
  WorkspaceResult result;
  std::error_code ec;
  if (!overwrite) {
    for (const std::string& name : DemoWorkspaceFiles()) {
      // A dangling link counts too: writing would make the file it names.
      if (std::filesystem::symlink_status(dir / name, ec).type() !=
          std::filesystem::file_type::not_found) {
        result.existing.push_back(name);
      }
    }
    if (!result.existing.empty()) {
      std::string names;
      for (const std::string& name : result.existing) names += (names.empty() ? "" : ", ") + name;
      result.error = dir.string() + " already holds " + names +
                     "; nothing was written (--force replaces them)";
      return result;
    }
  }
  std::filesystem::create_directories(dir / "Dumps", ec);
  if (ec) {
    result.error = "Could not create " + (dir / "Dumps").string() + ": " + ec.message();
    return result;
  }
  auto write = [&](const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const WriteResult w = WriteFileAtomically(path, bytes);
    if (!w.ok) result.error = "Could not write " + path.string() + ": " + w.detail;
    return w.ok;
  };
  auto text = [](const std::string& s) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  const std::vector<uint8_t> rom = BuildDemoRom(false);
  const std::string data = DemoDataFile();
  const std::string table = DemoTableFile();
  const std::string script = DemoScriptFile();
  result.ok = write(dir / "demo.smc", rom) && write(dir / "demo-data.txt", text(data)) &&
              write(dir / "demo.tbl", text(table)) &&
              write(dir / "Dumps" / "00030000.txt", text(script));
  return result;
}

}  // namespace varnel::demo
