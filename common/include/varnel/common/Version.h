#pragma once

#include <string_view>

namespace varnel::common {

// The toolkit's version, the same for all three programs (the project's version).
std::string_view VersionText();

}  // namespace varnel::common
