/*
 * Keeps the wording of the warnings about lost or clashing work as compile-time constants for
 * other code to format and show. Entries with printf conversions are char arrays, so they end in a
 * null as a format string must; those without any are string_views.
 */
#pragma once

#include <string_view>

// Keeping the translator's work: files changed on disk, the ROM held by another
// editor, a patch list that fails part way.
namespace varnel::editor::messages::safety {

// Takes the name as a string first, then the count as an unsigned int; swapping the two arguments
// is undefined behaviour in a printf-style call.
inline constexpr char kPatchesWithdrawn[] =
    "%s was not applied, so none of the %u patches was: the image is as it was "
    "before PATCH Rom File.";
inline constexpr char kChangedOnDiskQuestion[] =
    "%s changed on disk since it was opened. Overwrite it with the editor's version?";
inline constexpr std::string_view kChangedOnDiskCaption = "File Changed on Disk...";
inline constexpr char kReloaded[] = "%s changed on disk and was reloaded.";
inline constexpr char kRomChangedWhileModified[] =
    "%s changed on disk, and the editor holds unsaved changes of it.\n"
    "Save Rom File will ask before it writes over the other program's bytes.";
inline constexpr char kScriptChangedWhileModified[] =
    "%s changed on disk, and the editor holds unsaved changes of it.\n"
    "Save Text File will ask before it writes over the other program's text.";
inline constexpr std::string_view kSaveTextAsTitle = "Save Text File As";
inline constexpr std::string_view kSaveTextAsFilter = "Text files (*.txt)|*.txt|All Files | *.*";
inline constexpr char kRomHeldElsewhere[] =
    "%s is held by another editor with unsaved changes.\n"
    "Saving here, or there, writes over the other one's changes.";

}  // namespace varnel::editor::messages::safety
