#include "DataFileLint.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "varnel/common/Printf.h"
#include "varnel/common/TextRules.h"
#include "varnel/editor/DataFileMessages.h"

#include "DataFileWords.h"

namespace varnel::editor::detail {

namespace {

struct Directive {
  std::string_view compared;  // what the parser compares
  std::string_view written;   // the whole keyword, as the warning suggests it
};

// Every directive of the parser, described and ours.
constexpr std::array<Directive, 14> kDirectives{{
    {kTextboxKey, kTextboxKey},
    {kFontKey, kFontKey},
    {kTransTextKey, kTransTextKey},
    {kControlCodesKey, kControlCodesKey},
    {kVwfKey, kVwfKey},
    {kTextWindowKey, kTextWindowKey},
    {kHexWindowKey, kHexWindowKey},
    {kKanaWindowKey, kKanaWindowKey},
    {kFormatKey, kFormatKey},
    {kBlockKey, kBlockKey},
    {kColorKey, ".COLORTABLE"},
    {kTableKey, kTableKey},
    {kGlossaryKey, kGlossaryKey},
    {kInsertTableKey, kInsertTableKey},
}};

// The range lines' keywords of the table section.
constexpr std::string_view kNullKey = ".NULL";
constexpr std::string_view kNull16Key = ".NULL16";

// Longer words are not compared: no keyword is near them.
constexpr size_t kLongestCompared = 24;
// Longer words are shown cut.
constexpr size_t kShownWord = 40;

// Letters compare without regard to case, and a digit 0 as the letter O.
char Folded(char c) {
  const char l = Lower(c);
  return l == '0' ? 'o' : l;
}

// The fewest edits (a character inserted, dropped, changed, or two neighbours
// exchanged) that turn `word` into `key`.
size_t Distance(std::string_view word, std::string_view key) {
  if (word.size() > kLongestCompared) return kLongestCompared;
  const size_t n = word.size();
  const size_t m = key.size();
  // Rows of the table for word[0..i) against key[0..j): two before, one before, this.
  std::array<std::array<size_t, kLongestCompared + 1>, 3> rows{};
  std::iota(rows[1].begin(), rows[1].begin() + static_cast<std::ptrdiff_t>(m) + 1, size_t{0});
  for (size_t i = 1; i <= n; ++i) {
    auto& row = rows[2];
    row[0] = i;
    for (size_t j = 1; j <= m; ++j) {
      const bool same = Folded(word[i - 1]) == Folded(key[j - 1]);
      row[j] = std::min({rows[1][j] + 1, row[j - 1] + 1, rows[1][j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && Folded(word[i - 1]) == Folded(key[j - 2]) &&
          Folded(word[i - 2]) == Folded(key[j - 1])) {
        row[j] = std::min(row[j], rows[0][j - 2] + 1);
      }
    }
    rows[0] = rows[1];
    rows[1] = row;
  }
  return rows[1][m];
}

// How far a word may be from a keyword to count as that keyword misspelt: one
// edit for short keywords, two for long ones.
bool Near(std::string_view word, std::string_view key) {
  return Distance(word, key) <= (key.size() <= 7 ? 1u : 2u);
}

std::string Shown(std::string_view word) {
  if (word.size() <= kShownWord) return std::string(word);
  return std::string(word.substr(0, kShownWord - 3)) + "...";
}

std::string_view TrimFront(std::string_view line) {
  while (!line.empty() && IsSpace(line.front())) line.remove_prefix(1);
  return line;
}

}  // namespace

void DataFileLint::Add(std::string text) {
  out_.push_back({line_, std::move(text)});
}

void DataFileLint::IgnoredLine(std::string_view line) {
  const std::string_view start = TrimFront(line);
  if (start.empty() || start.front() != '.') return;
  const std::string_view word = FirstWord(start);
  // The sections' own words, outside them, do no harm.
  for (std::string_view marker : {kEndColorMarker, kEndTableMarker, kNullKey, kNull16Key}) {
    if (StartsNoCase(word, marker)) return;
  }
  if (start.size() < line.size()) {
    for (const Directive& d : kDirectives) {
      if (StartsNoCase(word, d.compared)) {
        return Add(common::Printf(messages::kLintIndented, std::string(d.written).c_str()));
      }
    }
  }
  const Directive* best = nullptr;
  size_t bestDistance = 0;
  for (const Directive& d : kDirectives) {
    for (std::string_view key : {d.compared, d.written}) {
      if (!Near(word, key)) continue;
      const size_t distance = Distance(word, key);
      if (!best || distance < bestDistance) {
        best = &d;
        bestDistance = distance;
      }
    }
  }
  if (best) {
    Add(common::Printf(messages::kLintMisspelt, Shown(word).c_str(),
                       std::string(best->written).c_str()));
  }
}

void DataFileLint::IgnoredSectionLine(std::string_view line, bool table, uint32_t sectionStart) {
  const std::string_view start = TrimFront(line);
  if (start.empty() || start.front() != '.') return;
  const std::string_view word = FirstWord(start);
  const std::string marker(table ? kEndTableMarker : kEndColorMarker);
  const char* section = table ? "table" : "colour";
  if (Near(word, marker)) {
    return Add(common::Printf(messages::kLintEndMarker, Shown(word).c_str(), section, sectionStart,
                              marker.c_str()));
  }
  for (const Directive& d : kDirectives) {
    if (StartsNoCase(word, d.compared)) {
      return Add(common::Printf(messages::kLintInSection, std::string(d.written).c_str(), section,
                                sectionStart, marker.c_str()));
    }
  }
  if (table && (Near(word, kNullKey) || StartsNoCase(word, kNullKey))) {
    Add(common::Printf(messages::kLintRangeLine, Shown(word).c_str()));
  }
}

void DataFileLint::Number(std::string_view word, const char* what) {
  const NumberRead read = ReadNumber(word);
  if (read.used == word.size()) return;
  const std::string shown = Shown(word);
  if (read.used == 0) return Add(common::Printf(messages::kLintNoNumber, what, shown.c_str()));
  const std::string_view rest = word.substr(read.used);
  const std::string dropped = Shown(rest);
  if (read.base == 0) {
    return Add(
        common::Printf(messages::kLintDroppedCharacter, what, shown.c_str(), dropped.c_str()));
  }
  std::string_view hint;
  if (rest.find_first_of("Oo") != std::string_view::npos) {
    hint = messages::kLintLetterO;
  } else if (read.base == 10 && word.front() == '0' && common::HexDigitValue(rest.front()) >= 0) {
    hint = messages::kLintLeadingZero;
  }
  const std::string note(hint);
  Add(read.base == 16 ? common::Printf(messages::kLintDroppedHex, what, shown.c_str(), read.value,
                                       dropped.c_str(), note.c_str())
                      : common::Printf(messages::kLintDroppedDecimal, what, shown.c_str(),
                                       read.value, dropped.c_str(), note.c_str()));
}

void DataFileLint::EntryCode(std::string_view field) {
  // Blanks before the code choose the table; blanks after it are no digits lost.
  std::string_view code = TrimFront(field);
  while (!code.empty() && IsSpace(code.back())) code.remove_suffix(1);
  if (code.empty()) return;
  size_t end = 0;
  const uint32_t value = TextToU32Until(code, 16, end);
  if (end == code.size()) return;
  const std::string shown = Shown(code);
  if (end == 0) return Add(common::Printf(messages::kLintNoEntryCode, shown.c_str()));
  const std::string_view rest = code.substr(end);
  const std::string note(rest.find_first_of("Oo") != std::string_view::npos ? messages::kLintLetterO
                                                                            : std::string_view());
  Add(common::Printf(messages::kLintEntryCode, shown.c_str(), value, Shown(rest).c_str(),
                     note.c_str()));
}

void DataFileLint::FormatStop(std::string_view line, size_t at, int value) {
  if (at >= line.size() || IsSpace(line[at])) return;
  // The word the reading stopped in, from its start.
  size_t from = at;
  while (from > 0 && !IsSpace(line[from - 1])) --from;
  const std::string_view word = FirstWord(line.substr(from));
  if (value <= 9) {
    return Add(common::Printf(messages::kLintDroppedFormat, Shown(word).c_str(), value));
  }
  // After the ninth value: what follows its digits is dropped.
  size_t end = 0;
  const uint32_t read = TextToU32Until(word, 10, end);
  Add(common::Printf(messages::kLintDroppedDecimal, ".FORMAT value 9", Shown(word).c_str(), read,
                     Shown(word.substr(end)).c_str(), ""));
}

}  // namespace varnel::editor::detail
