#include "varnel/editor/TextInsertion.h"

#include <algorithm>
#include <limits>
#include <map>
#include <variant>

#include "TextLines.h"
#include "varnel/common/Printf.h"
#include "varnel/editor/GameString.h"
#include "varnel/editor/TextInsertionMessages.h"
#include "varnel/editor/TextSearch.h"
#include "varnel/editor/Utf8Sequence.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

constexpr uint32_t kBankSize = 0x10000;

bool IsBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// "041000-0410B2", both ends included.
std::string RangeText(uint32_t start, uint32_t end) {
  if (end <= start) return Printf("at %06X (empty)", start);
  return Printf("%06X-%06X", start, end - 1);
}

struct TextLine {
  std::string_view text;
  uint32_t line = 0;    // from 1
  uint32_t column = 0;  // of the piece's first byte, from 1
};

}  // namespace

std::string InsertMessage::Describe() const {
  std::string out;
  if (string >= 0) out = "string " + std::to_string(string);
  if (line > 0) out += (out.empty() ? "line " : ", line ") + std::to_string(line);
  if (column > 0) out += ", column " + std::to_string(column);
  return out.empty() ? text : out + ": " + text;
}

std::string StringReportText(const StringReport& r) {
  std::string_view source;
  switch (r.source) {
    case StringSource::NoSection:
      source = messages::kInsertNoSection;
      break;
    case StringSource::Untranslated:
      source = messages::kInsertNoText;
      break;
    case StringSource::Unchanged:
      source = messages::kInsertUnchanged;
      break;
    case StringSource::Translated:
      source = messages::kInsertTranslated;
      break;
    case StringSource::Refused:
      return Printf(messages::kInsertStringRefused, r.index);
  }
  std::string out = Printf(messages::kInsertStringEntry, r.index, std::string(source).c_str(),
                           r.codeCount, unsigned{r.kind}, r.length);
  if (r.placed) out += Printf(messages::kInsertStringPlaced, r.offset);
  return out;
}

SectionCodes EncodeSectionAt(const TableMap& table, std::string_view script, uint32_t stringIndex,
                             int64_t position, uint32_t lineNumber, const SectionCheck* check) {
  SectionCodes out;
  if (position < 0 || static_cast<uint64_t>(position) >= script.size()) return out;
  const size_t sectionStart = varnel::detail::LineStart(script, static_cast<size_t>(position));
  out.line = lineNumber;
  size_t lineBegin = sectionStart;
  size_t counted = sectionStart;

  // The section's lines as the preview's encoder takes them (long lines in
  // pieces of 255), each with where it stands in the file.
  std::vector<TextLine> textLines;
  varnel::detail::LineCursor<char> cursor(script, sectionStart, kMaxLineLength);
  std::string_view piece;
  bool first = true;
  while (cursor.Next(piece)) {
    const auto offset = static_cast<size_t>(piece.data() - script.data());
    for (; counted < offset; ++counted) {
      if (script[counted] == '\n') {
        ++lineNumber;
        lineBegin = counted + 1;
      }
    }
    if (first) {
      first = false;  // the ".STRING" line itself
      continue;
    }
    if (varnel::detail::BeginsNoCase(piece, ".ENDS") ||
        varnel::detail::TrimmedEquals(piece, ".ENDS"))
      break;
    if (IsBlankLine(piece)) continue;
    textLines.push_back({piece, lineNumber, static_cast<uint32_t>(offset - lineBegin + 1)});
  }

  const auto error = [&](uint32_t line, uint32_t column, std::string text) {
    out.errors.push_back({stringIndex, line, column, std::move(text)});
  };
  if (textLines.empty()) {
    out.source = StringSource::Untranslated;
    return out;
  }
  out.source = StringSource::Refused;
  const TextLine& text = textLines.front();
  out.textLine = text.line;
  TableEncoding encoding = EncodeThroughTable(table, text.text);
  out.codeCount = static_cast<uint32_t>(encoding.codes.size());
  if (textLines.size() > 1) {
    for (size_t i = 1; i < textLines.size(); ++i) {
      out.codeCount +=
          static_cast<uint32_t>(EncodeThroughTable(table, textLines[i].text).codes.size());
    }
    error(textLines[1].line, 0,
          Printf(messages::kInsertTooManyLines, static_cast<unsigned>(textLines.size())));
    return out;
  }
  // Text saved by a UTF-8 editor reads as two or more codes per character,
  // which the table may well hold. Only a warning: the game's own text read
  // through a table holds such byte pairs too (half-width kana).
  if (const Utf8Sequence utf8 = FindUtf8Sequence(text.text)) {
    std::string hex;
    for (size_t k = 0; k < utf8.length; ++k) {
      hex += Printf(k == 0 ? "%02X" : " %02X",
                    static_cast<unsigned>(static_cast<uint8_t>(text.text[utf8.at + k])));
    }
    out.warnings.push_back({stringIndex, text.line, text.column + static_cast<uint32_t>(utf8.at),
                            Printf(kUtf8SequenceFound, hex.c_str())});
  }
  for (const TextProblem& p : encoding.problems) {
    error(text.line, text.column + p.column, p.message);
  }
  if (!encoding.ok()) return out;
  if (encoding.codes.size() > kMaxGameStringCodes) {
    error(text.line, 0,
          Printf(messages::kInsertTooManyCodes, static_cast<unsigned>(encoding.codes.size())));
    return out;
  }
  out.source = StringSource::Translated;
  out.codes = std::move(encoding.codes);
  if (check) {
    check->Check(out);
    for (InsertMessage& e : out.errors) e.string = stringIndex;
  }
  return out;
}

