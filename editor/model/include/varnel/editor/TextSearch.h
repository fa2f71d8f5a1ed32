#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/editor/EditorState.h"

#include "varnel/common/TextRules.h"

namespace varnel::editor {

// The text editor's plain text is passed either as bytes (one byte per
// character) or as the window's UTF-16. A line break is one character, '\n'
// (or U+2029, the paragraph separator of the window's document), which is how
// the editor control counts it in its positions.

// The last answer of Find1Find for a caller that searches the same text
// again after edits (a keystroke in the text editor): Find1Find keeps the
// answer here, and the caller lowers `unchangedBefore` to the first position
// its edits touched. A match that ends before that position is still the
// first one, on the same line, and is taken without a search.
struct SearchMemo {
  std::string searchText;
  int32_t findStart = 0;
  int32_t foundAt = -1;
  int32_t foundLine = -1;
  int32_t unchangedBefore = 0;  // nothing known until the first search
};

struct FindRequest {
  int32_t selectionStart = 0;
  int32_t selectionLength = 0;
  int32_t firstVisibleLine = 0;  // the editor's first visible line before the search
  std::string_view searchText;   // ".STRING %d" of the selected string
  bool noScroll = false;         // the marker 1: the editor is not scrolled
  SearchMemo* memo = nullptr;    // optional: the last answer, kept up to date
};

struct FindResult {
  bool found = false;
  int32_t caret = 0;     // where the window puts the caret (empty selection) when found
  int32_t scrollBy = 0;  // lines to scroll the editor by (0 with noScroll)
};

// Find1Find: searches from after a non-empty selection (else from the top) for the
// first occurrence, letter case ignored, and sets findStart, findLength, foundAt,
// firstVisibleLine and foundLine of the state. Nothing found: foundLine -1 and the
// caret stays where it is.
FindResult Find1Find(EditorState& state, std::string_view text, const FindRequest& request);
FindResult Find1Find(EditorState& state, std::u16string_view text, const FindRequest& request);

// Position of the first occurrence of `needle` (ASCII letters compared without
// regard to case) lying wholly in [from, from + length); -1 when there is none.
int32_t FindNoCase(std::string_view text, int32_t from, int32_t length, std::string_view needle);
int32_t FindNoCase(std::u16string_view text, int32_t from, int32_t length, std::string_view needle);

// Index (from 0) of the line that holds the character at `position`.
int32_t LineOfPosition(std::string_view text, int32_t position);
int32_t LineOfPosition(std::u16string_view text, int32_t position);

// The text lines of the section whose ".STRING" line holds `position`: the lines
// after it, up to the first that begins with ".ENDS" (any case) or is ".ENDS"
// once trimmed. Lines longer than 255 characters go on as the next line, as
// everywhere in the editor's files. A line break ends its line, so a section
// that runs to the end of a text ending in a line break has no empty line after it.
std::vector<std::string_view> SectionTextLines(std::string_view text, size_t position);
std::vector<std::u16string_view> SectionTextLines(std::u16string_view text, size_t position);

// For each string n below `count`, where string selection's search from the top
// (no selection) finds ".STRING n", -1 where it finds nothing: the same answers
// as FindNoCase for every n, in one pass over the text.
std::vector<int32_t> SectionPositions(std::string_view text, uint32_t count);
std::vector<int32_t> SectionPositions(std::u16string_view text, uint32_t count);

// The longest line the editor's files and sections hold.
inline constexpr size_t kMaxLineLength = common::kTextLinePiece;

}  // namespace varnel::editor
