#include "varnel/compressor/UtilityState.h"
#include "varnel/common/FileIo.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <system_error>

#include "varnel/common/BlockCodec.h"
#include "varnel/compressor/BlockListFile.h"
#include "varnel/compressor/Messages.h"

using namespace varnel::common;

namespace varnel::comp {

namespace fs = std::filesystem;

OpenRomOutcome OpenRomFile(UtilityState& state, const fs::path& path) {
  OpenRomOutcome outcome;
  RomReadResult read = ReadRomFile(path);
  switch (read.status) {
    case RomReadStatus::CannotOpen:
      // Setting romPath before the file is known to open would make a later save
      // write the image still loaded over the file that failed to open.
      // romPath stays with the image it belongs to instead.
      outcome.status = OpenRomStatus::CannotOpen;
      outcome.message = messages::kCannotOpenRom;
      return outcome;
    case RomReadStatus::OutOfMemory:
      state.romPath = path.string();
      state.ReleaseRom();
      outcome.status = OpenRomStatus::OutOfMemory;
      outcome.message = messages::kOutOfMemory;
      outcome.closeMainWindow = true;
      return outcome;
    case RomReadStatus::WrongTitle:
      // The new image replaced the old one before the check, so nothing is
      // loaded now; romPath keeps the rejected file, but Save needs an image.
      state.romPath = path.string();
      state.ReleaseRom();
      outcome.status = OpenRomStatus::WrongTitle;
      outcome.message = messages::kWrongRom;
      return outcome;
    case RomReadStatus::Ok:
      break;
  }
  state.romPath = path.string();
  state.ReleaseRom();
  try {
    state.workRam = std::make_unique<WorkRam>();
  } catch (const std::bad_alloc&) {
    outcome.status = OpenRomStatus::OutOfMemory;
    outcome.message = messages::kOutOfMemory;
    outcome.closeMainWindow = true;
    return outcome;
  }
  state.rom.file = std::move(read.file);
  state.rom.romHeaderSize = read.headerSize;
  state.rom.romPath = state.romPath;
  state.rom.romModified = false;
  outcome.status = OpenRomStatus::Opened;
  return outcome;
}

SaveRomOutcome SaveRomFile(const UtilityState& state) {
  SaveRomOutcome outcome;
  if (state.romPath.empty() || !state.RomLoaded()) return outcome;
  outcome.attempted = true;
  const WriteResult written = WriteFileAtomically(state.romPath, state.rom.file);
  if (!written.ok) {
    outcome.message = messages::kCannotOpenRom;
    outcome.detail = written.detail;
    return outcome;
  }
  outcome.saved = true;
  outcome.message = messages::RomSaved(fs::path(state.romPath).filename().string());
  return outcome;
}

bool DecompressOutcome::HasErrors() const {
  return !message.empty() ||
         std::any_of(entries.begin(), entries.end(), [](const ListEntry& e) { return e.error; });
}

std::string OutputFolderName(const UtilityState& state, uint32_t tableOffset) {
  char name[16];
  std::snprintf(name, sizeof name, "%08X", tableOffset + state.romHeaderSize());
  return name;
}

DecompressOutcome DecompressTableToFiles(const UtilityState& state, uint32_t tableOffset,
                                         const fs::path& outputRoot) {
  DecompressOutcome outcome;
  if (!state.RomLoaded()) return outcome;
  outcome.ran = true;
  outcome.folder = outputRoot / OutputFolderName(state, tableOffset);
  outcome.dataFile = outcome.folder / kFontDataFileName;
  outcome.listFile = outcome.folder / kBlockListFileName;

  std::error_code ec;
  fs::create_directories(outcome.folder, ec);  // may exist already
  if (!fs::is_directory(outcome.folder, ec)) {
    outcome.message = messages::kCannotCreateDirectory;
    return outcome;
  }

  // Both files are built in memory and each written in one piece (temporary
  // file and rename), so a failure leaves the files of the last run whole.
  const ImageView image = state.rom.view();
  WorkRam& work = *state.workRam;
  std::vector<uint8_t> data;
  std::string list;
  const std::string dataName = outcome.dataFile.filename().string();
  const std::string dataPath = outcome.dataFile.string();

  const TableStatus table = ForEachTableBlock(image, tableOffset, [&](uint32_t k, uint32_t block) {
    const DecodeResult decoded = DecodeBlock(image, block, work);
    ++outcome.blocks;
    if (decoded.ok()) ++outcome.blocksDone;
    // Record k lies at 32 x k whatever the block holds, so the list's glyph
    // indexes and the data file stay in step.
    std::vector<uint8_t> record(kGlyphRecordSize, 0);
    if (decoded.ok()) {
      std::copy_n(work.dataArea(), std::min<uint32_t>(decoded.length, kGlyphRecordSize),
                  record.begin());
      outcome.entries.push_back({messages::Decompressed(dataName), false});
      if (decoded.length != kGlyphRecordSize) {
        outcome.entries.push_back({messages::BlockNotOneGlyph(k, block, decoded.length), false});
      }
    } else {
      outcome.entries.push_back(
          {messages::BlockNotDecoded(k, block, DecodeStatusText(decoded.status)), true});
    }
    data.insert(data.end(), record.begin(), record.end());
    const uint32_t end = decoded.ok() ? decoded.endOffset : block;
    list += FormatFontLine(dataPath, block, end, decoded.type, k);
  });
  if (table != TableStatus::Ok) {
    outcome.entries.push_back({messages::TableOutsideImage(tableOffset), true});
  }

  // The list file first: when it cannot be made (a folder we may not write
  // to), nothing is written and the message list stays as it was.
  const auto* text = reinterpret_cast<const uint8_t*>(list.data());
  if (!WriteFileAtomically(outcome.listFile, std::span<const uint8_t>(text, list.size())).ok) {
    outcome.entries.clear();
    outcome.blocksDone = 0;
    outcome.message = messages::kCannotCreateDirectory;
    return outcome;
  }
  if (!WriteFileAtomically(outcome.dataFile, data).ok) {
    outcome.clearList = true;
    outcome.entries.clear();
    outcome.blocksDone = 0;
    outcome.message = messages::kCannotOpenOutput;
    return outcome;
  }
  outcome.clearList = true;
  return outcome;
}

}  // namespace varnel::comp
