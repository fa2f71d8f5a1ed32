/*
 * Moves font glyphs between the ROM image and flat data of kGlyphRecordSize bytes a glyph.
 * ReadFontRecords decodes the table's blocks into such records; RecompressChangedGlyphs compares
 * edited records with a fresh decode and encodes only those that differ, all or nothing. The
 * remaining functions load and save record files, read each glyph's space from a block list and
 * measure a glyph's compressed size.
 */
#include "varnel/compressor/FontGlyphs.h"

#include <algorithm>
#include <cstring>

#include "varnel/common/FileIo.h"
#include "varnel/compressor/BlockListFile.h"
#include "varnel/compressor/Encoder.h"
#include "varnel/compressor/Messages.h"

using namespace varnel::common;

namespace varnel::comp {

// Each block visited adds one entry to blocks and one record to records, whether it decodes or
// not, so the two stay in step. Without a loaded ROM the result is empty and holds no error.
FontRecords ReadFontRecords(const UtilityState& state, uint32_t tableOffset) {
  FontRecords font;
  if (!state.RomLoaded()) return font;
  const ImageView image = state.rom.view();
  WorkRam& work = *state.workRam;
  const TableStatus table = ForEachTableBlock(image, tableOffset, [&](uint32_t k, uint32_t block) {
    const DecodeResult decoded = DecodeBlock(image, block, work);
    // A block that fails to decode gets its start as its end, an empty space.
    FontBlock place{block, decoded.ok() ? decoded.endOffset : block, decoded.type, decoded.ok(),
                    decoded.length};
    font.blocks.push_back(place);
    font.records.resize(font.records.size() + kGlyphRecordSize, 0);
    if (decoded.ok()) {
      // The work area is shared by all the decodes, so the bytes are copied out before the next
      // block. Longer data are cut to one record and shorter data leave zeros behind them;
      // place.length still tells the real size.
      std::copy_n(work.dataArea(), std::min<uint32_t>(decoded.length, kGlyphRecordSize),
                  font.records.end() - kGlyphRecordSize);
    } else {
      font.errors.push_back(
          {messages::BlockNotDecoded(k, block, DecodeStatusText(decoded.status)), true});
    }
  });
  if (table != TableStatus::Ok) {
    font.errors.push_back({messages::TableOutsideImage(tableOffset), true});
  }
  return font;
}

bool GlyphImportOutcome::HasErrors() const {
  // A message alone counts as a failure here, while entries count only when marked, since
  // successful glyphs are listed too.
  return !message.empty() ||
         std::any_of(entries.begin(), entries.end(), [](const ListEntry& e) { return e.error; });
}

GlyphImportOutcome RecompressChangedGlyphs(UtilityState& state, std::span<const uint8_t> records,
                                           std::string_view name, uint32_t tableOffset) {
  GlyphImportOutcome outcome;
  if (!state.RomLoaded()) return outcome;
  outcome.ran = true;
  const FontRecords font = ReadFontRecords(state, tableOffset);
  // One block that cannot be decoded stops the whole import, even if its glyph was not edited.
  if (!font.errors.empty()) {
    outcome.entries = font.errors;
    return outcome;
  }
  if (records.size() != font.records.size()) {
    outcome.message = messages::GlyphCountDiffers(
        static_cast<uint32_t>(records.size() / kGlyphRecordSize), font.glyphs());
    return outcome;
  }

  // Encoded into a copy, so that a glyph that does not fit leaves the whole
  // image as it was.
  std::vector<uint8_t> scratch(state.rom.image().begin(), state.rom.image().end());
  LzssEncoder encoder;
  for (uint32_t k = 0; k < font.glyphs(); ++k) {
    const std::span<const uint8_t> record =
        records.subspan(size_t{k} * kGlyphRecordSize, kGlyphRecordSize);
    if (std::equal(record.begin(), record.end(),
                   font.records.begin() + static_cast<ptrdiff_t>(k) * kGlyphRecordSize)) {
      continue;
    }
    // Noted before the checks below, so changed also names glyphs that fail, and it stays filled
    // when nothing is written.
    outcome.changed.push_back(k);
    const FontBlock& block = font.blocks[k];
    // The record covers only the first kGlyphRecordSize bytes of a longer block; encoding it would
    // cut a 64-byte block down to 32.
    if (block.length != kGlyphRecordSize) {
      outcome.entries.push_back({messages::BlockNotOneGlyph(k, block.start, block.length), true});
      continue;
    }
    // The new block must fit between the old one's start and end; it cannot spread into its
    // neighbours.
    const EncodeOutcome encoded =
        EncodeBlock(scratch, block.start, block.end, record, block.type, encoder);
    switch (encoded.status) {
      case EncodeStatus::Done:
        ++outcome.written;
        outcome.entries.push_back({messages::Recompressed(name), false});
        break;
      case EncodeStatus::TooLarge:
        outcome.entries.push_back({messages::FontTooLarge(name, encoded.excess), true});
        // The text gets the record's byte offset, not its index: glyph 5 gives 160.
        outcome.entries.push_back({messages::FontChar(k * kGlyphRecordSize), true});
        break;
      // Among others, a block of a type that EncodeBlock does not write ends here, even though it
      // could be decoded.
      default:
        outcome.entries.push_back({messages::InvalidBlock(name), true});
        outcome.entries.push_back({messages::FontChar(k * kGlyphRecordSize), true});
        break;
    }
  }
  // Tested after the loop, so that one run lists every glyph that fails. The entries of glyphs
  // that did encode stay in the list although the image is not touched.
  if (outcome.HasErrors()) {
    outcome.written = 0;
    return outcome;
  }
  std::memcpy(state.rom.image().data(), scratch.data(), scratch.size());
  return outcome;
}

GlyphDataOutcome LoadGlyphData(const std::filesystem::path& path) {
  GlyphDataOutcome outcome;
  const std::string name = path.filename().string();
  if (!ReadWholeFile(path, outcome.records)) {
    outcome.records.clear();
    outcome.message = messages::CannotOpenData(name);
    return outcome;
  }
  if (outcome.records.empty() || outcome.records.size() % kGlyphRecordSize != 0) {
    // The message needs the size, so it is made before the records are cleared. 96 bytes pass as
    // three glyphs; 100 bytes leave a rest of 4 and are refused.
    outcome.message = messages::NotGlyphRecords(name, outcome.records.size());
    outcome.records.clear();
    return outcome;
  }
  outcome.ok = true;
  return outcome;
}

// A glyph that no line names keeps 0, and so does every glyph when the list cannot be read.
std::vector<uint32_t> GlyphSpaces(const std::filesystem::path& listFile, uint32_t glyphs) {
  std::vector<uint32_t> spaces(glyphs, 0);
  std::vector<uint8_t> bytes;
  if (!ReadBlockList(listFile, bytes)) return spaces;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  BlockListFields fields;
  for (const std::string& line : SplitListLines(text)) {
    ScanBlockListLine(line, fields);
    if (KindOfLine(line) != BlockKind::Font || fields.glyphIndex < 0 ||
        uint32_t(fields.glyphIndex) >= glyphs) {
      continue;
    }
    // A later line for the same glyph wins. An end at or below the start gives 0, where the
    // unsigned difference would wrap to a huge space.
    spaces[size_t(fields.glyphIndex)] = fields.end > fields.start ? fields.end - fields.start : 0;
  }
  return spaces;
}

// The block header counts as well. A 32-byte record without any match takes 36 bytes of stream: 32
// literals and a flag byte for each eight.
uint32_t CompressedGlyphSize(std::span<const uint8_t> record) {
  return kBlockHeaderSize + static_cast<uint32_t>(CompressLzss(record).size());
}

GlyphDataOutcome SaveGlyphData(const std::filesystem::path& path,
                               std::span<const uint8_t> records) {
  GlyphDataOutcome outcome;
  const WriteResult written = WriteFileAtomically(path, records);
  const std::string name = path.filename().string();
  if (!written.ok) {
    outcome.message = messages::GlyphsNotSaved(name);
    outcome.detail = written.detail;
    return outcome;
  }
  outcome.ok = true;
  outcome.warning = written.warning;
  // Success sets a message too, so callers must go by ok and not by an empty message.
  outcome.message = messages::GlyphsSaved(name, records.size() / kGlyphRecordSize);
  return outcome;
}

}  // namespace varnel::comp
