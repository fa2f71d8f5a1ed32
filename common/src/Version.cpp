/*
 * Returns the VARNEL_VERSION text as a view, without copying it.
 */
#include "varnel/common/Version.h"

namespace varnel::common {

std::string_view VersionText() {
  return VARNEL_VERSION;
}

}  // namespace varnel::common
