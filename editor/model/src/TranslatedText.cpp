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

class Writer {
 public:
  explicit Writer(std::span<uint8_t> out) : out_(out) {
    std::fill_n(out_.begin(), std::min<size_t>(4, out_.size()), uint8_t{0});
  }

  // Content stops two bytes before the end: the closing 0xFF and its 0 always fit.
  void Put(uint8_t byte) {
    if (out_.size() < 3 || pos_ > out_.size() - 3) {
      truncated_ = true;
      return;
    }
    out_[pos_++] = byte;
    out_[pos_] = 0;
  }

  template <typename Char>
  void Line(std::basic_string_view<Char> line) {
    if (lines_++ > 0) Put(kTextNewline);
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
        Put(named->byte);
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
          Put(static_cast<uint8_t>(value));
          i = end;
        }
        if (i < line.size()) ++i;  // the ']'
      } else {
        const unsigned long c = Code(line[i]);
        // A character the one-byte text cannot hold has no byte; it shows as '?'.
        Put(c > 0xFF ? uint8_t{'?'} : static_cast<uint8_t>(c));
        ++i;
      }
    }
  }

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
  size_t lines_ = 0;
  bool truncated_ = false;
};

template <typename Char>
EncodeResult EncodeLinesT(std::span<const std::basic_string_view<Char>> lines,
                          std::span<uint8_t> out) {
  Writer writer(out);
  for (std::basic_string_view<Char> line : lines) {
    common::ForEachLinePiece(line, kMaxLineLength,
                             [&](std::basic_string_view<Char> piece) { writer.Line(piece); });
  }
  return writer.Finish();
}

template <typename Char>
EncodeResult EncodeSectionT(std::basic_string_view<Char> text, size_t position,
                            std::span<uint8_t> out) {
  Writer writer(out);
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
  return EncodeSectionT(text, position, out);
}
EncodeResult EncodeSection(std::u16string_view text, size_t position, std::span<uint8_t> out) {
  return EncodeSectionT(text, position, out);
}

}  // namespace varnel::editor
