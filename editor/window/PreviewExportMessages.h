/*
 * Holds the export's dialog texts and its printf formats, whose placeholders must match the
 * arguments passed in order and type.
 */
#pragma once

#include <string_view>

// The texts of Export Preview.
namespace varnel::editor::messages {

namespace workflow {

// Export Preview.
inline constexpr std::string_view kExportTitle = "Export Preview";
// Keep the order: the export takes the second entry as 2x.
inline constexpr std::string_view kExportFilter =
    "PNG picture at 1x, 320 x 256 | *.png|PNG picture at 2x, 640 x 512 | *.png";
inline constexpr std::string_view kExportFileName = "preview.png";
inline constexpr char kExported[] = "The preview was saved as %s (%d x %d).";
inline constexpr char kExportFailed[] = "The preview was not saved: %s (%s).";
}  // namespace workflow

}  // namespace varnel::editor::messages
