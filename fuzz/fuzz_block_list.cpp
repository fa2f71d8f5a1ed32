// The block list reader: line pieces, the six-field scan with carry-over and
// the kind of each line, on any bytes. A line we write must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "varnel/compressor/BlockListFile.h"

using namespace varnel::common;
using namespace varnel::comp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  BlockListFields fields;
  for (const std::string& line : SplitListLines(text)) {
    if (line.size() > kListLineLimit) std::abort();
    const int taken = ScanBlockListLine(line, fields);
    if (taken < 0 || taken > 6) std::abort();
    (void)KindOfLine(line);
    (void)DataFileName(fields.dataFile);
  }
  // A path made of the input's printable bytes without line ends.
  std::string path;
  for (char c : text.substr(0, 150)) {
    if (c > ' ' && c < 127) path.push_back(c);
    if (c == ' ' && !path.empty()) path.push_back(c);
  }
  while (!path.empty() && path.back() == ' ') path.pop_back();
  if (path.empty()) return 0;
  const std::string line = FormatFontLine(path, 0x130400, 0x13040A, 3, 7);
  BlockListFields back;
  if (ScanBlockListLine(SplitListLines(line).at(0), back) != 6) std::abort();
  if (back.dataFile != path) std::abort();
  return 0;
}
