#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "varnel/common/BlockCodec.h"
#include "varnel/common/Outcome.h"
#include "varnel/compressor/UtilityState.h"

namespace varnel::comp {

// The font's glyph records in memory, read from the ROM image and put back.

struct FontBlock {
  uint32_t start = 0;  // ROM offset of block k
  uint32_t end = 0;    // first byte after its stream: the space it may take
  uint8_t type = 0;
  bool decoded = false;
  uint16_t length = 0;  // bytes the block decodes to (32 for a glyph)
};

struct FontRecords {
  std::vector<uint8_t> records;  // GlyphRecord k at 32 x k, as VQ2_0000.dat holds them
  std::vector<FontBlock> blocks;
  std::vector<ListEntry> errors;  // blocks that could not be decoded, a table outside the image

  uint32_t glyphs() const { return static_cast<uint32_t>(blocks.size()); }
};

// Every block of the table, decoded as Decompress Block writes them: a block that
// cannot be decoded leaves its record zero and has an error entry.
FontRecords ReadFontRecords(const UtilityState& state,
                            uint32_t tableOffset = common::kFontTableOffset);

struct GlyphImportOutcome : common::Outcome {
  bool ran = false;                // false: no ROM loaded
  std::vector<uint32_t> changed;   // the glyphs whose records differ from the ROM's
  std::vector<ListEntry> entries;  // one per changed glyph, in the texts of a recompression
  size_t written = 0;              // blocks written into the image
  bool HasErrors() const;
};

// Recompresses the glyphs whose records differ from the ROM's into their own
// blocks, as a recompression of their block list lines does (type, start and
// end as decompressing found them). `name` stands for the data file in the
// entries. A changed glyph whose block does not decode to 32 bytes is refused:
// its record would replace the block's other data. The image changes only when every changed glyph
// fits; otherwise it is left as it was and the entries name the glyphs that do not fit.
GlyphImportOutcome RecompressChangedGlyphs(UtilityState& state, std::span<const uint8_t> records,
                                           std::string_view name,
                                           uint32_t tableOffset = common::kFontTableOffset);

// The glyph data file (VQ2_0000.dat) read whole for the glyph window, and
// written back whole (temporary file and rename).
struct GlyphDataOutcome : common::Outcome {
  bool ok = false;
  std::vector<uint8_t> records;  // loading: the file's records
};
GlyphDataOutcome LoadGlyphData(const std::filesystem::path& path);

// The space each glyph's block may take (end - start) by the .FONT lines of a
// block list, indexed by glyph number; 0 where the list names none (or the
// list cannot be read). A later line for a glyph wins, as in a recompression.
std::vector<uint32_t> GlyphSpaces(const std::filesystem::path& listFile, uint32_t glyphs);

// Bytes the record takes as a compressed block (header and stream), as a
// recompression writes it.
uint32_t CompressedGlyphSize(std::span<const uint8_t> record);
GlyphDataOutcome SaveGlyphData(const std::filesystem::path& path, std::span<const uint8_t> records);

}  // namespace varnel::comp