void SectionBytes(std::u16string_view text, size_t position, std::string& bytes, int64_t& wide) {
  bytes.clear();
  wide = -1;
  if (position >= text.size()) return;
  const size_t start = varnel::detail::LineStart(text, position);
  // The closing line is the first after the ".STRING" line that ends the section.
  size_t end = text.size();
  varnel::detail::LineCursor<char16_t> cursor(text, start, kMaxLineLength);
  std::u16string_view piece;
  bool first = true;
  while (cursor.Next(piece)) {
    if (first) {
      first = false;
      continue;
    }
    if (varnel::detail::BeginsNoCase(piece, ".ENDS") ||
        varnel::detail::TrimmedEquals(piece, ".ENDS")) {
      end = static_cast<size_t>(piece.data() - text.data()) + piece.size();
      break;
    }
  }
  bytes.reserve(end - start);
  for (size_t i = start; i < end; ++i) {
    const char16_t c = text[i];
    if (c == u'\u2029' || c == u'\u2028') {
      bytes.push_back('\n');
    } else if (c > 0xFF) {
      if (wide < 0) wide = static_cast<int64_t>(i);
      bytes.push_back('?');
    } else {
      bytes.push_back(static_cast<char>(c));
    }
  }
}

SectionCodes EncodeStringSection(const TableMap& table, std::string_view script,
                                 uint32_t stringIndex, const SectionCheck* check) {
  // Found as string selection finds it, so that what the preview shows is what goes in.
  const std::string search = ".STRING " + std::to_string(stringIndex);
  const int32_t at = FindNoCase(script, 0, static_cast<int32_t>(script.size()), search);
  if (at < 0) return {};
  const auto lineNumber =
      1 + static_cast<uint32_t>(std::count(script.begin(), script.begin() + at, '\n'));
  return EncodeSectionAt(table, script, stringIndex, at, lineNumber, check);
}

namespace {

// What the plan needs of a block whose pointer table and text bank lie in the image.
struct BlockFrame {
  uint32_t count = 0;  // the string list shows the low 16 bits of the count
  uint32_t pointerTable = 0;
  uint64_t tableEnd = 0;
  uint32_t bank = 0;
  uint32_t bankEnd = 0;
  bool wholeByte = false;

