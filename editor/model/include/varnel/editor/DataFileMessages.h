/*
 * Supplies the texts for loading the text block data file: fixed failure messages, the main
 * caption, and printf formats for warnings about single lines. A format fixes the number, order
 * and type of its arguments, so a reworded one must keep them or its callers must change too. The
 * last two texts are hints to be placed inside some of the formats.
 */
#pragma once

#include <string_view>

// The texts of loading the data file; its name follows the main window's
// caption.
namespace varnel::editor::messages {

inline constexpr std::string_view kCannotOpenDataFile = "Fatal Error: Could not open FONT file!";
inline constexpr std::string_view kNoMemoryForTable =
    "Error: Program outof memory. 'TABLE DATA Load'.";

inline constexpr std::string_view kMainCaption = "Script Editor: Varnel Quorath 2";

// Our warnings on a data file's lines (DataFileWarning); the editor shows them
// after the load, the command-line tool with the line number in front.
inline constexpr char kLintMisspelt[] =
    "\"%s\" is no directive, so the line is ignored; write %s if it is meant as one";
inline constexpr char kLintIndented[] =
    "%s is a directive only at the start of the line, so the line is ignored; remove the "
    "blanks before it";
inline constexpr char kLintEndMarker[] =
    "\"%s\" does not end the %s section begun on line %u: only %s, in capitals, ends it, and "
    "until then every line is read as part of the section";
inline constexpr char kLintInSection[] =
    "%s inside the %s section begun on line %u is ignored; end the section with %s before it";
inline constexpr char kLintRangeLine[] =
    "\"%s\" is no range line, so the line is ignored; write .NULL first - last for "
    "single-byte codes or .NULL16 first - last for double-byte ones";
inline constexpr char kLintNoNumber[] =
    "%s \"%s\" holds no number and is read as 0; write $ and hexadecimal digits, or decimal "
    "digits";
// The last %s follows "dropped" without a blank, so a hint brings its own, as kLintLetterO does,
// and no hint means an empty string. $1O0 with the letter O is read as $1 and loses "O0".
inline constexpr char kLintDroppedHex[] =
    "%s \"%s\" is read as $%X: \"%s\" after it is dropped%s; write $ and the digits 0-9, "
    "A-F for a hexadecimal number";
// For 01F0 the number read is decimal 1 and "F0" is dropped, the case kLintLeadingZero explains.
inline constexpr char kLintDroppedDecimal[] =
    "%s \"%s\" is read as decimal %u: \"%s\" after it is dropped%s; write $ and the digits "
    "0-9, A-F for a hexadecimal number";
// The first character is the apostrophe, so 'AB gives the code of A and drops "B".
inline constexpr char kLintDroppedCharacter[] =
    "%s \"%s\" is read as the code of its second character: \"%s\" after it is dropped; write "
    "one character after the apostrophe";
inline constexpr char kLintEntryCode[] =
    "code \"%s\" is read as %X: \"%s\" after it is dropped%s; write the code with the "
    "hexadecimal digits 0-9, A-F only";
inline constexpr char kLintNoEntryCode[] =
    "code \"%s\" holds no hexadecimal number and is read as 0; write the code with the "
    "hexadecimal digits 0-9, A-F only";
// A line that stops at value 4 sets three values and leaves the other six of FontFormat as they
// were.
inline constexpr char kLintDroppedFormat[] =
    ".FORMAT reads nine decimal numbers and stops at \"%s\": value %d and those after it keep "
    "what they had; write nine decimal numbers";
inline constexpr std::string_view kLintLetterO = " (the letter O where a zero is meant?)";
inline constexpr std::string_view kLintLeadingZero =
    " (a number that begins with 0 is decimal unless 0x follows)";

}  // namespace varnel::editor::messages
