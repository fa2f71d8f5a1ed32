// Random table files: every line lands in a slot of its table or nowhere. The
// three tables lie side by side in the state, so a slot index past one table
// would land silently in the next: the bytes are therefore also read as a list
// of well-formed entries whose slots are known, and every slot is compared.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "varnel/editor/EditorState.h"
#include "varnel/editor/TableFile.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace {

// Short texts hold 0 or 1 byte, long texts 2 or more.
void CheckLengthRule(const EditorState& s) {
  for (size_t i = 0; i < 256; ++i) {
    if (s.TableFileShortTexts[i] && s.TableFileShortTexts[i]->size() > 1) std::abort();
    if (s.TableFileLongTexts[i] && s.TableFileLongTexts[i]->size() < 2) std::abort();
  }
}

// The input as entries: a byte whose low bit chooses a two- or four-digit code,
// the code bytes, a length byte and that many text bytes (line ends and 0 bytes
// replaced). The expected slots follow from the slot rule alone: a
// four-digit code fills the word slot of its low byte, a two-digit code the
// long slot (text of 2 bytes or more) or the short one, and a later entry for a
// slot replaces an earlier one.
struct Expected {
  std::array<std::optional<std::string>, 256> shortTexts, longTexts, wordTexts;
};

std::string EntriesText(const uint8_t* data, size_t size, Expected& expected) {
  std::string text;
  size_t p = 0;
  while (p + 4 <= size) {
    const bool word = data[p] & 1;
    const uint32_t code = word ? (uint32_t{data[p + 1]} << 8) | data[p + 2] : data[p + 1];
    const size_t length = std::min<size_t>(data[p + 3] % 64, size - p - 4);
    std::string entry(reinterpret_cast<const char*>(data + p + 4), length);
    p += 4 + length;
    for (char& c : entry) {
      if (c == '\n' || c == '\r' || c == '\0') c = '.';
    }
    char head[8];
    std::snprintf(head, sizeof head, word ? "%04X=" : "%02X=", static_cast<unsigned>(code));
    text += head + entry + (data[p - 1] & 1 ? "\r\n" : "\n");
    if (word) {
      expected.wordTexts[code & 0xFF] = entry;
    } else if (entry.size() >= 2) {
      expected.longTexts[code] = entry;
    } else {
      expected.shortTexts[code] = entry;
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto state = std::make_unique<EditorState>();
  LoadTableFileText(*state, std::span<const uint8_t>(data, size));
  CheckLengthRule(*state);

  Expected expected;
  const std::string text = EntriesText(data, size, expected);
  // Empty tables first: a file without an entry line is refused and leaves
  // the tables as they were, which is then empty, as expected.
  static auto fresh = std::make_unique<EditorState>();
  fresh->TableFileShortTexts = {};
  fresh->TableFileLongTexts = {};
  fresh->TableFileWordTexts = {};
  LoadTableFileText(
      *fresh, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  if (fresh->TableFileShortTexts != expected.shortTexts ||
      fresh->TableFileLongTexts != expected.longTexts ||
      fresh->TableFileWordTexts != expected.wordTexts) {
    std::abort();
  }
  return 0;
}
