#pragma once

#include <string_view>

// The texts of the kana dump and viewer and of the memory dump.
namespace varnel::editor::messages {

// Kana dump and viewer.
inline constexpr std::string_view kKanaDumpDialogTitle = "Dump Working RAM to file...";
inline constexpr std::string_view kKanaDumpCannotCreate =
    "Error: Could not open file for saving...";
inline constexpr std::string_view kKanaDumpDone = "Text Data dumped to the file!";
inline constexpr std::string_view kKanaViewCaption = "Current Kana Dump";
inline constexpr std::string_view kKanaMarkedLine = "Block is in english already.";
inline constexpr std::string_view kKanaNonTextLine = "NON-TEXT DATA";

// The kana viewer on a machine without a Japanese font.
inline constexpr std::string_view kNoJapaneseFont =
    "No installed font has Japanese characters, so the kana listing shows each of them as its "
    "Shift-JIS code in braces, {8342} for example. Install the package fonts-ipafont-gothic to "
    "see them.";

// Memory dump: the kana dump's dialog title and failure text; no message on success.
inline constexpr std::string_view kMemoryDumpDialogTitle = kKanaDumpDialogTitle;
inline constexpr std::string_view kMemoryDumpCannotCreate = kKanaDumpCannotCreate;

}  // namespace varnel::editor::messages
