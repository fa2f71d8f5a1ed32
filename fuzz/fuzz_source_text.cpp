// Random tables and game strings through the source text: every output is
// valid UTF-8, a string's text is its codes' texts in order, and a code with
// no text reads as its placeholder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "varnel/editor/CharTable.h"
#include "varnel/editor/GameString.h"
#include "varnel/editor/SourceText.h"

using namespace varnel::editor;

namespace {

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80             ? 1
               : (c & 0xE0) == 0xC0 ? 2
               : (c & 0xF0) == 0xE0 ? 3
               : (c & 0xF8) == 0xF0 ? 4
                                    : 0;
    if (n == 0 || (n == 2 && c < 0xC2) || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto single = std::make_unique<SingleByteTable>();
  auto doubles = std::make_unique<DoubleByteTable>();
  // The input: up to eight entries (code byte, length, text bytes), then a
  // game string's header and bytes.
  size_t at = 0;
  for (int e = 0; e < 8 && at + 2 <= size; ++e) {
    const uint8_t code = data[at];
    const size_t length = std::min<size_t>(data[at + 1] % 8, size - at - 2);
    CharTableEntry& entry = (e % 2 == 0) ? (*single)[code] : (*doubles)[0x8100 | code];
    entry.text.assign(reinterpret_cast<const char*>(data + at + 2), length);
    entry.textLength = static_cast<uint16_t>(length);
    entry.hasText = true;
    at += 2 + length;
  }
  const GameString s =
      ReadGameStringAt(varnel::common::ImageView(std::span<const uint8_t>(data + at, size - at)), 0,
                       (size & 1) != 0);
  SourceTextDecoder decoder(*single, *doubles);
  const std::string text = decoder.Decode(s);
  if (!ValidUtf8(text)) std::abort();
  std::string joined;
  for (uint8_t i = 0; i < s.count && s.valid; ++i) {
    const uint16_t code = s.codes[i];
    const std::string& part = decoder.CodeText(code);
    if (!ValidUtf8(part)) std::abort();
    const CharTableEntry& entry = code < 0x100 ? (*single)[code] : (*doubles)[code];
    if (entry.textLength == 0) {
      char placeholder[16];
      std::snprintf(placeholder, sizeof placeholder, code < 0x100 ? "[$%02X]" : "[$%04X]",
                    unsigned{code});
      if (part != placeholder) std::abort();
    }
    joined += part;
  }
  if (joined != text) std::abort();
  if (DecodeSourceText(s, *single, *doubles) != text) std::abort();
  return 0;
}
