#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnel::editor {

// A well-formed UTF-8 sequence of two to four bytes in text read one byte per
// character: what an editor that saves UTF-8 writes for "é". Through the
// table such bytes would become as many separate codes.
struct Utf8Sequence {
  size_t at = 0;      // first byte
  size_t length = 0;  // 0: none found
  explicit operator bool() const { return length > 0; }
};

// The warning insertion and the checks give, with the bytes in hexadecimal.
inline constexpr const char* kUtf8SequenceFound =
    "bytes %s are one UTF-8 character: the script is read one byte per character, so they go "
    "in as separate codes; save the file as Latin-1 unless those codes are meant";

constexpr Utf8Sequence FindUtf8Sequence(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    const size_t n = b >= 0xC2 && b <= 0xDF   ? 2
                     : b >= 0xE0 && b <= 0xEF ? 3
                     : b >= 0xF0 && b <= 0xF4 ? 4
                                              : 0;
    if (n == 0 || i + n > text.size()) continue;
    bool ok = true;
    for (size_t k = 1; k < n; ++k) {
      ok = ok && (static_cast<uint8_t>(text[i + k]) & 0xC0) == 0x80;
    }
    // Overlong and surrogate forms are no UTF-8.
    const auto b1 = static_cast<uint8_t>(text[i + 1]);
    if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F) || (b == 0xF0 && b1 < 0x90) ||
        (b == 0xF4 && b1 > 0x8F)) {
      ok = false;
    }
    if (ok) return {i, n};
  }
  return {};
}

}  // namespace varnel::editor
