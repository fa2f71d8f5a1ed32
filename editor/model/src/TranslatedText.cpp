#include "varnel/editor/TranslatedText.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "TextLines.h"
#include "varnel/common/TextRules.h"
#include "varnel/editor/TextSearch.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

struct NamedCode {
  std::string_view name;
  uint8_t byte;
};

// Tried in this order.
constexpr std::array<NamedCode, 2> kNamedCodes{
    {{"[PLAYER]", kTextPlayer}, {"[NEWLINE]", kTextNewline}}};

template <typename Char>
unsigned long Code(Char c) {
  return static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <typename Char>
int HexDigit(Char c) {
  return common::HexDigitValue(c);
}

// A bracketed name the encoder does not know, such as "[PLAYR]": a letter, then
// letters, digits or '_', then ']'. The encoder writes it letter by letter.
constexpr size_t kMaxUnknownName = kMaxUnknownCodeText - 2;

template <typename Char>
bool IsNameChar(Char c, bool first) {
  const unsigned long u = Code(c);
  const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  return first ? letter : letter || (u >= '0' && u <= '9') || u == '_';
}

// Length of the unknown code at the start of `s` ('[' included), 0 when none.
template <typename Char>
size_t UnknownCodeLength(std::basic_string_view<Char> s) {
  size_t i = 1;
  while (i < s.size() && i - 1 < kMaxUnknownName && IsNameChar(s[i], i == 1)) ++i;
  return i > 1 && i < s.size() && Code(s[i]) == ']' ? i + 1 : 0;
}

// The encoder's output into a buffer (translatedText): content stops two bytes
// before the end, so the closing 0xFF and its 0 always fit.
class BufferOutput {
 public:
  explicit BufferOutput(std::span<uint8_t> out) : out_(out) {
    std::fill_n(out_.begin(), std::min<size_t>(4, out_.size()), uint8_t{0});
  }

  void Put(uint8_t byte) {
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
    if (out_.size() >= 2) {
      out_[pos_++] = kTextEnd;
      out_[pos_] = 0;
    } else {
      truncated_ = true;
    }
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
    if (lines_++ > 0) out_.Put(kTextNewline);
    size_t i = 0;
    while (i < line.size()) {
      const NamedCode* named = nullptr;
      for (const NamedCode& code : kNamedCodes) {
        if (detail::BeginsNoCase(line.substr(i), code.name)) {
          named = &code;
          break;
        }
      }
      if (named) {
        out_.Put(named->byte);
        i += named->name.size();
      } else if (Code(line[i]) == '[' && i + 1 < line.size() && Code(line[i + 1]) == '$') {
        i += 2;
        // Two characters make a byte, so a ']' is seen only where a pair would
        // start; with an odd digit count the last pair takes the ']' and the
        // character after it is skipped in its place.
        while (i < line.size() && Code(line[i]) != ']') {
          const size_t end = std::min(i + 2, line.size());
          unsigned value = 0;
          for (size_t j = i; j < end && HexDigit(line[j]) >= 0; ++j) {
            value = value * 16 + static_cast<unsigned>(HexDigit(line[j]));
          }
          out_.Put(static_cast<uint8_t>(value));
          i = end;
        }
        if (i < line.size()) ++i;  // the ']'
      } else {
        const unsigned long c = Code(line[i]);
        if (c == '[') {
          if (const size_t n = UnknownCodeLength(line.substr(i)))
            out_.UnknownCode(line.substr(i, n));
        }
        // A character the one-byte text cannot hold has no byte; it shows as '?'.
        out_.Put(c > 0xFF ? uint8_t{'?'} : static_cast<uint8_t>(c));
        ++i;
      }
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
  ReaderOutput output(reader);
  return EncodeSectionT(text, position, output);
}
EncodeResult EncodeSection(std::u16string_view text, size_t position, EncodedTextReader& reader) {
  ReaderOutput output(reader);
  return EncodeSectionT(text, position, output);
}

}  // namespace varnel::editor
