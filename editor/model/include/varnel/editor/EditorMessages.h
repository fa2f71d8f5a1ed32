#pragma once

#include <string_view>

namespace varnel::editor {

// The editor's message texts, spelled as the program shows them. The windows
// show these; the model only hands them back.
namespace messages {

inline constexpr std::string_view kCannotOpenRom = "Fatal Error: Could not open file!";
inline constexpr std::string_view kNoMemoryForRom =
    "Fatal Error: Could not allocate needed memory!";
inline constexpr std::string_view kWrongRom =
    "Error: This is not the ROM used.\nPlease load the correct ROM.";
inline constexpr std::string_view kNoMemoryForFont =
    "Fatal Error: Could allocate needed memory for 'gFONT'!";
inline constexpr std::string_view kCannotSaveRom =
    "Fatal Error: Could not open ROM File for saving...";
inline constexpr std::string_view kRomSaved = "ROM File saved successfully!";

inline constexpr std::string_view kCannotOpenDataFile = "Fatal Error: Could not open FONT file!";
inline constexpr std::string_view kNoMemoryForTable =
    "Error: Program outof memory. 'TABLE DATA Load'.";

inline constexpr std::string_view kMainCaption = "Script Editor: Varnel Quorath 2";

}  // namespace messages
}  // namespace varnel::editor
