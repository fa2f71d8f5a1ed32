/*
 * Loads a ROM, a font if asked and a data file into an EditorState, selects one block and reads
 * strings from it. SelectGameString chains the two halves, and LoadSelection has to succeed first,
 * since ReadSelectedString uses the block index without checking it again. The first step that
 * fails ends the call, so a false return can leave the state partly filled.
 */
#include "StringSelection.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "Command.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/Selection.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel::cli {

bool SelectGameString(EditorState& state, const std::string& romPath, const std::string& dataPath,
                      uint32_t blockIndex, uint32_t stringIndex, bool loadFont,
                      GameString& string) {
  return LoadSelection(state, romPath, dataPath, blockIndex, loadFont) &&
         ReadSelectedString(state, romPath, dataPath, blockIndex, stringIndex, string);
}

bool LoadSelection(EditorState& state, const std::string& romPath, const std::string& dataPath,
                   uint32_t blockIndex, bool loadFont) {
  if (!LoadRom(romPath, state.rom)) return false;
  if (loadFont) {
    FontLoadReport report;
    // Success is judged by the report's counts below and not by whether a buffer came back, so a
    // font read in part is kept.
    std::optional<std::vector<uint8_t>> font = LoadFontBuffer(state.rom, *state.workRam, &report);
    if (font) state.gFONT = std::move(*font);
    // A ROM cut inside its font draws empty glyphs: say so, and fail when no
    // glyph at all could be read (the picture would be an empty box).
    if (report.decoded == 0) {
      Fail(romPath + ": no glyph of the font could be read (" +
           (report.tableInImage ? std::to_string(report.glyphs) + " missing"
                                : std::string("the font table lies outside the image")) +
           "); nothing was drawn");
      return false;
    }
    // Some glyphs missing is only a warning, and loading goes on.
    if (report.missing() > 0) {
      std::cerr << "varnel2: " << romPath << ": warning: " << report.missing() << " of "
                << report.glyphs << " glyphs of the font could not be read; they are drawn empty\n";
    }
  }
  const DataFileLoad load = LoadTextBlockDataFile(state, dataPath);
  if (load.status != DataFileStatus::Ok) {
    Fail(dataPath + ": " + std::string(load.message));
    return false;
  }
  // With 3 blocks the last index is 2, and an empty list refuses every index. This must stay ahead
  // of SelectBlock and of the indexing in ReadSelectedString.
  if (blockIndex >= state.blocks.size()) {
    Fail(dataPath + ": the data file lists " + std::to_string(state.blocks.size()) +
         " block(s); there is no block " + std::to_string(blockIndex));
    return false;
  }
  // The editor's block selection, without its script file.
  SelectBlock(state, blockIndex, false);
  return true;
}

bool ReadSelectedString(const EditorState& state, const std::string& romPath,
                        const std::string& dataPath, uint32_t blockIndex, uint32_t stringIndex,
                        GameString& string) {
  // Has to be the block that LoadSelection selected: the descriptor comes from blockIndex, but the
  // count below belongs to the state's current block.
  const BlockDescriptor& block = state.blocks[blockIndex];
  // The string list shows the low 16 bits of the count.
  const uint32_t count = state.currentStringCount;
  if (stringIndex >= count) {
    Fail(dataPath + ": block " + std::to_string(blockIndex) + " has " + std::to_string(count) +
         " string(s); there is no string " + std::to_string(stringIndex));
    return false;
  }
  // The caller's string is overwritten even when the result is not valid, so go by the return
  // value.
  string = ReadGameString(state.rom.view(), block, stringIndex);
  if (string.valid) return true;
  char text[112];
  // Tells a pointer that cannot be read from a string that runs off the end. Pointers take two
  // bytes each, so string 5 of a table at 001000 has its pointer at 00100A.
  if (!string.pointerValid) {
    std::snprintf(text, sizeof text, "the pointer of string %u at %06X lies outside the image",
                  stringIndex, static_cast<unsigned>(block.pointerTable + 2 * stringIndex));
  } else {
    std::snprintf(text, sizeof text,
                  "string %u (pointer %04X) at %06X runs past the end of the image", stringIndex,
                  unsigned{string.pointer}, unsigned{string.offset});
  }
  Fail(romPath + ": " + text);
  return false;
}

}  // namespace varnel::cli
