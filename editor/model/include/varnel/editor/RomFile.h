#pragma once

#include <filesystem>
#include <string_view>

#include "varnel/common/FileLock.h"
#include "varnel/common/Outcome.h"
#include "varnel/editor/EditorState.h"

namespace varnel::editor {

enum class RomOpenStatus : uint8_t {
  Ok,
  CannotOpen,       // "Fatal Error: Could not open file!"
  OutOfMemory,      // "Fatal Error: Could not allocate needed memory!" (closes the main window)
  WrongTitle,       // "Error: This is not the ROM used.\nPlease load the correct ROM."
                    // (the note: the file, its size and what it holds for a title)
  FontOutOfMemory,  // "Fatal Error: Could allocate needed memory for 'gFONT'!" (closes it)
  TooLarge,         // larger than any dump of the game: not read
};

struct RomOpenResult : common::Outcome {
  RomOpenStatus status = RomOpenStatus::CannotOpen;
  bool ok() const { return status == RomOpenStatus::Ok; }
};

// The ROM open after its dialog: reads the file whole (copier header from bit 9 of
// its size), checks the title and builds gFONT. On success romPath, the image,
// gFONT and dumpsDir (the folder "Dumps" beside the file, created when missing)
// are replaced; romModified, the tables and the blocks stay. On any failure the
// image loaded before stays loaded, together with its romPath, so that a later
// save still writes it back to its own file.
RomOpenResult OpenRom(EditorState& state, const std::filesystem::path& path);

enum class RomSaveStatus : uint8_t {
  NothingToSave,  // no image (or no work area): nothing happens, no message
  Failed,         // "Fatal Error: Could not open ROM File for saving..." (the note: the
                  // file is read-only, or another program is saving it)
  Saved,          // "ROM File saved successfully!" while the main window is ready
};

struct RomSaveResult : common::Outcome {
  RomSaveStatus status = RomSaveStatus::NothingToSave;
};

// Writes the whole file back to romPath, copier header as loaded, by the rules of
// WriteFileAtomically (the file keeps what it is; the file's lock is held for
// the write); a failure leaves the old file whole and romModified as it was.
// `lock`: a lock on the file the caller holds (taken before it read the file);
// without one the save locks the file for its write.
RomSaveResult SaveRom(EditorState& state, const common::TargetLock* lock = nullptr);

// The close handler's release: the image, gFONT and the tables' texts; the
// main window is no longer ready.
void ReleaseEditorBuffers(EditorState& state);

}  // namespace varnel::editor
