#pragma once

#include <string_view>

// The texts of Create Patch that name its outcome.
namespace varnel::editor::messages {

namespace workflow {

// Create Patch (printf formats where they take values; its other texts are in PatchMessages.h).
inline constexpr std::string_view kPatchOriginalFilter = "SNES ROM | *.s*c; *.fig;|All Files | *";
inline constexpr std::string_view kPatchNoRom =
    "Open a ROM file first: the patch is made from the image in memory.";
inline constexpr std::string_view kPatchOverInput =
    "The patch would be written over the original or the ROM file itself; nothing was "
    "written: ";
inline constexpr std::string_view kPatchOriginalUnreadable =
    "No patch was made: the original ROM file could not be used: ";
inline constexpr std::string_view kPatchNotMade = "No patch was made: ";
inline constexpr std::string_view kPatchNotWritten =
    "The patch was not written; a file of that name is unchanged: ";
inline constexpr char kPatchWritten[] =
    "The IPS patch %s was written: %zu bytes, %zu record%s, from the original %s to the "
    "image in memory.";
inline constexpr std::string_view kPatchAddsHeader =
    "\nThe original has no copier header and the image in memory has one: the patch adds it.";
inline constexpr std::string_view kPatchRemovesHeader =
    "\nThe original has a copier header and the image in memory has none: the patch takes "
    "it away.";
}  // namespace workflow

}  // namespace varnel::editor::messages
