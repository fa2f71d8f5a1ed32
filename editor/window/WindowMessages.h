#pragma once

#include <string_view>

// The editor's window captions, the main window's dialogs and questions and
// the status bar's first texts.
namespace varnel::editor::messages {

// Program start and the main window.
inline constexpr std::string_view kApplicationTitle = "\"Varnel Quorath 2\" Script Editor";
inline constexpr std::string_view kNoVideoPointer = "Fatal Error: Could not acquire Video Pointer.";
inline constexpr std::string_view kNoMemoryAtStart = "Fatal Error: Could not allocate memory!";
inline constexpr std::string_view kOpenDialogFilter =
    "All Files ( *.* )|*.*";  // Open1 until a command sets its own
inline constexpr std::string_view kOpenRomTitle = "Open ROM File";
inline constexpr std::string_view kOpenRomFilter = "SNES ROM | *.s*c; *.fig;";
inline constexpr std::string_view kDataFileTitle = "Open Text Block Data File";
inline constexpr std::string_view kDataFileFilter = "Font Format File | *.txt";

// Questions of block selection and of the close handler.
inline constexpr std::string_view kBlockTextQuestion =
    "Current data not saved. Do you wish to save it?";
inline constexpr std::string_view kBlockTextCaption = "File Modified...";
inline constexpr std::string_view kCloseTextQuestion =
    "TEXT data not saved. Do you wish to save it?";
inline constexpr std::string_view kCloseTextCaption = "TEXT File Modified...";
// Ours: after the message of a text save that failed at close, on a line of its own.
inline constexpr std::string_view kCloseKeptOpen =
    "\nThe editor stays open with your changes: Exit again once the text is saved, or answer No "
    "to close without saving it.";
// Ours: after the note of a ROM save that failed at close, on a line of its own.
inline constexpr std::string_view kCloseRomKeptOpen =
    "\nThe editor stays open with your changes: Exit again once the ROM is saved, or answer No "
    "to close without saving it.";
inline constexpr std::string_view kCloseRomQuestion =
    "ROM data modified. Do you wish to save changes?";
inline constexpr std::string_view kCloseRomCaption = "ROM File Modified...";

// Window captions and the status bar's first texts.
inline constexpr std::string_view kTextEditorCaption = "Text Editor";
inline constexpr std::string_view kHexDataCaption = "Hex Data";
inline constexpr std::string_view kListDataCaption = "List Data";
inline constexpr std::string_view kInsertFormCaption = "InsertForm";
inline constexpr std::string_view kInsertPanelCaption = "Panel1";
inline constexpr std::string_view kFirstOffsetStatus = "Offset: 000000 | PTR: 0000";
inline constexpr std::string_view kFirstLineStatus = "Control Codes: Visible | VWF: Inactive";
// Ours: the tool tip of status panel 1 while it shows "Line {Kana, Ascii}: a, b".
inline constexpr std::string_view kLineStatusToolTip =
    "The first text line shown in each box: the game's box (Kana), then the translation's "
    "(Ascii), counted from 0.\nShift+Up and Shift+Down scroll the game's box, Ctrl+Up and "
    "Ctrl+Down the translation's box.";

}  // namespace varnel::editor::messages
