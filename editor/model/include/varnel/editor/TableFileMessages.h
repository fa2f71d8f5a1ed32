#pragma once

#include <string_view>

// The texts of the table file loader.
namespace varnel::editor::messages {

// Table file loader.
inline constexpr std::string_view kTableDialogTitle = "Open TABLE File";
inline constexpr std::string_view kTableDialogFilter = "Table File | *.tbl";
inline constexpr std::string_view kTableCannotOpen = "Could not load the table file...";
inline constexpr std::string_view kTableOutOfMemory =
    "Error Allocating Memory for the Table File...";

// Ours: why a file is refused as a table file (the line after
// kTableCannotOpen in the editor, after the file's name in varnel2).
inline constexpr char kTableIsDataFile[] =
    "line %u holds the text block data file's directive \"%s\": this is a data file, not a "
    "table file; choose the table file (the one the data file names with .INSERTTABLE)";
inline constexpr std::string_view kTableNoEntry =
    "no line is a table entry (\"hh=text\" or \"hhhh=text\"): this is not a table file; "
    "choose a table file";
inline constexpr char kTableMostlyOther[] =
    "%u lines are no table entry (\"hh=text\" or \"hhhh=text\"), the first of them line %u, "
    "against %u that are: this is not a table file; choose a table file, or begin the other "
    "lines with # to make them comments";

}  // namespace varnel::editor::messages