  bool InPointerTable(uint64_t offset) const { return offset >= pointerTable && offset < tableEnd; }
};

// The block's frame, or the text of the error that refuses the block.
std::variant<BlockFrame, std::string> FrameBlock(ImageView image, const BlockDescriptor& block) {
  BlockFrame f;
  f.count = block.stringCount & 0xFFFF;
  f.pointerTable = block.pointerTable;
  f.tableEnd = uint64_t{block.pointerTable} + 2 * uint64_t{f.count};
  if (f.count == 0) return std::string(messages::kInsertNoStrings);
  if (!image.contains(block.pointerTable, 2 * uint64_t{f.count})) {
    return Printf(messages::kInsertPointerTableOutside, block.pointerTable,
                  static_cast<unsigned>(f.tableEnd - 1));
  }
  f.bank = block.textBank & 0xFF0000u;
  if (f.bank >= image.size()) return Printf(messages::kInsertBankOutside, f.bank >> 16);
  f.bankEnd = static_cast<uint32_t>(std::min<uint64_t>(f.bank + kBankSize, image.size()));
  f.wholeByte = block.pointerTable == kWholeByteExtensionTable;
  return f;
}

// Where string selection finds each string's section, and on which line, from
// one pass over the script: a search from the top per string would make a
// block of many strings quadratic in the script's length.
class ScriptSections {
 public:
  ScriptSections(std::string_view script, uint32_t count)
      : positions_(SectionPositions(script, count)) {
    for (size_t i = 0; i < script.size(); ++i) {
      if (script[i] == '\n') breaks_.push_back(i);
    }
  }

  SectionCodes Encode(const TableMap& table, std::string_view script, uint32_t index,
                      const SectionCheck* check) const {
    const int32_t at = positions_[index];
    if (at < 0) return {};
    const auto before = std::lower_bound(breaks_.begin(), breaks_.end(), static_cast<size_t>(at));
    const auto lineNumber = 1 + static_cast<uint32_t>(before - breaks_.begin());
    return EncodeSectionAt(table, script, index, at, lineNumber, check);
  }

