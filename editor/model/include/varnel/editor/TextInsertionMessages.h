#pragma once

#include <string_view>

// The texts of the insertion commands and of Insert Translation.
namespace varnel::editor::messages {

// Inserting a block's translation into the image (printf formats; ranges are
// "041000-0410B2", both ends included). A problem of a string is shown after
// "string N, line L, column C: ".
inline constexpr const char* kInsertNoCode = "%s has no code in the table";
inline constexpr const char* kInsertBadRawCode =
    "\"%s\" is not a glyph number; write one as [#1B1] (one to four hexadecimal digits)";
inline constexpr const char* kInsertPreviewPlayer =
    "\"%s\" is the preview's player name, and the table has no entry for it";
inline constexpr const char* kInsertPreviewNewline =
    "\"%s\" is the preview's line break, and the table has no entry for it (a game string is "
    "one line; the game wraps by itself)";
inline constexpr const char* kInsertPreviewBytes =
    "\"%s\" writes bytes of the preview only; write glyph numbers as [#1B1]";
inline constexpr const char* kInsertTooManyLines =
    "the section has %u text lines; a game string is one line (the game wraps by itself)";
inline constexpr const char* kInsertTooManyCodes = "%u codes; a game string holds at most 32";
inline constexpr const char* kInsertStringOutside =
    "its bytes (pointer %04X, offset %06X) run past the end of the image; only a section can "
    "replace it";
inline constexpr const char* kInsertNoStrings = "the block has no strings";
inline constexpr const char* kInsertNoRom = "no ROM is loaded";
inline constexpr const char* kInsertNoBlock = "the block list has no block %u";
inline constexpr const char* kInsertPointerTableOutside =
    "the pointer table %06X-%06X lies outside the image";
inline constexpr const char* kInsertBankOutside = "the text bank %02X lies outside the image";
inline constexpr const char* kInsertDoesNotFit =
    "the strings need %u bytes; the span %s holds %u and %s: %u bytes over";
inline constexpr const char* kInsertNoRoomLeft =
    "string %u (%u bytes) fits in none of the room left; the span %s and %s are too cut up";
inline constexpr const char* kInsertNoSpare = "no spare area is declared (its address is 0)";
inline constexpr const char* kInsertSpareOtherBank =
    "the spare address %06X is not in the text bank %02X";
inline constexpr const char* kInsertSpareOutside = "the spare address %06X lies outside the image";
inline constexpr const char* kInsertSpareInPointerTable =
    "the spare address %06X lies inside the pointer table";
inline constexpr const char* kInsertSpareArea = "the spare area %s holds %u";
inline constexpr const char* kInsertOverlapsTable =
    "the %s %s would be written over block %u's pointer table at %06X-%06X";
inline constexpr const char* kInsertOverlapsStrings =
    "the %s %s would be written over block %u's strings at %06X-%06X (%u of them, the first "
    "string %u)";
inline constexpr const char* kInsertStringEntry = "string %u: %s, %u codes, kind %u, %u bytes";
inline constexpr const char* kInsertStringPlaced = " at %06X";
inline constexpr const char* kInsertStringRefused = "string %u: refused";
inline constexpr std::string_view kInsertNoSection = "no section, kept";
inline constexpr std::string_view kInsertNoText = "no text, kept";
inline constexpr std::string_view kInsertUnchanged = "unchanged, kept";
inline constexpr std::string_view kInsertTranslated = "translated";
inline constexpr const char* kInsertSummary = "Inserted %u of %u strings (%u kept their bytes)";
inline constexpr const char* kInsertRegionUse = "%s %s: %u of %u bytes used, %u left";

// Insertion commands.
inline constexpr std::string_view kMustLoadTable = "Error: Must load a table file first!";
inline constexpr std::string_view kInsertCaption = "Building Pointer Table...";

// Insert Translation...: the editor's own insertion of the selected block.
// The caption of the insert window, followed by the block's list entry.
inline constexpr std::string_view kInsertTranslationCaption = "Insert Translation: ";
inline constexpr std::string_view kInsertSelectBlock =
    "Error: No block is selected. Select the block to insert first; nothing was inserted.";

// Followed by the file's name.
inline constexpr std::string_view kInsertTableUnreadable =
    "Error: The table file could not be read, so nothing was inserted: ";
// A file that was read but is no table file; its reason follows on a line of its own.
inline constexpr std::string_view kInsertTableRefused =
    "Error: The file is not a table file, so nothing was inserted: ";

// Followed by the character's code, line and column.
inline constexpr std::string_view kInsertCharacterNotHeld =
    "Nothing was inserted: a script text holds one byte per character, and this character has "
    "none: ";

// The insert window's last entry when the plan has errors, followed by their count.
inline constexpr std::string_view kInsertNothingWritten = "Nothing was inserted: ";

}  // namespace varnel::editor::messages
