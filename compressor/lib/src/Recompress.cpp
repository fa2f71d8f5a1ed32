#include "varnel/compressor/Recompress.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>

#include "varnel/common/BlockCodec.h"
#include "varnel/common/FileIo.h"
#include "varnel/compressor/Encoder.h"
#include "varnel/compressor/Messages.h"

using namespace varnel::common;

namespace varnel::comp {

namespace fs = std::filesystem;

bool RecompressOutcome::HasErrors() const {
  return !message.empty() ||
         std::any_of(entries.begin(), entries.end(), [](const ListEntry& e) { return e.error; });
}

namespace {

enum class ReadStatus { Ok, CannotOpen, PastEnd, TooLarge };

// Reads `count` bytes at `offset` (count = -1: the whole file from the start).
ReadStatus ReadData(const fs::path& path, int64_t offset, int64_t count, std::vector<uint8_t>& out,
                    uint64_t& fileSize) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return ReadStatus::CannotOpen;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadStatus::CannotOpen;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return ReadStatus::CannotOpen;
  fileSize = static_cast<uint64_t>(size);
  if (count < 0) {
    if (fileSize > kMaxBlockData) return ReadStatus::TooLarge;
    offset = 0;
    count = size;
  } else if (offset < 0 || offset + count > size) {
    return ReadStatus::PastEnd;
  }
  out.resize(static_cast<size_t>(count));
  in.seekg(offset, std::ios::beg);
  if (count > 0 && !in.read(reinterpret_cast<char*>(out.data()), count)) {
    return ReadStatus::CannotOpen;
  }
  return ReadStatus::Ok;
}

}  // namespace

RecompressOutcome RecompressList(UtilityState& state, const fs::path& listPath,
                                 const RecompressObserver& observer) {
  RecompressOutcome outcome;
  if (!state.RomLoaded()) return outcome;
  outcome.ran = true;

  std::vector<uint8_t> listBytes;
  std::error_code ec;
  if (fs::is_directory(listPath, ec) || !ReadWholeFile(listPath, listBytes)) {
    outcome.message = messages::kCannotOpenList;
    return outcome;
  }
  outcome.opened = true;
  if (observer.listCleared) observer.listCleared();

  auto add = [&](std::string text, bool error) {
    outcome.entries.push_back({std::move(text), error});
    if (observer.entryAdded) observer.entryAdded(outcome.entries.back());
  };

  const fs::path listFolder = listPath.parent_path();
  const std::string_view text(reinterpret_cast<const char*>(listBytes.data()), listBytes.size());
  LzssEncoder encoder;
  BlockListFields fields;
  std::vector<uint8_t> data;

  for (const std::string& line : SplitListLines(text)) {
    ScanBlockListLine(line, fields);
    const BlockKind kind = KindOfLine(line);
    if (kind != BlockKind::None) {
      const std::string name = DataFileName(fields.dataFile);
      fs::path dataPath(fields.dataFile);
      if (dataPath.is_relative() && !fields.dataFile.empty()) dataPath = listFolder / dataPath;
      const bool font = kind == BlockKind::Font;
      const uint32_t glyphOffset = static_cast<uint32_t>(fields.glyphIndex) * kGlyphRecordSize;

      uint64_t fileSize = 0;
      const ReadStatus read =
          fields.dataFile.empty() ? ReadStatus::CannotOpen
          : font ? ReadData(dataPath, int64_t{fields.glyphIndex} * kGlyphRecordSize,
                            kGlyphRecordSize, data, fileSize)
                 : ReadData(dataPath, 0, -1, data, fileSize);
      if (read == ReadStatus::CannotOpen) {
        // A line whose data file is missing goes on with the next line at once,
        // without letting the window draw.
        add(messages::CannotOpenData(name), true);
        continue;
      }
      if (read == ReadStatus::PastEnd) {
        // Fewer than 32 bytes would make a glyph of another size; refuse it.
        add(messages::GlyphPastEnd(name), true);
        add(messages::FontChar(glyphOffset), true);
      } else if (read == ReadStatus::TooLarge) {
        add(messages::DataTooLarge(name, fileSize - kMaxBlockData), true);
      } else {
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
    if (observer.lineDone && !observer.lineDone()) {
      outcome.stopped = true;
      break;
    }
  }
  return outcome;
}

}  // namespace varnel::comp
