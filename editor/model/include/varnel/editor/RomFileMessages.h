#pragma once

#include <string_view>

// The texts of opening and saving the ROM file, spelled as the editor shows
// them (the utility has its own).
namespace varnel::editor::messages {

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
// Ours: a file far larger than any dump of the game, refused before it is read.
inline constexpr std::string_view kRomTooLarge =
    "Error: This file is too large to be the ROM used.\nPlease load the correct ROM.";
// Ours, below the title message: which file was refused and why ("%s" the
// file's path, then WrongTitleReason).
inline constexpr char kWrongRomNote[] = "%s: %s.";
// Ours, below the message of a ROM that cannot be saved: the file is
// write-protected, or another program is saving it.
inline constexpr std::string_view kRomReadOnly =
    "The ROM File is read-only. It was not saved; nothing was replaced.";
inline constexpr std::string_view kRomInUse =
    "Another program is saving the ROM File. It was not saved; please try again.";

}  // namespace varnel::editor::messages
