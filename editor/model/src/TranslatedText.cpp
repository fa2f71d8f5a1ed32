/*
 * Turns lines of translated text into a one-byte encoding that ends in kTextEnd. A single Writer
 * handles both narrow and UTF-16 input: it scans each line for bracket codes and passes the
 * resulting bytes to an output class. That output either fills a caller's buffer or hands each
 * byte to a reader. The output applies the size limit, so encoding runs on past it and only the
 * truncated flag records the loss. Finish comes once, after the last line, because it adds the end
 * byte.
 */
#include "varnel/editor/TranslatedText.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "BracketCodes.h"
#include "TextLines.h"
#include "varnel/common/TextRules.h"
#include "varnel/editor/TextSearch.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

template <typename Char>
unsigned long Code(Char c) {
  // Going through the unsigned type prevents sign extension: a signed char holding 0xE9 becomes
  // 233, not a huge value that Line would turn into '?'.
  return static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <typename Char>
int HexDigit(Char c) {
  return common::HexDigitValue(c);
}

// The encoder's output into a buffer (translatedText): content stops two bytes
// before the end, so the closing 0xFF and its 0 always fit.
class BufferOutput {
 public:
  explicit BufferOutput(std::span<uint8_t> out) : out_(out) {
    std::fill_n(out_.begin(), std::min<size_t>(4, out_.size()), uint8_t{0});
  }

  void Put(uint8_t byte) {
    // The size test comes first because size() - 3 is unsigned and would wrap for a tiny buffer.
    // With 8 bytes, positions 0 to 5 take content, 6 the end byte and 7 the 0.
    if (out_.size() < 3 || pos_ > out_.size() - 3) {
      truncated_ = true;
      return;
    }
    out_[pos_++] = byte;
    out_[pos_] = 0;
  }

  template <typename Char>
  void UnknownCode(std::basic_string_view<Char>) {}

  EncodeResult Finish() {
    EncodeResult result;
    // A two-byte buffer holds no content but still gets its end byte and 0; a smaller one stays
    // without an end byte and reports length 0.
    if (out_.size() >= 2) {
      out_[pos_++] = kTextEnd;
      out_[pos_] = 0;
    } else {
      truncated_ = true;
    }
    // The length counts the end byte but not the 0 after it.
    result.length = pos_;
    result.truncated = truncated_;
    return result;
  }

 private:
  std::span<uint8_t> out_;
  size_t pos_ = 0;
  bool truncated_ = false;
};

// The same bytes handed to a reader as they come, cut where translatedText
// would cut them.
class ReaderOutput {
 public:
  explicit ReaderOutput(EncodedTextReader& reader) : reader_(reader) {}

  void Put(uint8_t byte) {
    if (pos_ > kTranslatedTextSize - 3) {
      truncated_ = true;
      return;
    }
    ++pos_;
    reader_.Byte(byte);
  }

  template <typename Char>
  void UnknownCode(std::basic_string_view<Char> code) {
    std::array<char, kMaxUnknownCodeText> text{};
    for (size_t i = 0; i < code.size(); ++i) text[i] = static_cast<char>(Code(code[i]));
    // The view points into the local array, so a reader that keeps the text must copy it.
    reader_.UnknownCode(std::string_view(text.data(), code.size()));
  }

  EncodeResult Finish() {
    reader_.Byte(kTextEnd);
    return {pos_ + 1, truncated_};
  }

 private:
  EncodedTextReader& reader_;
  size_t pos_ = 0;
  bool truncated_ = false;
};

template <typename Output>
class Writer {
 public:
  explicit Writer(Output& out) : out_(out) {}

  template <typename Char>
  void Line(std::basic_string_view<Char> line) {
    // The newline goes before every line but the first, so none trails the text, and an empty line
    // still adds its newline.
    if (lines_++ > 0) out_.Put(kTextNewline);
    size_t i = 0;
    while (i < line.size()) {
      const detail::BracketCode code = detail::ScanBracketCode(line.substr(i));
      switch (code.kind) {
        case detail::BracketKind::Player:
          out_.Put(kTextPlayer);
          i += code.length;
          continue;
        case detail::BracketKind::Newline:
          out_.Put(kTextNewline);
          i += code.length;
          continue;
        case detail::BracketKind::HexGroup: {
          // Each pair of the group is a byte; a pair cut short by the line's end,
          // or by a character that is no hexadecimal digit, ends at it.
          const size_t end = i + code.length - (code.closed ? 1 : 0);
          // For "[#414]" at i = 0, end is 5: the pair "41" gives 0x41 and the lone "4" gives 0x04.
          // A pair that starts with a non-digit still writes a byte, 0.
          for (size_t at = i + 2; at < end; at += 2) {
            const size_t pairEnd = std::min(at + 2, end);
            unsigned value = 0;
            for (size_t j = at; j < pairEnd && HexDigit(line[j]) >= 0; ++j) {
              value = value * 16 + static_cast<unsigned>(HexDigit(line[j]));
            }
            out_.Put(static_cast<uint8_t>(value));
          }
          i += code.length;
          continue;
        }
        case detail::BracketKind::Name:
          out_.UnknownCode(line.substr(i, code.length));
          // This leaves only the switch, so the opening character is written below and scanning
          // resumes one character later.
          break;  // written letter by letter
        case detail::BracketKind::RawGlyph:
        case detail::BracketKind::None:
          break;
      }
      // A character the one-byte text cannot hold has no byte; it shows as '?'.
      const unsigned long c = Code(line[i]);
      out_.Put(c > 0xFF ? uint8_t{'?'} : static_cast<uint8_t>(c));
      ++i;
    }
  }

  EncodeResult Finish() { return out_.Finish(); }

 private:
  Output& out_;
  size_t lines_ = 0;
};

template <typename Char>
EncodeResult EncodeLinesT(std::span<const std::basic_string_view<Char>> lines,
                          std::span<uint8_t> out) {
  BufferOutput output(out);
  Writer writer(output);
  for (std::basic_string_view<Char> line : lines) {
    // Each piece goes through Line, so a newline byte separates the pieces of one long line just
    // as it separates two lines.
    common::ForEachLinePiece(line, kMaxLineLength,
                             [&](std::basic_string_view<Char> piece) { writer.Line(piece); });
  }
  return writer.Finish();
}

template <typename Char, typename Output>
EncodeResult EncodeSectionT(std::basic_string_view<Char> text, size_t position, Output& output) {
  Writer writer(output);
  detail::ForEachSectionLine(text, position, kMaxLineLength,
                             [&](std::basic_string_view<Char> line) { writer.Line(line); });
  return writer.Finish();
}

}  // namespace

EncodeResult EncodeTranslatedText(std::span<const std::string_view> lines, std::span<uint8_t> out) {
  return EncodeLinesT(lines, out);
}
EncodeResult EncodeTranslatedText(std::span<const std::u16string_view> lines,
                                  std::span<uint8_t> out) {
  return EncodeLinesT(lines, out);
}

EncodeResult EncodeSection(std::string_view text, size_t position, std::span<uint8_t> out) {
  BufferOutput output(out);
  return EncodeSectionT(text, position, output);
}
EncodeResult EncodeSection(std::u16string_view text, size_t position, std::span<uint8_t> out) {
  BufferOutput output(out);
  return EncodeSectionT(text, position, output);
}

EncodeResult EncodeSection(std::string_view text, size_t position, EncodedTextReader& reader) {
  // No buffer sets the limit here; kTranslatedTextSize does, so the reader gets the bytes a buffer
  // of that size would hold, without the final 0.
  ReaderOutput output(reader);
  return EncodeSectionT(text, position, output);
}
EncodeResult EncodeSection(std::u16string_view text, size_t position, EncodedTextReader& reader) {
  ReaderOutput output(reader);
  return EncodeSectionT(text, position, output);
}

}  // namespace varnel::editor
