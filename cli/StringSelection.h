#pragma once

#include <cstdint>
#include <string>

#include "varnel/editor/EditorState.h"
#include "varnel/editor/GameString.h"

namespace varnel::cli {

// What selecting a string in the editor needs: the ROM (and, when asked, its
// font) and the data file loaded into the state, a block and a string that the
// lists show, and a string that lies inside the image. Prints the reason on
// stderr and returns false when one of them is missing.
bool SelectGameString(editor::EditorState& state, const std::string& romPath,
                      const std::string& dataPath, uint32_t blockIndex, uint32_t stringIndex,
                      bool loadFont, editor::GameString& string);

// Its two halves, for a caller that reads many strings of one block: the ROM,
// font and data file with the block's check, then one string's checks.
bool LoadSelection(editor::EditorState& state, const std::string& romPath,
                   const std::string& dataPath, uint32_t blockIndex, bool loadFont);
// The paths name the files in the messages.
bool ReadSelectedString(const editor::EditorState& state, const std::string& romPath,
                        const std::string& dataPath, uint32_t blockIndex, uint32_t stringIndex,
                        editor::GameString& string);

}  // namespace varnel::cli
