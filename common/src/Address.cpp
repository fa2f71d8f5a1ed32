/*
 * Measures an open file by seeking to its end and back, giving -1 for a length that int32_t cannot
 * hold.
 */
#include "varnel/common/Address.h"

namespace varnel::common {

int32_t FileLength(std::FILE* file) {
  if (file == nullptr) return -1;
  const long here = std::ftell(file);
  if (here < 0) return -1;
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  if (end < 0 || end > INT32_MAX) return -1;
  return static_cast<int32_t>(end);
}

}  // namespace varnel::common
