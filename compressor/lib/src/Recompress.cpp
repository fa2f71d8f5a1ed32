/*
 * Works through a block list and compresses the data of each named block into the loaded ROM
 * image. Lines stand alone: a failed one gets its error entries and the next goes on, and blocks
 * already written stay when a later line fails or the observer stops the run. A list that cannot
 * be read is reported in message instead, and HasErrors looks at both places. Only the image in
 * memory changes; saving it is up to the caller.
 */
#include "varnel/compressor/Recompress.h"

#include "LineData.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>

#include "varnel/common/BlockCodec.h"
#include "varnel/compressor/Encoder.h"
#include "varnel/compressor/Messages.h"

using namespace varnel::common;

namespace varnel::comp {

namespace fs = std::filesystem;

// Also false for a run that never began for want of a ROM, so look at ran as well.
bool RecompressOutcome::HasErrors() const {
  return !message.empty() ||
         std::any_of(entries.begin(), entries.end(), [](const ListEntry& e) { return e.error; });
}

RecompressOutcome RecompressList(UtilityState& state, const fs::path& listPath,
                                 const RecompressObserver& observer) {
  RecompressOutcome outcome;
  if (!state.RomLoaded()) return outcome;
  outcome.ran = true;

  std::vector<uint8_t> listBytes;
  if (!ReadBlockList(listPath, listBytes)) {
    outcome.message = messages::kCannotOpenList;
    return outcome;
  }
  outcome.opened = true;
  // Comes after the list was read, so a list that cannot be opened does not clear the window's old
  // entries.
  if (observer.listCleared) observer.listCleared();

  auto add = [&](std::string text, bool error) {
    outcome.entries.push_back({std::move(text), error});
    // The reference holds during the call only, as the next push_back may move the entries.
    if (observer.entryAdded) observer.entryAdded(outcome.entries.back());
  };

  const fs::path listFolder = listPath.parent_path();
  // A view into listBytes, which must stay unchanged while the lines are split.
  const std::string_view text(reinterpret_cast<const char*>(listBytes.data()), listBytes.size());
  LzssEncoder encoder;
  BlockListFields fields;
  std::vector<uint8_t> data;

  for (const std::string& line : SplitListLines(text)) {
    ScanBlockListLine(line, fields);
    const BlockKind kind = KindOfLine(line);
    if (kind != BlockKind::None) {
      // Counted before the data is read, so blocksNamed less blocksWritten is the number of lines
      // that failed.
      ++outcome.blocksNamed;
      const detail::LineData line = detail::ReadLineData(fields, kind, listFolder, data);
      const std::string& name = line.name;
      const bool font = line.font;
      const uint32_t glyphOffset = line.glyphOffset;
      const uint64_t fileSize = line.fileSize;
      const detail::LineDataStatus read = line.status;
      if (read == detail::LineDataStatus::CannotOpen) {
        // A line whose data file is missing goes on with the next line at once,
        // without letting the window draw.
        add(messages::CannotOpenData(name), true);
        // This skips lineDone too, so the observer cannot stop the run at such a line.
        continue;
      }
      if (read == detail::LineDataStatus::PastEnd) {
        // Fewer than 32 bytes would make a glyph of another size; refuse it.
        add(messages::GlyphPastEnd(name), true);
        add(messages::FontChar(glyphOffset), true);
      } else if (read == detail::LineDataStatus::TooLarge) {
        // Cannot wrap: this status means that fileSize is above kMaxBlockData.
        add(messages::DataTooLarge(name, fileSize - kMaxBlockData), true);
      } else {
        // Only the low byte of the type counts, as in RepackList.
        const uint8_t type = static_cast<uint8_t>(fields.type);
        const EncodeOutcome encoded =
            EncodeBlock(state.rom.image(), fields.start, fields.end, data, type, encoder);
        switch (encoded.status) {
          case EncodeStatus::Done:
            ++outcome.blocksWritten;
            add(messages::Recompressed(name), false);
            break;
          case EncodeStatus::TooLarge:
            if (font) {
              add(messages::FontTooLarge(name, encoded.excess), true);
              // A second entry for the same line, so the number of error entries can be higher
              // than that of failed blocks.
              add(messages::FontChar(glyphOffset), true);
            } else {
              add(messages::TooLarge(name, encoded.excess), true);
            }
            break;
          case EncodeStatus::UnsupportedType:
            // Reporting success for a type other than 3, when nothing is written,
            // would mislead: say that the block was not written.
            add(messages::InvalidBlock(name), true);
            break;
          case EncodeStatus::DataTooLarge:
            add(messages::DataTooLarge(name, data.size() - kMaxBlockData), true);
            break;
          case EncodeStatus::StreamTooLarge:
            add(messages::StreamTooLarge(name, encoded.streamLength - kMaxStreamLength), true);
            break;
          case EncodeStatus::OutsideImage:
            add(messages::OutsideImage(font ? "FONT " : "", name, fields.start, fields.end), true);
            if (font) add(messages::FontChar(glyphOffset), true);
            break;
        }
      }
    }
    // Asked after lines that name no block as well. Without an observer the list runs to its end.
    if (observer.lineDone && !observer.lineDone()) {
      outcome.stopped = true;
      break;
    }
  }
  return outcome;
}

}  // namespace varnel::comp
