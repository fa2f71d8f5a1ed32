/*
 * Searches script text with ASCII letter case ignored, turns a hit into a line number and finds
 * the sections of a script. The char and char16_t overloads of a function forward to one template,
 * so they differ only where the character width matters, as with U+2029 as a line break. The find
 * command sets the search range in EditorState, scans it, then works out the line and the scroll
 * distance from the hit. Section positions come from the same scan as a plain search, so both
 * agree on where a numbered section starts. What carries over between finds lives in the caller's
 * EditorState and optional SearchMemo.
 */
#include "varnel/editor/TextSearch.h"

#include <algorithm>
#include <type_traits>

#include "TextLines.h"
#include "varnel/common/TextRules.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

using detail::IsLineBreak;
using detail::SameNoCase;

// The per-keystroke search runs over the whole script (a megabyte or more), so
// both scans go through fixed blocks of characters that the compiler turns
// into vector code, and look closer only at a block that may hold a hit.
constexpr size_t kBlock = 64;

constexpr unsigned LowerOf(unsigned c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}
constexpr unsigned UpperOf(unsigned c) {
  return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

// Whether some p[k], p[k + 1] (k < kBlock) are a pair of the needle's
// characters; p must hold kBlock + 1 characters.
template <typename Char>
bool BlockMayHold(const Char* p, Char a0, Char a1, Char b0, Char b1) {
  Char hit = 0;
  for (size_t k = 0; k < kBlock; ++k) {
    // Bitwise operators keep the loop free of branches. At the last k this reads p[kBlock], hence
    // the one extra character.
    hit |= static_cast<Char>(((p[k] == a0) | (p[k] == a1)) & ((p[k + 1] == b0) | (p[k + 1] == b1)));
  }
  return hit != 0;
}

template <typename Char>
unsigned BreaksInBlock(const Char* p) {
  // For single bytes this is '\n' again; the OR below still counts such a break once.
  constexpr Char kOther = sizeof(Char) > 1 ? Char(0x2029) : Char('\n');
  // A Char is wide enough for the sum, as a block adds at most 64.
  Char n = 0;
  for (size_t k = 0; k < kBlock; ++k)
    n += static_cast<Char>((p[k] == Char('\n')) | (p[k] == kOther));
  return static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(n));
}

// Does no bounds check: the caller must ensure that i + needle.size() stays within the text.
template <typename Char>
bool MatchesAt(std::basic_string_view<Char> text, size_t i, std::string_view needle) {
  for (size_t k = 0; k < needle.size(); ++k) {
    if (!SameNoCase(text[i + k], needle[k])) return false;
  }
  return true;
}

template <typename Char>
int32_t FindNoCaseT(std::basic_string_view<Char> text, int32_t from, int32_t length,
                    std::string_view needle) {
  const int64_t size = static_cast<int64_t>(text.size());
  // The range is clamped in 64 bits, so a large from plus length cannot overflow. An empty needle,
  // or one longer than the range, finds nothing.
  int64_t begin = from < 0 ? 0 : from;
  if (begin > size) begin = size;
  int64_t end = begin + (length < 0 ? 0 : length);
  if (end > size) end = size;
  const int64_t n = static_cast<int64_t>(needle.size());
  if (n == 0 || end - begin < n) return -1;

  size_t i = static_cast<size_t>(begin);
  const size_t last = static_cast<size_t>(end - n);  // the last place a match may start
  if (n > 1) {
    // Blocks without the needle's last two characters are passed over (for
    // ".STRING n" the digits are the rare part).
    const size_t tail = static_cast<size_t>(n - 2);
    // For ".STRING 12" tail is 8 and the pair is '1', '2'; for ".STRING 5" it is the space and
    // '5'. Digits have no case, so both variants of each are equal.
    const unsigned first = static_cast<unsigned char>(needle[tail]);
    const unsigned second = static_cast<unsigned char>(needle[tail + 1]);
    const Char a0 = static_cast<Char>(LowerOf(first)), a1 = static_cast<Char>(UpperOf(first));
    const Char b0 = static_cast<Char>(LowerOf(second)), b1 = static_cast<Char>(UpperOf(second));
    const Char* chars = text.data();
    // With i + kBlock <= last, the furthest character read is i + tail + kBlock, still inside the
    // range, and each start tried in the block leaves room for the whole needle.
    for (; i + kBlock <= last; i += kBlock) {
      if (!BlockMayHold(chars + i + tail, a0, a1, b0, b1)) continue;
      for (size_t k = 0; k < kBlock; ++k) {
        const Char c = chars[i + k + tail];
        if ((c == a0 || c == a1) && MatchesAt(text, i + k, needle)) {
          return static_cast<int32_t>(i + k);
        }
      }
    }
  }
  // Takes the starts left after the last full block, and all of them for a needle of one
  // character, which has no pair to look for.
  for (; i <= last; ++i) {
    if (MatchesAt(text, i, needle)) return static_cast<int32_t>(i);
  }
  return -1;
}

// Lines count from 0: the result is the number of breaks before position, and a break at position
// itself is not counted.
template <typename Char>
int32_t LineOfPositionT(std::basic_string_view<Char> text, int32_t position) {
  size_t end = position < 0 ? 0 : static_cast<size_t>(position);
  if (end > text.size()) end = text.size();
  int32_t line = 0;
  size_t i = 0;
  for (; i + kBlock <= end; i += kBlock)
    line += static_cast<int32_t>(BreaksInBlock(text.data() + i));
  for (; i < end; ++i) line += IsLineBreak(text[i]) ? 1 : 0;
  return line;
}