 private:
  std::vector<int32_t> positions_;
  std::vector<size_t> breaks_;  // offsets of the script's '\n'
};

// The bytes a string is to be stored as, and its report; none for a refused string.
std::vector<uint8_t> StringBytes(ImageView image, const GameString& s, SectionCodes section,
                                 bool wholeByte, StringReport& report) {
  report.source = section.source;
  report.errors = std::move(section.errors);
  const auto oldBytes = [&] {
    const auto b = image.slice(s.offset, s.length);
    return std::vector<uint8_t>(b.begin(), b.end());
  };
  std::vector<uint8_t> bytes;
  switch (section.source) {
    case StringSource::NoSection:
    case StringSource::Untranslated:
      if (s.valid) {
        bytes = oldBytes();
      } else {
        report.errors.push_back({report.index, section.line, 0,
                                 Printf(messages::kInsertStringOutside, unsigned{s.pointer},
                                        static_cast<unsigned>(s.offset))});
        report.source = StringSource::Refused;
      }
      break;
    case StringSource::Translated:
      if (s.valid && s.count == section.codes.size() &&
          std::equal(section.codes.begin(), section.codes.end(), s.codes.begin())) {
        // Unchanged codes keep their bytes, so a string stored in an unusual
        // but valid form stays exactly as it was.
        report.source = StringSource::Unchanged;
        bytes = oldBytes();
      } else {
        bytes = EncodeGameString(section.codes, wholeByte);
      }
      break;
    case StringSource::Refused:
    case StringSource::Unchanged:
      break;
  }
  if (!bytes.empty()) {
    report.codeCount = report.source == StringSource::Translated ? section.codes.size() : s.count;
    report.kind = static_cast<uint8_t>(bytes[0] >> 5);
    report.length = static_cast<uint32_t>(bytes.size());
  }
  return bytes;
}

// From the lowest of the strings below `below` to the end of the highest,
// inside the bank; empty at the bank's start when there is none.
InsertRegion SpanBelow(const std::vector<GameString>& old, uint32_t below, const BlockFrame& f) {
  uint32_t lo = std::numeric_limits<uint32_t>::max();
  uint32_t hi = 0;
  for (const GameString& s : old) {
    if (!s.valid || s.offset >= below) continue;
    lo = std::min(lo, s.offset);
    hi = std::max(
        hi, static_cast<uint32_t>(std::min<uint64_t>(s.offset + uint64_t{s.length}, f.bankEnd)));
  }
  if (hi == 0) lo = hi = f.bank;
  InsertRegion span;
  span.start = lo;
  span.end = hi;
  return span;
}

// The span over the block's strings, and the spare area the data file
// declares: from its address to the end of the bank, or up to the strings when
// it lies before them. Strings already in it (from an earlier insertion) count
// as the area's, not the span's, so the span never grows over what lies
// between the two.
void FindSpanAndArea(const std::vector<GameString>& old, uint32_t spare, const BlockFrame& f,
                     InsertPlan& plan) {
  plan.span = SpanBelow(old, std::numeric_limits<uint32_t>::max(), f);
  const bool anyString =
      std::any_of(old.begin(), old.end(), [](const GameString& s) { return s.valid; });
  if (spare == 0) {
    plan.areaNote = messages::kInsertNoSpare;
  } else if ((spare & 0xFF0000u) != f.bank) {
    plan.areaNote = Printf(messages::kInsertSpareOtherBank, spare, f.bank >> 16);
  } else if (spare >= f.bankEnd) {
    plan.areaNote = Printf(messages::kInsertSpareOutside, spare);
  } else if (f.InPointerTable(spare)) {
    plan.areaNote = Printf(messages::kInsertSpareInPointerTable, spare);
  } else {
    plan.areaUsable = true;
    if (!anyString || spare >= plan.span.end) {
      plan.area = {spare, f.bankEnd};
    } else if (spare <= plan.span.start) {
      plan.area = {spare, plan.span.start};
    } else {
      plan.span = SpanBelow(old, spare, f);
      plan.area = {std::max(spare, plan.span.end), f.bankEnd};
    }
  }
}

struct Room {
  uint32_t start, end, used;
  bool inSpan;
};

// The span, then the area, each less the pointer table where that lies in it.
std::vector<Room> MakeRooms(const BlockFrame& f, InsertPlan& plan) {
  std::vector<Room> rooms;
  const auto addRooms = [&](InsertRegion& region, bool inSpan) {
    const auto add = [&](uint64_t start, uint64_t end) {
      if (end > start) {
        rooms.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end), 0, inSpan});
      }
    };
    if (f.tableEnd > region.start && f.pointerTable < region.end) {
      region.blocked = static_cast<uint32_t>(std::min<uint64_t>(f.tableEnd, region.end) -
                                             std::max<uint64_t>(f.pointerTable, region.start));
      add(region.start, f.pointerTable);
      add(f.tableEnd, region.end);
    } else {
      add(region.start, region.end);
    }
  };
  addRooms(plan.span, true);
  if (plan.areaUsable) addRooms(plan.area, false);
  return rooms;
}

