#pragma once

#include <string_view>

// The texts of the IPS patcher.
namespace varnel::editor::messages {

// IPS patcher.
inline constexpr std::string_view kIpsCaption = " IPS Patcher...";
inline constexpr std::string_view kIpsSaveQuestion = "Rom has been modified. Save these changes?";
inline constexpr std::string_view kIpsDialogTitle = "Select PATCH file(s)...";
// The IPS filter first; BPS files beside it (ours).
inline constexpr std::string_view kIpsDialogFilter =
    "IPS files (*.ips)|*.ips|BPS files (*.bps)|*.bps";
inline constexpr std::string_view kIpsCannotOpen =
    "File not found or is invalid. No patching performed.";
inline constexpr std::string_view kIpsNotPatch = "Not a valid \"PATCH\" file!";
inline constexpr std::string_view kIpsErrorCaption = "IPS Error";
inline constexpr std::string_view kIpsOutOfMemory =
    "Fatal Error: Could Not Allocate Memory for PATCHED File.\nPogram will be shutdown.";
inline constexpr std::string_view kIpsComplete =
    "Patching is complete! Remember to SAVE the changes!";

}  // namespace varnel::editor::messages
