#pragma once

#include <string_view>

// The texts of Check Script.
namespace varnel::editor::messages {

namespace workflow {

// Check Script.
inline constexpr std::string_view kCheckCaption = "Script Check";
inline constexpr std::string_view kCheckAgain = "Check &Again";
inline constexpr std::string_view kCheckNoBlock =
    "Open a ROM file and a data file first: the check reads the selected block's script.";
// A printf format: one string comes first, then three unsigned numbers, in this order.
inline constexpr char kCheckSummary[] =
    "%s: %u of %u strings translated; %u do not fit or name an unknown code.";
// The number is padded on the right to five places, so texts line up for numbers up to 99999: 42
// is followed by three spaces.
inline constexpr char kCheckFinding[] = "String# %-5u %s";
inline constexpr std::string_view kCheckNothingFound =
    "Every string of the block is translated and fits.";
}  // namespace workflow

}  // namespace varnel::editor::messages
