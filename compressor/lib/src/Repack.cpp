#include "varnel/compressor/Repack.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "LineData.h"
#include "varnel/compressor/BlockListFile.h"
#include "varnel/compressor/Encoder.h"
#include "varnel/compressor/Messages.h"

using namespace varnel::common;

namespace varnel::comp {

namespace fs = std::filesystem;

namespace {

struct NewBlock {
  uint32_t oldStart = 0;
  uint32_t oldEnd = 0;
  std::vector<uint8_t> bytes;  // the whole block: type, size, stream
  std::string name;
  bool font = false;
  uint32_t glyphOffset = 0;
};

struct TableBlock {
  uint32_t index;
  uint32_t offset;
};

using Blocks = std::map<uint32_t, NewBlock>;  // by old start

// Every line compressed first, the blocks kept by their old start: a block
// named twice is laid out once, with the later line's data. The lines that
// cannot be compressed get their entries.
Blocks CompressLines(std::string_view text, const fs::path& listFolder,
                     std::span<const uint8_t> image, RepackOutcome& outcome) {
  auto error = [&](std::string entry) { outcome.entries.push_back({std::move(entry), true}); };
  Blocks blocks;
  BlockListFields fields;
  std::vector<uint8_t> data;
  for (const std::string& line : SplitListLines(text)) {
    ScanBlockListLine(line, fields);
    const BlockKind kind = KindOfLine(line);
    if (kind == BlockKind::None) continue;
    ++outcome.blocksNamed;
    const detail::LineData read = detail::ReadLineData(fields, kind, listFolder, data);
    const std::string_view prefix = read.font ? "FONT " : "";
    auto fontChar = [&] {
      if (read.font) error(messages::FontChar(read.glyphOffset));
    };
    switch (read.status) {
      case detail::LineDataStatus::CannotOpen:
        error(messages::CannotOpenData(read.name));
        continue;
      case detail::LineDataStatus::PastEnd:
        error(messages::GlyphPastEnd(read.name));
        fontChar();
        continue;
      case detail::LineDataStatus::TooLarge:
        error(messages::DataTooLarge(read.name, read.fileSize - kMaxBlockData));
        continue;
      case detail::LineDataStatus::Ok:
        break;
    }
    if (fields.end > image.size() || uint64_t{fields.start} + kBlockHeaderSize > fields.end) {
      error(messages::OutsideImage(prefix, read.name, fields.start, fields.end));
      fontChar();
      continue;
    }
    // The compressor writes type 3 only, as a recompression does.
    if (static_cast<uint8_t>(fields.type) != kBlockLzss) {
      error(messages::InvalidBlock(read.name));
      continue;
    }
    EncodeStatus status = EncodeStatus::Done;
    std::vector<uint8_t> block = MakeCompressedBlock(data, kBlockLzss, &status);
    if (status == EncodeStatus::StreamTooLarge) {
      error(messages::StreamTooLarge(read.name, CompressLzss(data).size() - kMaxStreamLength));
      continue;
    }
    blocks[fields.start] = {fields.start, fields.end, std::move(block),
                            read.name,    read.font,  read.glyphOffset};
  }
  return blocks;
}

// Whether the blocks may take the span: every one is a block of the table, no
// other block of the table lies in the span (it would be overwritten), and the
// span lies in the table's bank, clear of the table itself. Sets the span.
bool CheckSpan(const Blocks& blocks, const std::vector<TableBlock>& tableBlocks, uint32_t table,
               size_t imageSize, const RepackOptions& options, RepackOutcome& outcome) {
  auto error = [&](std::string entry) { outcome.entries.push_back({std::move(entry), true}); };
  outcome.spanStart = blocks.begin()->first;
  uint32_t largestEnd = 0;
  for (const auto& [start, block] : blocks) largestEnd = std::max(largestEnd, block.oldEnd);
  outcome.spanEnd = options.spanEnd.value_or(largestEnd);

  for (const auto& [start, block] : blocks) {
    const bool listed =
        std::any_of(tableBlocks.begin(), tableBlocks.end(),
                    [start = start](const TableBlock& t) { return t.offset == start; });
    if (!listed) {
      error(messages::NotATableBlock(block.font ? "FONT " : "", block.name, start));
      if (block.font) error(messages::FontChar(block.glyphOffset));
    }
  }
  for (const TableBlock& t : tableBlocks) {
    if (t.offset >= outcome.spanStart && t.offset < outcome.spanEnd && !blocks.count(t.offset)) {
      error(messages::UnlistedTableBlock(t.index, t.offset));
    }
  }
  if (!outcome.entries.empty()) return false;

  const uint32_t base = table & 0xFF0000u;
  if (outcome.spanEnd < outcome.spanStart || outcome.spanEnd > imageSize ||
      outcome.spanEnd > uint64_t{base} + 0x10000) {
    outcome.message = messages::SpanOutsideBank(outcome.spanStart, outcome.spanEnd);
    return false;
  }
  const uint64_t tableEnd = uint64_t{table} + 2 * uint64_t{tableBlocks.size()};
  if (tableEnd > outcome.spanStart && table < outcome.spanEnd) {
    outcome.message = messages::TableInsideSpan(table, outcome.spanStart);
    return false;
  }
  return true;
}

// Back to back in the order of their old places, so the first block stays
// where it is: old start -> new start, or nothing when they do not fit or
// would move the table's first block.
std::optional<std::map<uint32_t, uint32_t>> LayOut(const Blocks& blocks,
                                                   const std::vector<TableBlock>& tableBlocks,
                                                   uint32_t table, RepackOutcome& outcome) {
  std::map<uint32_t, uint32_t> newStart;
  uint64_t at = outcome.spanStart;
  for (const auto& [start, block] : blocks) {
    newStart[start] = static_cast<uint32_t>(at);
    at += block.bytes.size();
  }
  outcome.needed = at - outcome.spanStart;
  outcome.blocks = blocks.size();
  if (!outcome.Fits()) {
    outcome.message = messages::RepackTooLarge(outcome.needed, outcome.spanStart, outcome.spanEnd);
    return std::nullopt;
  }
  // Entry 0 also gives the table's length; moving its block would change it.
  const auto first = newStart.find(tableBlocks.empty() ? 0 : tableBlocks.front().offset);
  if (first != newStart.end() && first->second != first->first) {
    outcome.message = messages::TableLengthWouldChange(table);
    return std::nullopt;
  }
  return newStart;
}

// The blocks at their new places and the table's entries pointed at them.
void WriteLaidOut(std::span<uint8_t> image, const Blocks& blocks,
                  const std::map<uint32_t, uint32_t>& newStart,
                  const std::vector<TableBlock>& tableBlocks, uint32_t table,
                  RepackOutcome& outcome) {
  for (const auto& [start, block] : blocks) {
    std::memcpy(image.data() + newStart.at(start), block.bytes.data(), block.bytes.size());
  }
  const uint32_t base = table & 0xFF0000u;
  for (const TableBlock& t : tableBlocks) {
    const auto moved = newStart.find(t.offset);
    if (moved == newStart.end()) continue;
    const uint32_t entry = moved->second - base;
    image[table + 2 * t.index] = static_cast<uint8_t>(entry);
    image[table + 2 * t.index + 1] = static_cast<uint8_t>(entry >> 8);
    ++outcome.tableEntries;
  }
  outcome.written = true;
}

}  // namespace

RepackOutcome RepackList(UtilityState& state, const fs::path& listPath,
                         const RepackOptions& options) {
  RepackOutcome outcome;
  if (!state.RomLoaded()) return outcome;
  outcome.ran = true;

  std::vector<uint8_t> listBytes;
  if (!ReadBlockList(listPath, listBytes)) {
    outcome.message = messages::kCannotOpenList;
    return outcome;
  }
  outcome.opened = true;
  const std::span<uint8_t> image = state.rom.image();

  const std::string_view text(reinterpret_cast<const char*>(listBytes.data()), listBytes.size());
  const Blocks blocks = CompressLines(text, listPath.parent_path(), image, outcome);
  if (!outcome.entries.empty()) return outcome;
  if (blocks.empty()) return outcome;  // the caller says that the list names no block

  // The table as it is now.
  const uint32_t table = options.tableOffset;
  std::vector<TableBlock> tableBlocks;
  if (ForEachTableBlock(ImageView(image), table, [&](uint32_t k, uint32_t offset) {
        tableBlocks.push_back({k, offset});
      }) != TableStatus::Ok) {
    outcome.message = messages::TableOutsideImage(table);
    return outcome;
  }

  if (!CheckSpan(blocks, tableBlocks, table, image.size(), options, outcome)) return outcome;
  const auto newStart = LayOut(blocks, tableBlocks, table, outcome);
  if (!newStart) return outcome;
  WriteLaidOut(image, blocks, *newStart, tableBlocks, table, outcome);
  return outcome;
}

}  // namespace varnel::comp
