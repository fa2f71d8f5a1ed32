#include "varnel/editor/TableMap.h"

#include <algorithm>
#include <cstdio>

#include "BracketCodes.h"
#include "TableFileLines.h"
#include "TextLines.h"
#include "varnel/common/FileIo.h"
#include "varnel/common/Printf.h"
#include "varnel/editor/TextInsertionMessages.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

// A stretch of the line as the message shows it: printable ASCII quoted, other
// bytes (a Shift-JIS or UTF-8 character, a control byte) in hexadecimal.
std::string Shown(std::string_view bytes) {
  constexpr size_t kShownMax = 24;
  const bool printable = std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return static_cast<uint8_t>(c) >= 0x20 && static_cast<uint8_t>(c) < 0x7F;
  });
  std::string out;
  if (printable) {
    out = "\"" + std::string(bytes.substr(0, kShownMax)) +
          (bytes.size() > kShownMax ? "...\"" : "\"");
    return out;
  }
  out = bytes.size() == 1 ? "byte" : "bytes";
  for (size_t i = 0; i < bytes.size() && i < kShownMax / 3; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned>(static_cast<uint8_t>(bytes[i])));
    out += hex;
  }
  if (bytes.size() > kShownMax / 3) out += " ...";
  return out;
}

// A piece of the line quoted in a message, cut short when long.
std::string Clipped(std::string_view text) {
  constexpr size_t kMax = 24;
  return text.size() > kMax ? std::string(text.substr(0, kMax)) + "..." : std::string(text);
}

// The key of a trie node's child for the next byte of a text.
uint64_t ChildKey(uint32_t node, char byte) {
  return (uint64_t{node} << 8) | static_cast<uint8_t>(byte);
}

std::string RawText(uint16_t code) {
  char text[12];
  std::snprintf(text, sizeof text, "[#%X]", unsigned{code});
  return text;
}

}  // namespace

void TableMap::Add(TableMapEntry entry) {
  const auto index = static_cast<uint32_t>(entries_.size());
  entries_.push_back(std::move(entry));
  const TableMapEntry& e = entries_.back();
  if (e.text.empty()) return;
  byCode_.emplace(e.code, index);
  uint32_t node = 0;
  for (char c : e.text) {
    const auto [child, added] =
        children_.try_emplace(ChildKey(node, c), static_cast<uint32_t>(nodeEntry_.size()));
    if (added) nodeEntry_.push_back(kNoEntry);
    node = child->second;
  }
  // The first entry of a text keeps it.
  if (nodeEntry_[node] == kNoEntry) nodeEntry_[node] = static_cast<int32_t>(index);
}

const TableMapEntry* TableMap::LongestMatch(std::string_view text) const {
  int32_t longest = kNoEntry;
  uint32_t node = 0;
  for (char c : text) {
    const auto child = children_.find(ChildKey(node, c));
    if (child == children_.end()) break;
    node = child->second;
    if (nodeEntry_[node] != kNoEntry) longest = nodeEntry_[node];
  }
  return longest == kNoEntry ? nullptr : &entries_[static_cast<size_t>(longest)];
}

const TableMapEntry* TableMap::TextOf(uint16_t code) const {
  const auto found = byCode_.find(code);
  return found == byCode_.end() ? nullptr : &entries_[found->second];
}

TableMap ReadTableMap(std::string_view text) {
  TableMap map;
  const detail::TableLineTally tally = detail::ForEachTableFileEntry(
      text,
      [&](const detail::TableFileEntry& e) {
        map.Add({static_cast<uint16_t>(e.code), e.wide, std::string(e.text), e.line});
      },
      [&](uint32_t line, const char* reason) {
        // A long line read in pieces is named once.
        if (map.lineProblems.empty() || map.lineProblems.back().line != line) {
          map.lineProblems.push_back({line, reason});
        }
      });
  map.refusal = detail::TableFileRefusal(tally);
  return map;
}

std::optional<TableMap> LoadTableMap(const std::filesystem::path& path, std::string* refusal) {
  if (refusal) refusal->clear();
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return std::nullopt;
  TableMap map =
      ReadTableMap(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!map.refusal.empty()) {
    if (refusal) *refusal = map.refusal;
    return std::nullopt;
  }
  return map;
}

