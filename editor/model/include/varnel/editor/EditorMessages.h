/*
 * Gathers the wording of the editor's windows, dialogs, menus and reports as compile-time
 * constants, so that no text is spelled out where it is used. Texts that take values are printf
 * formats kept as plain C strings, because printf needs the closing null; their arguments must
 * match in number, order and type. The string_view texts are shown whole or joined to others: one
 * that ends in a colon and a blank expects a name, reason or number after it, and one that begins
 * with a blank or line break continues an earlier text. Several insertion texts are clauses that
 * complete another format.
 */
#pragma once

#include <string_view>

namespace varnel::editor {

// The editor's message texts, spelled as the program shows them. The windows
// show these; the model only hands them back.
namespace messages {

inline constexpr std::string_view kCannotOpenRom = "Fatal Error: Could not open file!";
inline constexpr std::string_view kNoMemoryForRom =
    "Fatal Error: Could not allocate needed memory!";
inline constexpr std::string_view kWrongRom =
    "Error: This is not the ROM used.\nPlease load the correct ROM.";
inline constexpr std::string_view kNoMemoryForFont =
    "Fatal Error: Could allocate needed memory for 'gFONT'!";
inline constexpr std::string_view kCannotSaveRom =
    "Fatal Error: Could not open ROM File for saving...";
inline constexpr std::string_view kRomSaved = "ROM File saved successfully!";
// Ours: a file far larger than any dump of the game, refused before it is read.
inline constexpr std::string_view kRomTooLarge =
    "Error: This file is too large to be the ROM used.\nPlease load the correct ROM.";
// Ours: the ROM file is write-protected, or another program is saving it.
inline constexpr std::string_view kRomReadOnly =
    "Error: The ROM File is read-only. It was not saved.";
// Kept apart from kRomReadOnly because this state passes: the same save can succeed a moment
// later, while a write-protected file stays refused until its protection is lifted.
inline constexpr std::string_view kRomInUse =
    "Error: Another program is saving the ROM File. It was not saved; please try again.";

inline constexpr std::string_view kCannotOpenDataFile = "Fatal Error: Could not open FONT file!";
inline constexpr std::string_view kNoMemoryForTable =
    "Error: Program outof memory. 'TABLE DATA Load'.";

// Inserting a block's translation into the image (printf formats; ranges are
// "041000-0410B2", both ends included). A problem of a string is shown after
// "string N, line L, column C: ".
inline constexpr const char* kInsertNoCode = "%s has no code in the table";
// [#1B1] names glyph 0x1B1, which is 433. Four hexadecimal digits reach FFFF, the largest value a
// 16-bit entry of GameString::codes can hold.
inline constexpr const char* kInsertBadRawCode =
    "\"%s\" is not a glyph number; write one as [#1B1] (one to four hexadecimal digits)";
inline constexpr const char* kInsertPreviewPlayer =
    "\"%s\" is the preview's player name, and the table has no entry for it";
// The preview accepts line breaks that the game's strings do not have, so a text that looks right
// in the preview can still be refused here.
inline constexpr const char* kInsertPreviewNewline =
    "\"%s\" is the preview's line break, and the table has no entry for it (a game string is "
    "one line; the game wraps by itself)";
inline constexpr const char* kInsertPreviewBytes =
    "\"%s\" writes bytes of the preview only; write glyph numbers as [#1B1]";
inline constexpr const char* kInsertTooManyLines =
    "the section has %u text lines; a game string is one line (the game wraps by itself)";
// The 32 is written into the text and does not follow kMaxGameStringCodes. It comes from the
// header byte, whose low five bits hold the count less one: 0x1F + 1 = 32.
inline constexpr const char* kInsertTooManyCodes = "%u codes; a game string holds at most 32";
// Concerns a string whose pointer could be read but whose bytes could not. Without a section a
// string normally keeps its bytes, and here there are no complete bytes to keep, so only a new
// text can settle it.
inline constexpr const char* kInsertStringOutside =
    "its bytes (pointer %04X, offset %06X) run past the end of the image; only a section can "
    "replace it";
inline constexpr const char* kInsertNoStrings = "the block has no strings";
inline constexpr const char* kInsertNoRom = "no ROM is loaded";
inline constexpr const char* kInsertNoBlock = "the block list has no block %u";
// Both addresses are included in the range. Each entry takes two bytes, so a table of 32 strings
// at 041000 is 64 bytes long and is shown as 041000-04103F.
inline constexpr const char* kInsertPointerTableOutside =
    "the pointer table %06X-%06X lies outside the image";
inline constexpr const char* kInsertBankOutside = "the text bank %02X lies outside the image";
// The second %s takes a whole clause about the spare area, such as kInsertNoSpare or a formatted
// kInsertSpareArea. The span 041000-0410B2 holds 0xB2 + 1 = 179 bytes, so strings that need 200
// with no spare area are 21 bytes over.
inline constexpr const char* kInsertDoesNotFit =
    "the strings need %u bytes; the span %s holds %u and %s: %u bytes over";
// A string has to lie in one piece, so enough bytes in total is not sufficient: gaps of 6 and 4
// bytes make 10, yet neither takes a string of 8.
inline constexpr const char* kInsertNoRoomLeft =
    "string %u (%u bytes) fits in none of the room left; the span %s and %s are too cut up";
// Address 0 means "none", which is also the default of BlockDescriptor::spareAddress, so a spare
// area can never be declared at offset 0.
inline constexpr const char* kInsertNoSpare = "no spare area is declared (its address is 0)";
// A string pointer has 16 bits and carries no bank; the bank comes from the block's textBank for
// every string. A string put in another bank could not be reached.
inline constexpr const char* kInsertSpareOtherBank =
    "the spare address %06X is not in the text bank %02X";
inline constexpr const char* kInsertSpareOutside = "the spare address %06X lies outside the image";
// Strings written there would overwrite the pointers that lead to them.
inline constexpr const char* kInsertSpareInPointerTable =
    "the spare address %06X lies inside the pointer table";
// Has no capital and no full stop because it is read as part of kInsertDoesNotFit. The %s is a
// range, the %u its size in bytes.
inline constexpr const char* kInsertSpareArea = "the spare area %s holds %u";
// The %s takes one of the short outcomes below, such as kInsertTranslated. Five codes, all below
// 0x100, make a string of kind 0 with 6 bytes, the header byte included; as kind 7, with 16-bit
// codes, the same count needs 11.
inline constexpr const char* kInsertStringEntry = "string %u: %s, %u codes, kind %u, %u bytes";
// Continues kInsertStringEntry on the same line, hence the leading blank.
inline constexpr const char* kInsertStringPlaced = " at %06X";
inline constexpr const char* kInsertStringRefused = "string %u: refused";
inline constexpr std::string_view kInsertNoSection = "no section, kept";
inline constexpr std::string_view kInsertNoText = "no text, kept";
inline constexpr std::string_view kInsertUnchanged = "unchanged, kept";
inline constexpr std::string_view kInsertTranslated = "translated";
// The values are the strings inserted, the strings of the block and those left as they were, for
// example 3 of 40 with 37 kept.
inline constexpr const char* kInsertSummary = "Inserted %u of %u strings (%u kept their bytes)";
// The two leading %s are the region's name and its range. The last number is the second less the
// first: 170 of 179 bytes used leaves 9.
inline constexpr const char* kInsertRegionUse = "%s %s: %u of %u bytes used, %u left";

inline constexpr std::string_view kMainCaption = "Script Editor: Varnel Quorath 2";

// Program start and the main window.
inline constexpr std::string_view kApplicationTitle = "\"Varnel Quorath 2\" Script Editor";
inline constexpr std::string_view kNoVideoPointer = "Fatal Error: Could not acquire Video Pointer.";
inline constexpr std::string_view kNoMemoryAtStart = "Fatal Error: Could not allocate memory!";
// Dialog filters alternate a shown label and its file masks, separated by "|".
inline constexpr std::string_view kOpenDialogFilter = "All Files ( *.* )|*.*";  // Open1 as designed
inline constexpr std::string_view kOpenRomTitle = "Open ROM File";
// The mask *.s*c covers both .smc and .sfc. Masks are separated by semicolons, and this list has
// blanks around them and a semicolon at its end, so code that splits it must trim the pieces and
// skip the empty last one.
inline constexpr std::string_view kOpenRomFilter = "SNES ROM | *.s*c; *.fig;";
inline constexpr std::string_view kDataFileTitle = "Open Text Block Data File";
inline constexpr std::string_view kDataFileFilter = "Font Format File | *.txt";

// Questions of block selection and of the close handler.
inline constexpr std::string_view kBlockTextQuestion =
    "Current data not saved. Do you wish to save it?";
inline constexpr std::string_view kBlockTextCaption = "File Modified...";
// Script text and ROM image are saved to different files, so closing has a separate question for
// each; an answer to one says nothing about the other.
inline constexpr std::string_view kCloseTextQuestion =
    "TEXT data not saved. Do you wish to save it?";
inline constexpr std::string_view kCloseTextCaption = "TEXT File Modified...";
inline constexpr std::string_view kCloseRomQuestion =
    "ROM data modified. Do you wish to save changes?";
inline constexpr std::string_view kCloseRomCaption = "ROM File Modified...";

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
// Followed by the character's code, line and column.
inline constexpr std::string_view kInsertCharacterNotHeld =
    "Nothing was inserted: a script text holds one byte per character, and this character has "
    "none: ";
// The insert window's last entry when the plan has errors, followed by their count.
inline constexpr std::string_view kInsertNothingWritten = "Nothing was inserted: ";

// Script text files: Save Text File ends its message with this, after the
// quoted file name.
inline constexpr std::string_view kTextSavedSuffix = "\" was saved successfully!";

// IPS patcher.
inline constexpr std::string_view kIpsCaption = " IPS Patcher...";
inline constexpr std::string_view kIpsSaveQuestion = "Rom has been modified. Save these changes?";
inline constexpr std::string_view kIpsDialogTitle = "Select PATCH file(s)...";
inline constexpr std::string_view kIpsDialogFilter = "IPS files (*.ips)|*.ips";
inline constexpr std::string_view kIpsCannotOpen =
    "File not found or is invalid. No patching performed.";
inline constexpr std::string_view kIpsNotPatch = "Not a valid \"PATCH\" file!";
inline constexpr std::string_view kIpsErrorCaption = "IPS Error";
inline constexpr std::string_view kIpsOutOfMemory =
    "Fatal Error: Could Not Allocate Memory for PATCHED File.\nPogram will be shutdown.";
// Patching changes the image in memory only, so the ROM file on disk stays as it was until it is
// saved.
inline constexpr std::string_view kIpsComplete =
    "Patching is complete! Remember to SAVE the changes!";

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
// Refers to the kana dump's text instead of repeating it, so rewording that one changes this
// message too.
inline constexpr std::string_view kMemoryDumpCannotCreate = kKanaDumpCannotCreate;

// Table file loader.
inline constexpr std::string_view kTableDialogTitle = "Open TABLE File";
inline constexpr std::string_view kTableDialogFilter = "Table File | *.tbl";
inline constexpr std::string_view kTableCannotOpen = "Could not load the table file...";
inline constexpr std::string_view kTableOutOfMemory =
    "Error Allocating Memory for the Table File...";

// The fit check's findings for one string (printf formats; lines count from 1).
inline constexpr char kFitNoSection[] = "no section \".STRING %u\"";
// The first number is the section looked for, the second the one at which the search gave up. This
// tells a section that is out of place or skipped from one that is simply absent.
inline constexpr char kFitOtherSection[] =
    "no section \".STRING %u\": the search stops at \".STRING %u\"";
inline constexpr std::string_view kFitEmptySection = "empty section";
// The %s after "pixel" is the plural ending: an empty string for 1 and "s" for other numbers.
inline constexpr char kFitTooWide[] = "line %u is %u pixel%s too wide";
// The second number is what the box can show: 96 rows at 16 rows a line make six lines.
inline constexpr char kFitTooManyLines[] = "%u lines, the box shows %u";
inline constexpr char kFitEmptyLine[] =
    "line %u ends on the wrap point: the line break after it leaves an empty line";
inline constexpr char kFitUnknownCode[] = "unknown code \"%s\" in line %u";
// Used in place of kFitUnknownCode when a total is given as well; one code and its line are named,
// and the last number counts them all.
inline constexpr char kFitUnknownCodes[] = "unknown code \"%s\" in line %u (%u in all)";
// The 128 KB is kTranslatedTextSize, 0x20000 or 131072 bytes, written out by hand, so a change of
// that constant needs a change here.
inline constexpr std::string_view kFitTruncated =
    "the section is longer than the editor's 128 KB and was cut";

// --- The editor's windows -------------------------------------------------

// Window captions and the status bar's first texts.
inline constexpr std::string_view kTextEditorCaption = "Text Editor";
inline constexpr std::string_view kHexDataCaption = "Hex Data";
inline constexpr std::string_view kKanaCaptionPrefix = "Kana Text: String #";
inline constexpr std::string_view kListDataCaption = "List Data";
inline constexpr std::string_view kInsertFormCaption = "InsertForm";
inline constexpr std::string_view kInsertPanelCaption = "Panel1";
// Zeros in the widths of real values: six hexadecimal digits for a ROM offset and four for a
// 16-bit string pointer.
inline constexpr std::string_view kFirstOffsetStatus = "Offset: 000000 | PTR: 0000";
inline constexpr std::string_view kFirstLineStatus = "Control Codes: Visible | VWF: Inactive";
inline constexpr std::string_view kLineStatusPrefix = "Line {Kana, Ascii}: ";

// Save Text File and block selection: the editor's own messages.
inline constexpr std::string_view kNoScriptFile =
    "There is no script text file to save to yet: select a block first. Nothing was saved.";
// Followed by the character's code, line and column.
inline constexpr std::string_view kCharacterNotSaved =
    "The text was not saved: a script text file holds one byte per character, and this "
    "character has none: ";
// Followed by the file's name and the reason.
inline constexpr std::string_view kScriptNotWritten =
    "The text was not saved; the file on disk is unchanged: ";
// The emptied editor no longer holds what the file holds. EditorState::scriptUnread records this,
// so that saving does not replace the unread file with an empty text.
inline constexpr std::string_view kScriptUnreadable =
    "The script text file could not be read; the text editor was emptied: ";

// The main menu, in menu order.
namespace menu {
// In menu texts "&" marks the next letter as the access key and is not shown itself. The letters
// within one menu should differ, which is why Save Rom File uses its "a" beside Save Text File
// with "S".
inline constexpr std::string_view File1 = "&File";
inline constexpr std::string_view OpenBinaryTextData1 = "&Open ROM File";
inline constexpr std::string_view LoadDataFile = "Load Text Block Data File";
inline constexpr std::string_view SaveTextFile1 = "&Save Text File";
inline constexpr std::string_view SaveRomFile1 = "S&ave Rom File";
inline constexpr std::string_view Exit1 = "E&xit";
inline constexpr std::string_view Edit1 = "&Edit";
inline constexpr std::string_view Insert1 = "&Insert Text File into ROM";
inline constexpr std::string_view InsertTranslation1 = "Insert Translation...";
inline constexpr std::string_view PATCHRomFile1 = "PATCH Rom File";
inline constexpr std::string_view LoadTableFile1 = "Load &Table File";
inline constexpr std::string_view InsertCOMPRESSIONintoROM1 = "Insert &COMPRESSION into ROM";
inline constexpr std::string_view View1 = "&View";
inline constexpr std::string_view DisplayTextEditor1 = "Display &Text Editor";
inline constexpr std::string_view DTT = "&Display Translated Text";
inline constexpr std::string_view ViewHexData1 = "Display He&x Data";
inline constexpr std::string_view DisplayKanaTextDump1 = "Display Kana Text Dump";
// The text speaks of showing offsets, whatever the constant's name suggests; go by the text when
// looking for the command.
inline constexpr std::string_view DecompresstoFiles1 = "Display Block Decompression Offsets";
inline constexpr std::string_view HideCodes = "&Hide Control Codes";
inline constexpr std::string_view UseVWFRoutine1 = "&Use VWF Routine";
inline constexpr std::string_view Program1 = "&Program";
inline constexpr std::string_view DumpMemory1 = "Du&mp DECOMPRESSED BINARY Data";
inline constexpr std::string_view DumpKanatoafile1 = "Dump Ka&na to a file";
inline constexpr std::string_view ViewKanaDump1 = "&View Kana Dump";
inline constexpr std::string_view TextboxColor1 = "Textbox Color...";
inline constexpr std::string_view Blue1 = "Blue";
inline constexpr std::string_view Green1 = "Green";
inline constexpr std::string_view Red1 = "Red";
inline constexpr std::string_view Gradient1 = "Gradient";
inline constexpr std::string_view Solid1 = "Solid";
inline constexpr std::string_view TEOnTop = "Text Editor Stay on top";
inline constexpr std::string_view Window1 = "&Window";
// Returns to the client size that EditorState keeps from the window's creation, in
// defaultClientWidth and defaultClientHeight.
inline constexpr std::string_view DefaultWindowSize1 = "Default Window Size";
inline constexpr std::string_view Zoominx21 = "Zoom in x 2";
}  // namespace menu

// --- The translator's workflow: our additions beside the described commands ---
namespace workflow {

// Menu items (placed so that no described item changes its place or neighbours).
inline constexpr std::string_view ExportPreview1 = "Export Preview...";
inline constexpr std::string_view CopyPreview1 = "Copy Preview";
inline constexpr std::string_view ReopenLastSession1 = "Reopen Last Session";
inline constexpr std::string_view RecentFiles1 = "Recent Files";
// Fills the recent files menu while the list is empty.
inline constexpr std::string_view NoRecentFiles = "(none)";
inline constexpr std::string_view ClearRecentFiles1 = "Clear Recent Files";
inline constexpr std::string_view CreateIPSPatch1 = "Create IPS Patch...";
inline constexpr std::string_view Tools1 = "&Tools";
inline constexpr std::string_view CheckScript1 = "Check Script...";

// Create IPS Patch (printf formats where they take values).
inline constexpr std::string_view kPatchOriginalTitle = "Create IPS Patch: the original ROM file";
// Adds a second entry to the ROM filter, since an original dump may have another extension; the
// mask "*" also admits names with no extension.
inline constexpr std::string_view kPatchOriginalFilter = "SNES ROM | *.s*c; *.fig;|All Files | *";
inline constexpr std::string_view kPatchSaveTitle = "Create IPS Patch: save the patch as";
inline constexpr std::string_view kPatchSaveFilter = "IPS files (*.ips)|*.ips";
// The patch describes the way from the original file to the image in memory, so changes not yet
// saved to the ROM file are part of it.
inline constexpr std::string_view kPatchNoRom =
    "Open a ROM file first: the patch is made from the image in memory.";
// Refused before writing, because the patch would destroy one of the files it is meant to relate.
inline constexpr std::string_view kPatchOverInput =
    "The patch would be written over the original or the ROM file itself; nothing was "
    "written: ";
inline constexpr std::string_view kPatchOriginalUnreadable =
    "No patch was made: the original ROM file could not be used: ";
inline constexpr std::string_view kPatchNotMade = "No patch was made: ";
inline constexpr std::string_view kPatchNotWritten =
    "The patch was not written; a file of that name is unchanged: ";
// Byte and record counts are %zu and need size_t arguments. The %s after "record" is the plural
// ending, empty for one record.
inline constexpr char kPatchWritten[] =
    "The IPS patch %s was written: %zu bytes, %zu record%s, from the original %s to the "
    "image in memory.";
// Begins with a line break because it is added to kPatchWritten. A copier header moves all ROM
// data by 512 bytes and IPS records name absolute file offsets, so the patch fits only a file
// without a header, like the original used.
inline constexpr std::string_view kPatchAddsHeader =
    "\nThe original has no copier header and the image in memory has one: the patch adds it.";
inline constexpr std::string_view kPatchRemovesHeader =
    "\nThe original has a copier header and the image in memory has none: the patch takes "
    "it away.";

// Export Preview.
inline constexpr std::string_view kExportTitle = "Export Preview";
// Both entries have the mask *.png, so the file name cannot tell the scale; only the position of
// the chosen entry can. Their order therefore has to agree with the code that reads the choice:
// first 1x, then 2x.
inline constexpr std::string_view kExportFilter =
    "PNG picture at 1x, 320 x 256 | *.png|PNG picture at 2x, 640 x 512 | *.png";
inline constexpr std::string_view kExportFileName = "preview.png";
inline constexpr char kExported[] = "The preview was saved as %s (%d x %d).";
inline constexpr char kExportFailed[] = "The preview was not saved: %s (%s).";

// Check Script.
inline constexpr std::string_view kCheckCaption = "Script Check";
inline constexpr std::string_view kCheckAgain = "Check &Again";
inline constexpr std::string_view kCheckNoBlock =
    "Open a ROM file and a data file first: the check reads the selected block's script.";
// The %s names the block; then come the translated strings, all strings of the block and the
// strings with findings.
inline constexpr char kCheckSummary[] =
    "%s: %u of %u strings translated; %u do not fit or name an unknown code.";
// %-5u pads the number on the right to five places, so the findings start in one column: 12 is
// followed by three padding blanks and the blank of the format.
inline constexpr char kCheckFinding[] = "String# %-5u %s";
inline constexpr std::string_view kCheckNothingFound =
    "Every string of the block is translated and fits.";

// Reopen Last Session and the recent files.
inline constexpr std::string_view kNoLastSession = "There is no last session to reopen.";
inline constexpr char kSessionRomGone[] =
    "The ROM file of the last session no longer exists:\n%s\nNothing was reopened.";
inline constexpr char kSessionRomChanged[] = "The ROM file has changed since the last session:\n%s";
// A missing data file does not end the reopening as a missing ROM does: the ROM can still be used,
// and the user picks another data file for it.
inline constexpr char kSessionDataGone[] =
    "The data file of the last session no longer exists:\n%s\nChoose a data file.";
inline constexpr char kSessionDataChanged[] =
    "The data file has changed since the last session:\n%s";
// The stored number may no longer exist after the data file was edited, so the selection falls
// back to the first block; kSessionStringGone does the same for a string.
inline constexpr char kSessionBlockGone[] =
    "Block %u of the last session is not in the data file any more; the first block is shown.";
inline constexpr char kSessionStringGone[] =
    "String %u of the last session is not in the block any more; its first string is shown.";
inline constexpr char kRecentGone[] =
    "This file no longer exists and was taken off the recent files:\n%s";
inline constexpr char kRecentDataGone[] =
    "The data file last used with this ROM no longer exists:\n%s\nChoose a data file.";

}  // namespace workflow

}  // namespace messages
}  // namespace varnel::editor
