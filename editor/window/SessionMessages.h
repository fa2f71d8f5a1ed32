/*
 * Holds the fixed wordings for reopening the last session and for recent files that cannot be
 * opened as they were. The text without a value is a string_view; those that name a path or a
 * number are null-terminated char arrays, since printf-style formatting needs a C string. Each of
 * these formats has exactly one conversion, so an edit has to keep its type and number in step
 * with the argument passed.
 */
#pragma once

#include <string_view>

// The texts of Reopen Last Session and the recent files.
namespace varnel::editor::messages {

namespace workflow {

// Reopen Last Session and the recent files.
inline constexpr std::string_view kNoLastSession = "There is no last session to reopen.";
// The %s takes a char pointer, never a QString or std::string object.
inline constexpr char kSessionRomGone[] =
    "The ROM file of the last session no longer exists:\n%s\nNothing was reopened.";
inline constexpr char kSessionRomChanged[] = "The ROM file has changed since the last session:\n%s";
inline constexpr char kSessionDataGone[] =
    "The data file of the last session no longer exists:\n%s\nChoose a data file.";
inline constexpr char kSessionDataChanged[] =
    "The data file has changed since the last session:\n%s";
// The %u takes an unsigned int: an index of -1 would print as 4294967295.
inline constexpr char kSessionBlockGone[] =
    "Block %u of the last session is not in the data file any more; the first block is shown.";
inline constexpr char kSessionStringGone[] =
    "String %u of the last session is not in the block any more; its first string is shown.";
inline constexpr char kRecentGone[] =
    "This file no longer exists and was taken off the recent files:\n%s";
inline constexpr char kRecentDataGone[] =
    "The data file last used with this ROM no longer exists:\n%s\nChoose a data file.";
inline constexpr char kSessionRelative[] =
    "The last session was written by an older version, which kept this path as it was typed, "
    "relative to a folder it did not write down:\n%s\nIt cannot be reopened; open the ROM and "
    "its data file again.";
// This text says the entry was removed, so it holds only where the caller removes it.
inline constexpr char kRecentRelative[] =
    "This entry was written by an older version, which kept the path as it was typed, relative to "
    "a folder it did not write down:\n%s\nIt cannot be reopened and was taken off the recent "
    "files.";
}  // namespace workflow

}  // namespace varnel::editor::messages
