#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "varnel/common/RomImage.h"
#include "varnel/common/WorkRam.h"
#include "varnel/editor/CharTable.h"
#include "varnel/editor/PreviewOptions.h"
#include "varnel/editor/TableFileTexts.h"

namespace varnel::editor {

// One .BLOCK line of the text block data file, every value already mapped.
struct BlockDescriptor {
  uint32_t pointerTable = 0;
  uint32_t textBank = 0;
  uint32_t spareAddress = 0;
  uint32_t stringCount = 0;
};

// The nine values of the .FORMAT line.
struct FontFormat {
  uint16_t lineWidth = 0;
  uint8_t glyphRows = 0;
  uint8_t glyphColumns = 0;
  uint8_t formatValue4 = 0;
  uint8_t widthScale = 0;
  uint8_t formatValue6 = 0;
  uint8_t formatValue7 = 0;
  uint8_t formatValue8 = 0;
  uint8_t formatValue9 = 0;

  bool operator==(const FontFormat&) const = default;
};

inline constexpr size_t kMaxBlocks = 4096;
inline constexpr size_t kTranslatedTextSize = 0x20000;
// Rows of each preview box's text canvas; a box shows 96 of them (six lines of 16).
inline constexpr uint16_t kCanvasRows = 768;

// The editor's process-wide state. main() owns the one instance; the windows
// and the library functions get it by reference.
struct EditorState {
  // ROM image
  common::RomImage rom;
  // Ours, off unless the user sets it: Save Rom File recomputes the header
  // checksum before it writes (off, the image is written as it is).
  bool fixChecksumOnSave = false;

  // Folders and paths
  std::string startDir;
  std::string dumpsDir;
  std::string scriptPath;
  std::string tablePath;
  // The script file shown is UTF-8 (see ScriptEncoding), so it is saved so.
  bool scriptUtf8 = false;
  // The shown script could not be read: the editor does not hold what the
  // file holds, so Save Text File must not write over it.
  bool scriptUnread = false;
  // A setting of ours, off unless chosen: new script files carry each
  // string's source text as a comment above its section.
  bool skeletonSourceComments = false;
  // The glossary the data file names (".GLOSSARY"), resolved; empty: none.
  std::string glossaryPath;

  // Loaded text block data and selection
  bool dataFileLoaded = false;
  SingleByteTable singleByteTable;
  DoubleByteTable doubleByteTable;
  std::vector<BlockDescriptor> blocks;    // at most kMaxBlocks
  std::vector<std::string> blockEntries;  // the block list's entries, "Block %X"
  FontFormat fontFormat;
  PreviewOptions view;
  uint32_t currentBlock = 0;
  uint32_t currentPointerTable = 0;
  uint16_t currentStringCount = 0;
  uint32_t currentString = 0;
  uint16_t currentStringPointer = 0;
  // Starts as an empty text (the end byte first), so a redraw before the first
  // encoded section draws an empty box instead of laying out the whole buffer.
  std::vector<uint8_t> translatedText = [] {
    std::vector<uint8_t> text(kTranslatedTextSize, 0);
    text[0] = 0xFF;
    return text;
  }();

  // State of the last text search
  int32_t findStart = 0;
  int32_t findLength = 0;
  int32_t foundAt = -1;
  int32_t firstVisibleLine = 0;
  int32_t foundLine = -1;

  // Buffers
  std::unique_ptr<common::WorkRam> workRam = std::make_unique<common::WorkRam>();
  std::vector<uint8_t> gFONT;  // empty before the first ROM
  // The first canvas row each preview box shows (0: the game box, 1: the
  // translated box), a multiple of 16 in 0-672. The scroll keys move them and
  // string selection resets them; the renderer's buffers live with the picture.
  std::array<uint16_t, 2> scrollRows{};

  // Texts of the last table file loaded (LoadTableFile)
  TableFileTexts TableFileShortTexts;
  TableFileTexts TableFileLongTexts;
  TableFileTexts TableFileWordTexts;

  // The main window's client size when it was created (Default Window Size, Zoom).
  int defaultClientWidth = 0;
  int defaultClientHeight = 0;

  bool mainWindowReady = false;
};

}  // namespace varnel::editor