// The block's error when a string finds no room: how much is missing when all
// strings need more than the rooms hold, else which string found none.
std::string NoRoomText(const std::vector<std::vector<uint8_t>>& bytes, uint32_t failed,
                       uint64_t needed, std::map<std::vector<uint8_t>, size_t>& shared,
                       const std::vector<Room>& rooms, const InsertPlan& plan) {
  // Go on counting so the message can tell how much is missing.
  for (size_t j = failed + 1; j < bytes.size(); ++j) {
    if (shared.emplace(bytes[j], 0).second) needed += bytes[j].size();
  }
  uint64_t capacity = 0;
  for (const Room& r : rooms) capacity += r.end - r.start;
  const std::string spanText = RangeText(plan.span.start, plan.span.end);
  const std::string areaText =
      plan.areaUsable ? Printf(messages::kInsertSpareArea,
                               RangeText(plan.area.start, plan.area.end).c_str(), plan.area.room())
                      : plan.areaNote;
  if (needed > capacity) {
    return Printf(messages::kInsertDoesNotFit, static_cast<unsigned>(needed), spanText.c_str(),
                  plan.span.room(), areaText.c_str(), static_cast<unsigned>(needed - capacity));
  }
  return Printf(messages::kInsertNoRoomLeft, failed, static_cast<uint32_t>(bytes[failed].size()),
                spanText.c_str(), areaText.c_str());
}

// Back to back in index order, each into the first room with space; identical
// strings share their bytes. Gives each string's piece and each piece's room,
// or false with the block's error added.
bool PlaceStrings(const std::vector<std::vector<uint8_t>>& bytes, std::vector<Room>& rooms,
                  InsertPlan& plan, std::vector<size_t>& pieceOf, std::vector<size_t>& roomOf) {
  std::map<std::vector<uint8_t>, size_t> shared;
  pieceOf.assign(bytes.size(), 0);
  uint64_t needed = 0;
  for (uint32_t i = 0; i < bytes.size(); ++i) {
    const auto found = shared.find(bytes[i]);
    if (found != shared.end()) {
      pieceOf[i] = found->second;
      continue;
    }
    const auto length = static_cast<uint32_t>(bytes[i].size());
    needed += length;
    const auto room = std::find_if(rooms.begin(), rooms.end(), [&](const Room& r) {
      return r.end - r.start - r.used >= length;
    });
    if (room == rooms.end()) {
      plan.errors.push_back({-1, 0, 0, NoRoomText(bytes, i, needed, shared, rooms, plan)});
      plan.pieces.clear();
      return false;
    }
    shared.emplace(bytes[i], plan.pieces.size());
    pieceOf[i] = plan.pieces.size();
    roomOf.push_back(static_cast<size_t>(room - rooms.begin()));
    plan.pieces.push_back({room->start + room->used, bytes[i]});
    room->used += length;
  }
  return true;
}

// The last string of the span ends where the span ends, so that the next
// insertion finds the same span even when this one needed less.
void EndSpanWithItsLastString(const std::vector<Room>& rooms, const std::vector<size_t>& roomOf,
                              InsertPlan& plan) {
  for (size_t r = rooms.size(); r-- > 0;) {
    if (!rooms[r].inSpan) continue;
    if (rooms[r].end != plan.span.end) return;
    for (size_t p = plan.pieces.size(); p-- > 0;) {
      if (roomOf[p] != r) continue;
      plan.pieces[p].offset = rooms[r].end - static_cast<uint32_t>(plan.pieces[p].bytes.size());
      return;
    }
    return;
  }
}

// Each string's offset in its report and in the new pointer table.
void WritePointers(const std::vector<size_t>& pieceOf, InsertPlan& plan) {
  plan.pointerBytes.resize(2 * pieceOf.size());
  for (size_t i = 0; i < pieceOf.size(); ++i) {
    const uint32_t offset = plan.pieces[pieceOf[i]].offset;
    plan.strings[i].placed = true;
    plan.strings[i].offset = offset;
    plan.pointerBytes[2 * i] = static_cast<uint8_t>(offset & 0xFF);
    plan.pointerBytes[2 * i + 1] = static_cast<uint8_t>((offset >> 8) & 0xFF);
  }
}

}  // namespace

