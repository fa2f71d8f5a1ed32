/*
 * Opens a ROM into the editor state, saves it back and releases the editor's buffers. Opening
 * prepares the new image and its font aside and moves them into the state only when both are
 * there, so a failed open leaves the old ROM in place. Saving writes to the path that opening
 * recorded and clears the modified flag once the write has succeeded.
 */
#include "varnel/editor/RomFile.h"
#include "varnel/common/FileIo.h"
#include "varnel/common/HeaderChecksum.h"

#include <new>
#include <system_error>

#include "varnel/common/BlockCodec.h"
#include "varnel/common/Printf.h"
#include "varnel/common/RomImage.h"
#include "varnel/editor/RomFileMessages.h"

using namespace varnel::common;

namespace varnel::editor {

// The caller must have set state.workRam, which is dereferenced here to load the font.
RomOpenResult OpenRom(EditorState& state, const std::filesystem::path& path) {
  RomOpenResult result;
  RomReadResult read = ReadRomFile(path);
  switch (read.status) {
    case RomReadStatus::Ok:
      break;
    case RomReadStatus::CannotOpen:
      result.status = RomOpenStatus::CannotOpen;
      result.message = messages::kCannotOpenRom;
      return result;
    case RomReadStatus::OutOfMemory:
      result.status = RomOpenStatus::OutOfMemory;
      result.message = messages::kNoMemoryForRom;
      result.closeMainWindow = true;
      return result;
    case RomReadStatus::WrongTitle:
      result.status = RomOpenStatus::WrongTitle;
      result.message = messages::kWrongRom;
      result.note = Printf(messages::kWrongRomNote, path.c_str(), WrongTitleReason(read).c_str());
      return result;
    case RomReadStatus::TooLarge:
      result.status = RomOpenStatus::TooLarge;
      result.message = messages::kRomTooLarge;
      return result;
  }

  // Build the font from the new image before anything of the old one is given up.
  RomImage candidate;
  candidate.file = std::move(read.file);
  candidate.romHeaderSize = read.headerSize;
  std::optional<std::vector<uint8_t>> font;
  try {
    font = LoadFontBuffer(candidate, *state.workRam);
  } catch (const std::bad_alloc&) {
    // An exception and an empty result from the loader are treated alike: both end in the font
    // message below.
    font.reset();
  }
  if (!font) {
    result.status = RomOpenStatus::FontOutOfMemory;
    result.message = messages::kNoMemoryForFont;
    result.closeMainWindow = true;
    return result;
  }

  // The move replaces the whole image, flag included, so the old value is kept here and carried
  // over.
  const bool modified = state.rom.romModified;
  state.rom = std::move(candidate);
  state.rom.romPath = path.string();
  state.rom.romModified = modified;
  state.gFONT = std::move(*font);

  // A bare file name has no parent path, so the current directory takes its place and the folder
  // becomes ./Dumps.
  const std::filesystem::path dumps =
      (path.has_parent_path() ? path.parent_path() : std::filesystem::path(".")) / "Dumps";
  std::error_code ec;
  // A failure here does not fail the open; dumpsDir is set either way.
  std::filesystem::create_directories(dumps, ec);  // it may exist already
  state.dumpsDir = dumps.string();

  result.status = RomOpenStatus::Ok;
  return result;
}

RomSaveResult SaveRom(EditorState& state, const TargetLock* lock) {
  RomSaveResult result;
  if (!state.rom.loaded() || !state.workRam) return result;
  // Has to run before the write, or the file would keep the old checksum. It works on the image in
  // the state, not on a copy made for saving.
  if (state.fixChecksumOnSave) FixHeaderChecksum(state.rom.image());
  WriteOptions options;
  options.lock = lock;
  const WriteResult write = WriteFileAtomically(state.rom.romPath, state.rom.file, options);
  if (!write.ok) {
    result.status = RomSaveStatus::Failed;
    // Every failed save says so in the one text for it; a write-protected
    // file and another program's save add their reason below.
    result.message = messages::kCannotSaveRom;
    if (write.status == WriteStatus::ReadOnly) result.note = messages::kRomReadOnly;
    if (write.status == WriteStatus::InUse) result.note = messages::kRomInUse;
    result.detail = write.detail;
    return result;
  }
  result.status = RomSaveStatus::Saved;
  result.warning = write.warning;
  if (state.mainWindowReady) result.message = messages::kRomSaved;
  state.rom.romModified = false;
  return result;
}

void ReleaseEditorBuffers(EditorState& state) {
  state.rom.release();
  // Clearing alone may keep the memory allocated; shrink_to_fit asks for it back, here and for the
  // table's texts.
  state.gFONT.clear();
  state.gFONT.shrink_to_fit();
  for (CharTableEntry& e : state.doubleByteTable.entries) {
    e.text.clear();
    e.text.shrink_to_fit();
    e.hasText = false;
  }
  state.mainWindowReady = false;
}

}  // namespace varnel::editor
