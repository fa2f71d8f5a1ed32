#pragma once

// Reading the data a block list line names: shared by the recompression and
// the repacking of a list.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "varnel/compressor/BlockListFile.h"

namespace varnel::comp::detail {

enum class LineDataStatus : uint8_t {
  Ok,
  CannotOpen,  // the data file cannot be opened or read (or the line names none)
  PastEnd,     // .FONT: the 32-byte record lies (partly) past the end of the file
  TooLarge,    // .COMP: the file holds more than a block can
};

struct LineData {
  LineDataStatus status = LineDataStatus::CannotOpen;
  std::string name;          // the data file's name without its folder, for the entries
  bool font = false;         // a .FONT line
  uint32_t glyphOffset = 0;  // .FONT: 32 x glyph index, as the "Font Char" entry shows it
  uint64_t fileSize = 0;
};

// Reads the data of a .COMP line (the whole file) or a .FONT line (the 32 bytes
// of its record) into `data`. A relative path counts from the list's folder.
LineData ReadLineData(const BlockListFields& fields, BlockKind kind,
                      const std::filesystem::path& listFolder, std::vector<uint8_t>& data);

}  // namespace varnel::comp::detail