TableEncoding EncodeThroughTable(const TableMap& table, std::string_view line) {
  TableEncoding out;
  size_t unknownFrom = std::string_view::npos;  // start of a stretch the table cannot encode
  auto flushUnknown = [&](size_t end) {
    if (unknownFrom == std::string_view::npos) return;
    out.problems.push_back({static_cast<uint32_t>(unknownFrom),
                            Printf(messages::kInsertNoCode,
                                   Shown(line.substr(unknownFrom, end - unknownFrom)).c_str())});
    unknownFrom = std::string_view::npos;
  };
  size_t i = 0;
  while (i < line.size()) {
    const std::string_view rest = line.substr(i);
    const varnel::detail::BracketCode code = varnel::detail::ScanBracketCode(rest);
    if (code.kind == varnel::detail::BracketKind::RawGlyph) {
      flushUnknown(i);
      if (code.wellFormed) {
        out.codes.push_back(code.rawGlyph);
      } else {
        out.problems.push_back(
            {static_cast<uint32_t>(i),
             Printf(messages::kInsertBadRawCode, Clipped(rest.substr(0, code.length)).c_str())});
      }
      i += code.length;
      continue;
    }
    const TableMapEntry* match = table.LongestMatch(rest);
    const size_t matched = match ? match->text.size() : 0;
    // The preview's own codes, unless the table holds the text as written.
    const bool preview = code.kind == varnel::detail::BracketKind::Player ||
                         code.kind == varnel::detail::BracketKind::Newline ||
                         code.kind == varnel::detail::BracketKind::HexGroup;
    if (preview && matched < code.length) {
      flushUnknown(i);
      out.problems.push_back(
          {static_cast<uint32_t>(i),
           Printf(code.kind == varnel::detail::BracketKind::Player ? messages::kInsertPreviewPlayer
                  : code.kind == varnel::detail::BracketKind::Newline
                      ? messages::kInsertPreviewNewline
                      : messages::kInsertPreviewBytes,
                  Clipped(rest.substr(0, code.length)).c_str())});
      i += code.length;
      continue;
    }
    if (match) {
      flushUnknown(i);
      out.codes.push_back(match->code);
      i += matched;
      continue;
    }
    if (unknownFrom == std::string_view::npos) unknownFrom = i;
    ++i;
  }
  flushUnknown(line.size());
  return out;
}

std::string DecodeThroughTable(const TableMap& table, std::span<const uint16_t> codes) {
  if (codes.empty()) return {};
  std::vector<std::string> texts;
  std::vector<bool> raw;
  for (uint16_t code : codes) {
    const TableMapEntry* e = table.TextOf(code);
    raw.push_back(e == nullptr);
    texts.push_back(e ? e->text : RawText(code));
  }
  // A text can join with its neighbours into a longer table text; each round
  // turns the first code read wrongly into a raw number, which always reads
  // back, so at most one round per code.
  for (size_t round = 0; round <= codes.size(); ++round) {
    std::string text;
    std::vector<size_t> starts;
    for (const std::string& t : texts) {
      starts.push_back(text.size());
      text += t;
    }
    const TableEncoding back = EncodeThroughTable(table, text);
    size_t wrong = codes.size();
    if (!back.ok()) {
      const size_t column = back.problems.front().column;
      wrong = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), column) -
                                  starts.begin()) -
              1;
    } else {
      size_t j = 0;
      while (j < codes.size() && j < back.codes.size() && back.codes[j] == codes[j]) ++j;
      if (j == codes.size() && back.codes.size() == codes.size()) return text;
      wrong = std::min(j, codes.size() - 1);
    }
    // The code found wrong may already be raw when the text before it reached
    // into it; then the nearest earlier code that is not raw is the cause.
    size_t k = wrong;
    while (k > 0 && raw[k]) --k;
    if (raw[k]) {
      k = wrong;
      while (k < codes.size() && raw[k]) ++k;
      if (k == codes.size()) break;
    }
    raw[k] = true;
    texts[k] = RawText(codes[k]);
  }
  std::string text;
  for (uint16_t code : codes) text += RawText(code);
  return text;
}

}  // namespace varnel::editor
