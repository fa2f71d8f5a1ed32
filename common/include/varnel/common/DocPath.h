#pragma once

#include <filesystem>

namespace varnel::common {

// Where FORMATS.md, the description of the toolkit's files, lies for a program
// at `program`: in the install tree that program belongs to (its folder's
// ../share/doc/varnel2 for the configured layout), so the Debian package under
// /usr and an install with --prefix each name their own copy; where no copy is
// there (a build folder), where `cmake --install` puts it under the configured
// prefix.
std::filesystem::path FormatsDocPath(const std::filesystem::path& program);
// The same for the running program.
std::filesystem::path FormatsDocPath();

}  // namespace varnel::common
