/*
 * Measures how a translated string would lie in its box without drawing a pixel. A string is
 * either searched for by its ".STRING" header or given by position; both ways end in
 * CheckSectionFitT, which turns down a bad position or another string's header. EncodeSection then
 * feeds the encoded text to FitLayout, which moves a pen by StepPen and writes what it finds
 * straight into the TextFit. Finish must come after the encoding, as it derives the totals from
 * the final state.
 */
#include "varnel/render/TextFit.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include "varnel/editor/TextSearch.h"
#include "varnel/render/BuiltinFont.h"

using namespace varnel::editor;

namespace varnel::render {

namespace {

constexpr std::string_view kSectionKey = ".STRING ";

// Follows the encoded bytes with the pen of the translated box.
class FitLayout final : public EncodedTextReader {
 public:
  FitLayout(TextFit& fit, bool variableWidth, std::span<LineFit> lines)
      : fit_(fit), variableWidth_(variableWidth), lines_(lines) {}

  void Byte(uint8_t b) override {
    if (ended_) return;  // the box stops at the first 0xFF, "[$FF]" included
    if (b == kTextEnd) {
      EndLine(false);
      ended_ = true;
      return;
    }
    // A lead byte of a two-byte UTF-8 character and its continuation byte.
    if (previous_ >= 0xC2 && previous_ <= 0xDF && (b & 0xC0) == 0x80 && fit_.utf8Line == kNoLine) {
      fit_.utf8Line = index_;
    }
    previous_ = b;
    if (b == kTextNewline) {
      EndLine(true);
      penX_ = 0;
      // This comes on top of a wrap the last glyph may have caused, so a line that ends on a wrap
      // and then a break moves down two box lines.
      ++boxLine_;
      ++index_;
      line_ = LineFit{0, boxLine_, boxLine_, false};
      return;
    }
    if (b != ' ') {
      // A skipped line counts only once something other than a space follows it; trailing spaces
      // and breaks leave it unreported.
      if (pendingEmptyLine_ != kNoLine && fit_.emptyLineAfter == kNoLine) {
        fit_.emptyLineAfter = pendingEmptyLine_;
      }
      contentLine_ = boxLine_;
    }
    const uint8_t inkColumn = inkColumns_[b];
    line_.lastBoxLine = boxLine_;
    line_.width += GlyphAdvance(inkColumn, variableWidth_);
    const PenStep step = StepPen(penX_, kTranslatedBoxRule, inkColumn, variableWidth_);
    penX_ = step.x;
    line_.endsOnWrap = step.wrapped;
    if (step.wrapped) ++boxLine_;
  }

  void UnknownCode(std::string_view code) override {
    // Every unknown code is counted, but only the first keeps its line and its text, cut to the
    // size of the fixed array.
    if (fit_.unknownCodes++ > 0) return;
    fit_.firstUnknownLine = index_;
    const size_t n = std::min(code.size(), fit_.firstUnknownCodeText.size());
    std::copy_n(code.begin(), n, fit_.firstUnknownCodeText.begin());
    fit_.firstUnknownCodeLength = static_cast<uint8_t>(n);
  }

  void Finish() {
    // index_ counts from 0, so two breaks give three lines. Box lines stop at the last visible
    // glyph, and a text of spaces and breaks alone is Empty.
    fit_.lines = index_ + 1;
    fit_.boxLines = contentLine_ == kNoLine ? 0 : contentLine_ + 1;
    fit_.section = contentLine_ == kNoLine ? SectionState::Empty : SectionState::Present;
  }

 private:
  void EndLine(bool breakFollows) {
    if (line_.tooWide() && fit_.tooWideLines++ == 0) fit_.firstTooWideLine = index_;
    // Strictly greater, so the first of several equally wide lines is the one reported.
    if (line_.width > fit_.widestWidth) {
      fit_.widestWidth = line_.width;
      fit_.widestLine = index_;
    }
    // The wrap and the break both move down; that shows only when more follows.
    if (breakFollows && line_.endsOnWrap && pendingEmptyLine_ == kNoLine) {
      pendingEmptyLine_ = index_;
    }
    // Lines beyond the caller's span still count towards the totals; they are just not stored, so
    // an empty span is fine.
    if (index_ < lines_.size()) lines_[index_] = line_;
  }

