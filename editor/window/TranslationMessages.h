#pragma once

#include <string_view>

// Our translation tools: the source text, PO/CSV export and import, the search
// over strings.
namespace varnel::editor::messages::translation {

// The "Kana Text" window when the data file filled no character table.
inline constexpr std::string_view kNoCharacterTable =
    "The data file has no character table (.TABLE section): the source text cannot be shown.";

// File > Export Translation... / Import Translation... and the setting for new files.
inline constexpr std::string_view ExportTranslation1 = "Export &Translation...";
inline constexpr std::string_view ImportTranslation1 = "&Import Translation...";
inline constexpr std::string_view SourceComments1 = "Source Text in New Script Files";
inline constexpr std::string_view kExportTranslationTitle = "Export Translation";
inline constexpr std::string_view kImportTranslationTitle = "Import Translation";
inline constexpr std::string_view kExchangeFilter =
    "gettext PO file | *.po|CSV table (UTF-8) | *.csv";
inline constexpr std::string_view kExchangeNeedsRom =
    "Open a ROM file and a data file first: the translation is exchanged block by block.";
inline constexpr char kExportedTranslation[] =
    "%u strings (%u translated, from the saved script files) were exported to %s.";
inline constexpr std::string_view kExportTranslationFailed = "The translation was not exported: ";
inline constexpr std::string_view kImportUnsavedEdits =
    "The text editor has unsaved changes: save them first (File > Save Text File). Nothing was "
    "imported.";
inline constexpr std::string_view kImportFailed = "Nothing was imported: ";
// The Find in Strings window, Next Untranslated String, Go to String.
inline constexpr std::string_view FindInStrings1 = "&Find in Strings...";
inline constexpr std::string_view NextUntranslated1 = "&Next Untranslated String";
inline constexpr std::string_view GoToString1 = "&Go to String...";
inline constexpr std::string_view kFindCaption = "Find in Strings";
inline constexpr std::string_view kFindRegex = "Regular expression";
inline constexpr std::string_view kFindButton = "Find";
inline constexpr std::string_view kGoLabel = "Go to string:";
inline constexpr std::string_view kGoButton = "Go";
inline constexpr std::string_view kFindNoMatch = "No string matches.";
inline constexpr std::string_view kFindBadRegex = "Not a regular expression: ";
inline constexpr std::string_view kFindNeedsBlock =
    "Open a ROM file and a data file first: the search runs over the selected block.";
inline constexpr std::string_view kNoUntranslated = "Every string of the block is translated.";
inline constexpr std::string_view kImportRefused =
    "Nothing was imported; these entries cannot be taken:";

}  // namespace varnel::editor::messages::translation
