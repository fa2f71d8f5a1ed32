#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "varnel/common/BlockCodec.h"
#include "varnel/common/Outcome.h"
#include "varnel/compressor/UtilityState.h"

namespace varnel::comp {

// Repacking a block list: every block it names is recompressed and the blocks
// are laid out back to back from the lowest start, in the order they had, and
// the BlockTable's entries are pointed at their new places. A block that grew
// then fits as long as all of them together fit the space the old ones took.

struct RepackOptions {
  uint32_t tableOffset = common::kFontTableOffset;
  // First byte after the space the blocks may take; empty: the largest end of
  // the list's lines (the space the old blocks took).
  std::optional<uint32_t> spanEnd;
};

struct RepackOutcome : common::Outcome {
  bool ran = false;      // false: no ROM loaded, nothing happened
  bool opened = false;   // the list file was read
  bool written = false;  // the blocks and the table entries were written into the image
  // Entries of the lines that cannot be repacked, in the texts of a recompression.
  std::vector<ListEntry> entries;
  size_t blocksNamed = 0;  // .COMP and .FONT lines
  size_t blocks = 0;       // blocks laid out (a block named twice counts once: the later line wins)
  size_t tableEntries = 0;  // table entries rewritten
  uint32_t spanStart = 0, spanEnd = 0;
  uint64_t needed = 0;  // bytes the new blocks take back to back

  uint32_t SpanSize() const { return spanEnd - spanStart; }
  bool Fits() const { return needed <= SpanSize(); }
  bool HasErrors() const { return !message.empty() || !entries.empty(); }
};

// Writes into state.rom only when every line could be compressed, every block
// it names is one of the table's, no other block of the table lies in the
// space, and the whole fits; otherwise the image is left as it was.
RepackOutcome RepackList(UtilityState& state, const std::filesystem::path& listPath,
                         const RepackOptions& options = {});

}  // namespace varnel::comp