  TextFit& fit_;
  const bool variableWidth_;
  const std::array<uint8_t, 256>& inkColumns_ = BuiltinInkColumns();
  std::span<LineFit> lines_;
  LineFit line_;
  uint32_t index_ = 0;    // line as written
  uint32_t boxLine_ = 0;  // the pen's line in the box
  uint32_t penX_ = 0;
  uint32_t contentLine_ = kNoLine;  // box line of the last glyph other than a space
  uint32_t pendingEmptyLine_ = kNoLine;
  bool ended_ = false;
  uint8_t previous_ = 0;
};

template <typename Char>
bool IsDigit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

// The number of the ".STRING" line found at `at` when its digits run on past
// those of `stringIndex` (".STRING 10" found for string 1); kNoLine otherwise.
template <typename Char>
uint32_t OtherString(std::basic_string_view<Char> script, size_t at, uint32_t stringIndex) {
  // A 32-bit number has at most 10 digits, so the conversion cannot run out of room.
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, stringIndex);
  (void)ec;
  const size_t numberAt = at + kSectionKey.size();
  // Steps over as many digits as stringIndex has. For string 1 at ".STRING 10" this lands on the
  // 0, a further digit, so the whole number 10 is read and returned.
  size_t next = numberAt + static_cast<size_t>(end - digits);
  if (next >= script.size() || !IsDigit(script[next])) return kNoLine;
  uint64_t n = 0;
  for (size_t i = numberAt; i < script.size() && IsDigit(script[i]); ++i) {
    // The cap keeps a long run of digits from overflowing and from ever giving kNoLine, which
    // means that no other string was found.
    n = std::min<uint64_t>(n * 10 + static_cast<uint64_t>(script[i] - Char('0')), kNoLine - 1);
  }
  return static_cast<uint32_t>(n);
}

template <typename Char>
TextFit CheckSectionFitT(std::basic_string_view<Char> script, uint32_t stringIndex,
                         int64_t position, bool variableWidth, std::span<LineFit> lines) {
  TextFit fit;
  if (position < 0 || static_cast<uint64_t>(position) >= script.size()) return fit;
  const auto at = static_cast<size_t>(position);
  fit.otherString = OtherString(script, at, stringIndex);
  // Another string's text must not be measured as this one's, so the result carries only the
  // number found.
  if (fit.otherString != kNoLine) return fit;
  FitLayout layout(fit, variableWidth, lines);
  fit.truncated = EncodeSection(script, at, layout).truncated;
  layout.Finish();
  return fit;
}

template <typename Char>
TextFit CheckStringFitT(std::basic_string_view<Char> script, uint32_t stringIndex,
                        bool variableWidth, std::span<LineFit> lines) {
  char needle[32];
  std::copy(kSectionKey.begin(), kSectionKey.end(), needle);
  const auto [end, ec] =
      std::to_chars(needle + kSectionKey.size(), needle + sizeof needle, stringIndex);
  (void)ec;
  const std::string_view search(needle, static_cast<size_t>(end - needle));
  // The search matches only the start of a number; CheckSectionFitT checks for digits that run on.
  const int32_t at = FindNoCase(script, 0, static_cast<int32_t>(script.size()), search);
  return CheckSectionFitT(script, stringIndex, at, variableWidth, lines);
}

}  // namespace

TextFit CheckSectionFit(std::string_view script, uint32_t stringIndex, int64_t position,
                        bool variableWidth, std::span<LineFit> lines) {
  return CheckSectionFitT(script, stringIndex, position, variableWidth, lines);
}
TextFit CheckSectionFit(std::u16string_view script, uint32_t stringIndex, int64_t position,
                        bool variableWidth, std::span<LineFit> lines) {
  return CheckSectionFitT(script, stringIndex, position, variableWidth, lines);
}

TextFit CheckStringFit(std::string_view script, uint32_t stringIndex, bool variableWidth,
                       std::span<LineFit> lines) {
  return CheckStringFitT(script, stringIndex, variableWidth, lines);
}
TextFit CheckStringFit(std::u16string_view script, uint32_t stringIndex, bool variableWidth,
                       std::span<LineFit> lines) {
  return CheckStringFitT(script, stringIndex, variableWidth, lines);
}

}  // namespace varnel::render
