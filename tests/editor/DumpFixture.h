#pragma once

// A small ROM for the dump commands: the font table's last block is script data
// (a record table and its word-code strings), so that the data area holds it
// after the ROM open exactly as the editor leaves it; a copy of the same data
// lies as a block of its own at kScriptBlock. Block 1 of the data file is
// marked as translated, block 0 is not.
#include <cstdint>
#include <string>
#include <vector>

#include "varnel/demo/RomBuilder.h"

namespace varnel::testing::dumps {

inline constexpr uint32_t kImageSize = 0x140000;
inline constexpr uint32_t kScriptBlock = 0x100000;

inline std::vector<uint8_t> ScriptData() {
  std::vector<uint8_t> d(0x130, 0);
  auto put16 = [&](size_t at, uint16_t v) {
    d[at] = static_cast<uint8_t>(v);
    d[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0 * 64 + 2, 2);  // a text record
  put16(0 * 64 + 14, 0x100);
  put16(1 * 64 + 2, 3);  // a record without text
  put16(2 * 64 + 2, 2);  // a text record with an empty text
  put16(2 * 64 + 14, 0x120);
  const uint8_t text[] = {0x82, 0xA0, 0x41, 0x42, 0x00, 0xFD, 0x05, 0xF1, 0xFF, 0xFF};
  std::copy(std::begin(text), std::end(text), d.begin() + 0x100);
  d[0x120] = d[0x121] = 0xFF;
  return d;
}

// A stored block: type 0, the 32-bit size, the bytes.
inline std::vector<uint8_t> StoredBlock(const std::vector<uint8_t>& data) {
  const auto n = static_cast<uint32_t>(data.size());
  std::vector<uint8_t> b = {0x00, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                            static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

inline std::vector<uint8_t> Rom() {
  demo::RomBuilder b(kImageSize);
  b.PutBlockTable(0x130000,
                  {StoredBlock(std::vector<uint8_t>(32, 0x5A)), StoredBlock(ScriptData())});
  b.Put(kScriptBlock, StoredBlock(ScriptData()));
  b.Put8(kImageSize - 1, 0xEE);  // block 0's marker: not translated
  b.Put8(kImageSize - 2, 1);     // block 1's marker: translated
  return b.Build(false);
}

// Two blocks of three strings (block 1's count only in its low 16 bits).
inline std::string DataFile() {
  return ".TABLE\r\n"
         "82A0=\\x82\\xA0\r\n"
         "4142=AB\r\n"
         ".ENDTABLE\r\n"
         ".BLOCK $C30000 $C40000 $C30000 3\r\n"
         ".BLOCK $C31000 $C40000 $C31000 65539\r\n";
}

inline const std::string kUnmarkedDump =
    ".STRING 0\r\n\x82\xA0"
    "AB\r\n[Pause$05]\r\n.ENDS\r\n\r\n"
    ".STRING 1\r\nNON-TEXT DATA\r\n.ENDS\r\n\r\n"
    ".STRING 2\r\n.ENDS\r\n\r\n";

inline const std::string kMarkedDump =
    ".STRING 0\r\nBlock is in english already.\r\n.ENDS\r\n\r\n"
    ".STRING 1\r\nNON-TEXT DATA\r\n.ENDS\r\n\r\n"
    ".STRING 2\r\nBlock is in english already.\r\n.ENDS\r\n\r\n";

}  // namespace varnel::testing::dumps
