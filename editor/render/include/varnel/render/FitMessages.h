#pragma once

#include <string_view>

// The fit check's findings, as Check Script lists them.
namespace varnel::editor::messages {

// The fit check's findings for one string (printf formats; lines count from 1).
inline constexpr char kFitNoSection[] = "no section \".STRING %u\"";
inline constexpr char kFitOtherSection[] =
    "no section \".STRING %u\": the search stops at \".STRING %u\"";
inline constexpr std::string_view kFitEmptySection = "empty section";
inline constexpr char kFitTooWide[] = "line %u is %u pixel%s too wide";
inline constexpr char kFitTooManyLines[] = "%u lines, the box shows %u";
inline constexpr char kFitEmptyLine[] =
    "line %u ends on the wrap point: the line break after it leaves an empty line";
inline constexpr char kFitUnknownCode[] = "unknown code \"%s\" in line %u";
inline constexpr char kFitUnknownCodes[] = "unknown code \"%s\" in line %u (%u in all)";
inline constexpr std::string_view kFitTruncated =
    "the section is longer than the editor's 128 KB and was cut";

}  // namespace varnel::editor::messages
