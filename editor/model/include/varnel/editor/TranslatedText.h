#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace varnel::editor {

// Bytes of the encoded translated text.
inline constexpr uint8_t kTextEnd = 0xFF;
inline constexpr uint8_t kTextNewline = 0xFE;
inline constexpr uint8_t kTextPlayer = 0xFD;

struct EncodeResult {
  size_t length = 0;       // bytes written, the closing 0xFF included
  bool truncated = false;  // the text did not fit; it was cut before the 0xFF
};

// EncodeTranslatedText: "[PLAYER]" and "[NEWLINE]" (any case) become 0xFD and
// 0xFE, "[$" groups write pairs of hexadecimal digits as bytes, every other
// character is written as it is; 0xFE between lines, 0xFF after the last (a
// section without lines is 0xFF alone), and a 0 after every byte. The first
// four bytes are cleared first. Encoding stops at the end of `out`, always
// leaving room for the closing 0xFF and the 0 after it. A line longer than 255
// characters goes on as the next line.
EncodeResult EncodeTranslatedText(std::span<const std::string_view> lines, std::span<uint8_t> out);
EncodeResult EncodeTranslatedText(std::span<const std::u16string_view> lines,
                                  std::span<uint8_t> out);

// The section whose ".STRING" line holds `position` (SectionTextLines), encoded
// without gathering its lines first: the keystroke path allocates nothing.
EncodeResult EncodeSection(std::string_view text, size_t position, std::span<uint8_t> out);
EncodeResult EncodeSection(std::u16string_view text, size_t position, std::span<uint8_t> out);

// The longest unknown code reported, its brackets included.
inline constexpr size_t kMaxUnknownCodeText = 34;

// Takes the encoded text byte by byte as the encoder writes it, without a buffer.
class EncodedTextReader {
 public:
  virtual ~EncodedTextReader() = default;
  // Every byte, the closing 0xFF included, cut where translatedText would cut them.
  virtual void Byte(uint8_t byte) = 0;
  // A bracketed name that is no code ("[PLAYR]": a letter, then letters, digits
  // or '_'), reported before the encoder writes it letter by letter.
  virtual void UnknownCode(std::string_view code) { (void)code; }
};

// EncodeSection into a reader instead of translatedText: the same bytes, and the
// same cut at the size of translatedText.
EncodeResult EncodeSection(std::string_view text, size_t position, EncodedTextReader& reader);
EncodeResult EncodeSection(std::u16string_view text, size_t position, EncodedTextReader& reader);

}  // namespace varnel::editor
