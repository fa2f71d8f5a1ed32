#include "varnel/editor/TextSearch.h"

#include "TextLines.h"
#include "varnel/common/TextRules.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

using detail::IsLineBreak;
using detail::SameNoCase;

template <typename Char>
int32_t FindNoCaseT(std::basic_string_view<Char> text, int32_t from, int32_t length,
                    std::string_view needle) {
  const int64_t size = static_cast<int64_t>(text.size());
  int64_t begin = from < 0 ? 0 : from;
  if (begin > size) begin = size;
  int64_t end = begin + (length < 0 ? 0 : length);
  if (end > size) end = size;
  const int64_t n = static_cast<int64_t>(needle.size());
  if (n == 0 || end - begin < n) return -1;
  for (int64_t i = begin; i + n <= end; ++i) {
    if (!SameNoCase(text[static_cast<size_t>(i)], needle[0])) continue;
    int64_t k = 1;
    while (k < n && SameNoCase(text[static_cast<size_t>(i + k)], needle[static_cast<size_t>(k)])) {
      ++k;
    }
    if (k == n) return static_cast<int32_t>(i);
  }
  return -1;
}

template <typename Char>
int32_t LineOfPositionT(std::basic_string_view<Char> text, int32_t position) {
  size_t end = position < 0 ? 0 : static_cast<size_t>(position);
  if (end > text.size()) end = text.size();
  int32_t line = 0;
  for (size_t i = 0; i < end; ++i) line += IsLineBreak(text[i]) ? 1 : 0;
  return line;
}

template <typename Char>
FindResult Find1FindT(EditorState& state, std::basic_string_view<Char> text,
                      const FindRequest& request) {
  const auto size = static_cast<int32_t>(text.size());
  if (request.selectionLength != 0) {
    int64_t start = int64_t{request.selectionStart} + request.selectionLength;
    state.findStart = static_cast<int32_t>(start < 0 ? 0 : start > size ? size : start);
  } else {
    state.findStart = 0;
  }
  state.findLength = size - state.findStart;
  state.foundAt = FindNoCaseT(text, state.findStart, state.findLength, request.searchText);
  FindResult result;
  if (state.foundAt < 0) {
    state.foundLine = -1;
    return result;
  }
  result.found = true;
  result.caret = state.foundAt;
  state.firstVisibleLine = request.firstVisibleLine;
  state.foundLine = LineOfPositionT(text, state.foundAt);
  if (!request.noScroll) result.scrollBy = state.foundLine - state.firstVisibleLine;
  return result;
}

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
      if (n >= count) break;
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
