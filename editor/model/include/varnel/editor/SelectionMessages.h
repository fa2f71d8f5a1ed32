#pragma once

#include <string_view>

// The texts of block and string selection and of Save Text File.
namespace varnel::editor::messages {

// Script text files: Save Text File ends its message with this, after the
// quoted file name.
inline constexpr std::string_view kTextSavedSuffix = "\" was saved successfully!";

// Save Text File and block selection: the editor's own messages.
inline constexpr std::string_view kNoScriptFile =
    "There is no script text file to save to yet: select a block first. Nothing was saved.";

// Followed by the character's code, line and column.
inline constexpr std::string_view kCharacterNotSaved =
    "The text was not saved: a script text file holds one byte per character, and this "
    "character has none: ";
// The same for a UTF-8 file, whose sections hold characters up to U+00FF only.
inline constexpr std::string_view kCharacterNotSavedInSection =
    "The text was not saved: inside a section every character must be one of the game's "
    "text (U+0000-U+00FF), and this character is not: ";

// Followed by the file's name and the reason.
inline constexpr std::string_view kScriptNotWritten =
    "The text was not saved; the file on disk is unchanged: ";
// Then the way out, by the reason: the text is still in the text editor.
inline constexpr std::string_view kScriptNotWrittenReadOnly =
    " Make the file writable and save again, or save the text to another file with File > Save "
    "Text File As...";
inline constexpr std::string_view kScriptNotWrittenInUse =
    " Save again in a moment, or save the text to another file with File > Save Text File As...";
inline constexpr std::string_view kScriptNotWrittenOther =
    " Mend the cause and save again, or save the text to another file with File > Save Text File "
    "As...";
inline constexpr std::string_view kScriptUnreadable =
    "The script text file could not be read; the text editor was emptied: ";
inline constexpr std::string_view kScriptNotRegular =
    "The script text file is not a regular file (a pipe, a device or a folder), so it is "
    "neither read nor written; the text editor was emptied: ";
inline constexpr std::string_view kScriptNotRegularSave =
    "The text was not saved: the script text file is not a regular file (a pipe, a device or a "
    "folder): ";

// Followed by the file's name.
inline constexpr std::string_view kScriptUnreadSave =
    "The text was not saved: the script text file could not be read, so the text editor does "
    "not hold what it holds, and saving would write over it. Nothing was written; Save Text File "
    "As... writes the text to another file: ";

inline constexpr std::string_view kLineStatusPrefix = "Line {Kana, Ascii}: ";
inline constexpr std::string_view kKanaCaptionPrefix = "Kana Text: String #";

}  // namespace varnel::editor::messages
