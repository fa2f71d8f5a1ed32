#pragma once

#include <string_view>

// The texts of loading the data file; its name follows the main window's
// caption.
namespace varnel::editor::messages {

inline constexpr std::string_view kCannotOpenDataFile = "Fatal Error: Could not open FONT file!";
inline constexpr std::string_view kNoMemoryForTable =
    "Error: Program outof memory. 'TABLE DATA Load'.";

inline constexpr std::string_view kMainCaption = "Script Editor: Varnel Quorath 2";

}  // namespace varnel::editor::messages
