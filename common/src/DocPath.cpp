/*
 * Finds FORMATS.md relative to the running program's folder, or else in the directory compiled in.
 */
#include "varnel/common/DocPath.h"

#include <system_error>

namespace varnel::common {

namespace fs = std::filesystem;

fs::path FormatsDocPath(const fs::path& program) {
  if (!program.empty()) {
    const fs::path beside =
        (program.parent_path() / VARNEL_DOC_FROM_BIN / "FORMATS.md").lexically_normal();
    // With an error code a failed lookup does not throw; it counts as not found.
    std::error_code error;
    if (fs::is_regular_file(beside, error)) return beside;
  }
  return fs::path(VARNEL_DOC_DIR) / "FORMATS.md";
}

fs::path FormatsDocPath() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  // An unreadable link becomes an empty path, which goes straight to the compiled-in directory.
  return FormatsDocPath(error ? fs::path() : self);
}

}  // namespace varnel::common