InsertPlan PlanInsertion(ImageView image, const BlockDescriptor& block, const TableMap& table,
                         std::string_view script, InsertObserver* observer,
                         const SectionCheck* check) {
  InsertPlan plan;
  plan.pointerTable = block.pointerTable;
  const auto framed = FrameBlock(image, block);
  if (const auto* error = std::get_if<std::string>(&framed)) {
    plan.errors.push_back({-1, 0, 0, *error});
    return plan;
  }
  const BlockFrame& f = std::get<BlockFrame>(framed);

  // Each string's bytes as they are to be stored.
  const ScriptSections sections(script, f.count);
  std::vector<std::vector<uint8_t>> bytes(f.count);
  std::vector<GameString> old(f.count);
  plan.strings.reserve(f.count);
  for (uint32_t i = 0; i < f.count; ++i) {
    old[i] = ReadGameString(image, block, i);
    StringReport report;
    report.index = i;
    SectionCodes section = sections.Encode(table, script, i, check);
    plan.warnings.insert(plan.warnings.end(), section.warnings.begin(), section.warnings.end());
    bytes[i] = StringBytes(image, old[i], std::move(section), f.wholeByte, report);
    if (report.source == StringSource::Translated) ++plan.inserted;
    if (report.source != StringSource::Translated && report.source != StringSource::Refused) {
      ++plan.kept;
    }
    plan.errors.insert(plan.errors.end(), report.errors.begin(), report.errors.end());
    if (observer) observer->StringRead(report);
    plan.strings.push_back(std::move(report));
  }

  FindSpanAndArea(old, block.spareAddress, f, plan);
  if (!plan.errors.empty()) return plan;

  std::vector<Room> rooms = MakeRooms(f, plan);
  std::vector<size_t> pieceOf;
  std::vector<size_t> roomOf;
  if (!PlaceStrings(bytes, rooms, plan, pieceOf, roomOf)) return plan;
  EndSpanWithItsLastString(rooms, roomOf, plan);
  for (const Room& r : rooms) (r.inSpan ? plan.span.used : plan.area.used) += r.used;
  WritePointers(pieceOf, plan);
  return plan;
}

bool ApplyInsertion(std::span<uint8_t> image, const InsertPlan& plan) {
  if (!plan.ok()) return false;
  const ImageView view(image);
  if (!view.contains(plan.pointerTable, plan.pointerBytes.size())) return false;
  for (const InsertPiece& p : plan.pieces) {
    if (!view.contains(p.offset, p.bytes.size())) return false;
  }
  for (const InsertPiece& p : plan.pieces) {
    std::copy(p.bytes.begin(), p.bytes.end(), image.begin() + p.offset);
  }
  std::copy(plan.pointerBytes.begin(), plan.pointerBytes.end(), image.begin() + plan.pointerTable);
  return true;
}

std::string InsertSummary(const InsertPlan& plan) {
  const auto region = [](const char* name, const InsertRegion& r) {
    return Printf(messages::kInsertRegionUse, name, RangeText(r.start, r.end).c_str(), r.used,
                  r.room(), r.left());
  };
  std::string out = Printf(messages::kInsertSummary, plan.inserted,
                           static_cast<unsigned>(plan.strings.size()), plan.kept);
  out += "; " + region("span", plan.span);
  if (plan.areaUsable && plan.area.used > 0) out += "; " + region("spare area", plan.area);
  return out;
}

InsertPlan InsertTranslation(EditorState& state, uint32_t blockIndex, const TableMap& table,
                             std::string_view script, InsertObserver* observer,
                             const SectionCheck* check) {
  InsertPlan plan;
  if (!state.rom.loaded()) {
    plan.errors.push_back({-1, 0, 0, messages::kInsertNoRom});
    return plan;
  }
  if (blockIndex >= state.blocks.size()) {
    plan.errors.push_back({-1, 0, 0, Printf(messages::kInsertNoBlock, blockIndex)});
    return plan;
  }
  plan = PlanInsertion(state.rom.view(), state.blocks[blockIndex], table, script, observer, check);
  if (plan.ok()) RefuseOverlapsWithOtherBlocks(state.rom.view(), state.blocks, blockIndex, plan);
  if (ApplyInsertion(state.rom.image(), plan)) state.rom.romModified = true;
  return plan;
}

}  // namespace varnel::editor
