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

}  // namespace varnel::editor::messages