template <typename Char>
FindResult Find1FindT(EditorState& state, std::basic_string_view<Char> text,
                      const FindRequest& request) {
  const auto size = static_cast<int32_t>(text.size());
  // With a selection the search starts at its end, so repeating a find moves on to the next hit;
  // without one it starts at the top. It does not wrap around.
  if (request.selectionLength != 0) {
    int64_t start = int64_t{request.selectionStart} + request.selectionLength;
    state.findStart = static_cast<int32_t>(start < 0 ? 0 : start > size ? size : start);
  } else {
    state.findStart = 0;
  }
  state.findLength = size - state.findStart;
  SearchMemo* memo = request.memo;
  const int64_t needle = static_cast<int64_t>(request.searchText.size());
  // The old hit is still the first one if the search is the same and the text up to the hit's end
  // is untouched: a hit at 100 for 9 characters needs 109 unchanged ones. Its line number then
  // holds too. A remembered miss is searched again, since an edit may have added a match.
  const bool unchanged = memo && memo->foundAt >= 0 && memo->findStart == state.findStart &&
                         memo->searchText == request.searchText &&
                         memo->foundAt + needle <= std::min<int64_t>(memo->unchangedBefore, size);
  if (unchanged) {
    state.foundAt = memo->foundAt;
  } else {
    state.foundAt = FindNoCaseT(text, state.findStart, state.findLength, request.searchText);
  }
  FindResult result;
  if (state.foundAt < 0) {
    state.foundLine = -1;
  } else {
    result.found = true;
    result.caret = state.foundAt;
    state.firstVisibleLine = request.firstVisibleLine;
    state.foundLine = unchanged ? memo->foundLine : LineOfPositionT(text, state.foundAt);
  }
  if (memo) {
    memo->searchText = request.searchText;
    memo->findStart = state.findStart;
    memo->foundAt = state.foundAt;
    memo->foundLine = state.foundLine;
    // Covers the whole text as just searched; reuse is right only if this is lowered to the first
    // changed position before the next find.
    memo->unchangedBefore = size;
  }
  if (!result.found) return result;
  // The distance that brings the found line to the top of the view, negative when it lies above.
  if (!request.noScroll) result.scrollBy = state.foundLine - state.firstVisibleLine;
  return result;
}

// The views point into text and are valid only as long as its buffer. A line over kMaxLineLength
// gives several entries, and a section without ".ENDS" runs to the end of the text.
template <typename Char>
std::vector<std::basic_string_view<Char>> SectionTextLinesT(std::basic_string_view<Char> text,
                                                            size_t position) {
  std::vector<std::basic_string_view<Char>> lines;
  detail::ForEachSectionLine(text, position, kMaxLineLength,
                             [&](std::basic_string_view<Char> line) { lines.push_back(line); });
  return lines;
}

template <typename Char>
std::vector<int32_t> SectionPositionsT(std::basic_string_view<Char> text, uint32_t count) {
  std::vector<int32_t> positions(count, -1);
  constexpr std::string_view kKey = ".STRING ";
  const auto size = static_cast<int32_t>(text.size());
  for (int32_t at = FindNoCaseT(text, 0, size, kKey); at >= 0;
       at = FindNoCaseT(text, at + 1, size - at - 1, kKey)) {
    // ".STRING n" matches every number whose digits begin the digits here:
    // ".STRING 105" holds ".STRING 1" and ".STRING 10" too.
    uint64_t n = 0;
    for (size_t i = static_cast<size_t>(at) + kKey.size(); i < text.size(); ++i) {
      const int digit = common::HexDigitValue(text[i]);
      if (digit < 0 || digit > 9) break;
      n = n * 10 + static_cast<unsigned>(digit);
      // Further digits only make n larger. Stopping here also keeps n below count before each
      // multiplication, so it cannot overflow. With count 50, ".STRING 105" sets entries 1 and 10,
      // then stops at 105.
      if (n >= count) break;
      // The first place in the text wins, as in a search from the top; numbers not found stay -1.
      if (positions[n] < 0) positions[n] = at;
      if (n == 0) break;  // no number is written with a leading 0
    }
  }
  return positions;
}

}  // namespace

FindResult Find1Find(EditorState& state, std::string_view text, const FindRequest& request) {
  return Find1FindT(state, text, request);
}
FindResult Find1Find(EditorState& state, std::u16string_view text, const FindRequest& request) {
  return Find1FindT(state, text, request);
}

int32_t FindNoCase(std::string_view text, int32_t from, int32_t length, std::string_view needle) {
  return FindNoCaseT(text, from, length, needle);
}
int32_t FindNoCase(std::u16string_view text, int32_t from, int32_t length,
                   std::string_view needle) {
  return FindNoCaseT(text, from, length, needle);
}

int32_t LineOfPosition(std::string_view text, int32_t position) {
  return LineOfPositionT(text, position);
}
int32_t LineOfPosition(std::u16string_view text, int32_t position) {
  return LineOfPositionT(text, position);
}

std::vector<std::string_view> SectionTextLines(std::string_view text, size_t position) {
  return SectionTextLinesT(text, position);
}
std::vector<std::u16string_view> SectionTextLines(std::u16string_view text, size_t position) {
  return SectionTextLinesT(text, position);
}

std::vector<int32_t> SectionPositions(std::string_view text, uint32_t count) {
  return SectionPositionsT(text, count);
}
std::vector<int32_t> SectionPositions(std::u16string_view text, uint32_t count) {
  return SectionPositionsT(text, count);
}

}  // namespace varnel::editor
