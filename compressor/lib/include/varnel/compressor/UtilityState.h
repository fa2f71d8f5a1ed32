#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "varnel/common/FileLock.h"
#include "varnel/common/Outcome.h"
#include "varnel/common/RomImage.h"
#include "varnel/common/WorkRam.h"

namespace varnel::comp {

// One entry of the utility's message list. `error` marks the entries that report
// a failure (and the "Font Char" line that goes with one), so that the
// command-line tool can tell a run with errors without parsing the texts.
struct ListEntry {
  std::string text;
  bool error = false;

  bool operator==(const ListEntry&) const = default;
};

// The compression utility's state record. main() owns the one
// instance of the program; tests make as many as they like.
struct UtilityState {
  // The file of the last confirmed Open ROM File; Save ROM File writes to it.
  std::string romPath;
  // The current folder at start: initial folder of the dialogs, parent of the
  // output folders.
  std::filesystem::path startDir;
  // The whole file, copier header included; romData() is the image after it.
  common::RomImage rom;
  // Allocated with each ROM image and released with it.
  std::unique_ptr<common::WorkRam> workRam;
  // Ours: the folder the last decompression of this session wrote (empty: none
  // yet). The recompress dialog and the glyph window start there.
  std::filesystem::path lastOutputFolder;

  bool RomLoaded() const { return rom.loaded() && workRam != nullptr; }
  uint32_t romFileSize() const { return rom.romFileSize(); }
  uint32_t romHeaderSize() const { return rom.romHeaderSize; }
  void ReleaseRom() {
    rom.release();
    rom.romHeaderSize = 0;
    workRam.reset();
  }
};

// --- Open ROM File ---------------------------------------------------------

enum class OpenRomStatus : uint8_t {
  Opened,
  CannotOpen,   // the file cannot be read; a ROM loaded before stays loaded
  OutOfMemory,  // fatal: the window closes
  WrongTitle,   // no ROM is loaded afterwards
  TooLarge,     // far larger than any dump: not read; a ROM loaded before stays loaded
};

struct OpenRomOutcome : common::Outcome {
  OpenRomStatus status = OpenRomStatus::CannotOpen;

  bool opened() const { return status == OpenRomStatus::Opened; }
  bool fatal() const { return status == OpenRomStatus::OutOfMemory; }
};

// Reads the ROM file at `path` into the state by the editor's rules (copier
// header from bit 9 of the size, title at 0xFFC0) with the utility's messages.
OpenRomOutcome OpenRomFile(UtilityState& state, const std::filesystem::path& path);

// --- Save ROM File ----------------------------------------------------------

struct SaveRomOutcome : common::Outcome {
  bool attempted = false;  // false: no ROM or no path, nothing happened
  bool saved = false;
};

// Writes the whole file (copier header included) back to romPath by the rules of
// WriteFileAtomically: the file keeps what it is, a failed save leaves the old
// file. `lock`: the caller's lock on the file, held since the ROM was read (the
// command-line tool's in-place run); without one the save locks for its write.
SaveRomOutcome SaveRomFile(const UtilityState& state, const common::TargetLock* lock = nullptr);

// --- Decompress Block -------------------------------------------------------

// Name of the font data file and of the block list in an output folder.
inline constexpr const char* kFontDataFileName = "VQ2_0000.dat";
inline constexpr const char* kBlockListFileName = "compfile.txt";
inline constexpr uint32_t kGlyphRecordSize = 32;

struct DecompressOutcome : common::Outcome {
  bool ran = false;        // false: no ROM loaded, nothing happened
  bool clearList = false;  // the message list is cleared before `entries` are added
  bool written = false;    // both files were written
  std::vector<ListEntry> entries;
  std::filesystem::path folder, dataFile, listFile;
  size_t blocks = 0;      // the table's entries that were visited
  size_t blocksDone = 0;  // blocks decoded and written (0 when the files were not written)

  bool HasErrors() const;
};

// Expands every block of the BlockTable at ROM offset `tableOffset` into the
// font data file of the folder "%08X" (the table's file offset, header
// included) under `outputRoot`, and writes the block list with one ".FONT" line
// per block. GlyphRecord k always lies at 32 x k of the data file: a block that
// cannot be decoded leaves its record zero and gets an error entry. When a block
// fails and the folder already holds either file, nothing is written (the
// entries are still listed) and the message says the files were kept.
DecompressOutcome DecompressTableToFiles(const UtilityState& state, uint32_t tableOffset,
                                         const std::filesystem::path& outputRoot);

// The same under state.startDir, as the menu command runs it.
inline DecompressOutcome DecompressTableToFiles(const UtilityState& state, uint32_t tableOffset) {
  return DecompressTableToFiles(state, tableOffset, state.startDir);
}

// The output folder's name for a table: its file offset as "%08X".
std::string OutputFolderName(const UtilityState& state, uint32_t tableOffset);

}  // namespace varnel::comp
