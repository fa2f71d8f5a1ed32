/*
 * Turns the strings of a script data area into readable text, with control codes written as
 * bracketed names. A string index selects a fixed-size record, and the record's text offset,
 * counted from the start of the same area, is where decoding begins. The decoded text is split at
 * its line breaks and laid out either as one dump text or as a list of view items. Both layouts
 * make the same choice for a section: decoded text, a line for a marked block, or a line for a
 * record that is not text. The selection functions feed them from the editor state, and the file
 * writer saves the dump.
 */
#include "varnel/editor/Kana.h"
#include "varnel/common/FileIo.h"

#include <cstdio>

#include "varnel/editor/EditorState.h"
#include "varnel/editor/KanaMessages.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

// ConvertToKana writes this break and KanaLines splits at it, so both have to use the same
// sequence.
constexpr std::string_view kCrLf = "\r\n";

// prefix, `digits` upper-case hexadecimal digits of value, suffix: what
// "prefix%0<digits>X suffix" would print, without a printf for every unit of a
// long string.
void AppendHex(std::string& out, std::string_view prefix, unsigned value, int digits,
               std::string_view suffix = "]") {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += prefix;
  // Highest digit first: 0x1A2B with 4 digits uses shifts 12, 8, 4 and 0 and gives 1A2B. Bits
  // above the requested digits are dropped.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
  out += suffix;
}

// Little-endian: the bytes 34 12 give 0x1234. Nothing is checked here, so the caller must know
// that at + 1 lies inside the area.
uint16_t Word(std::span<const uint8_t> area, size_t at) {
  return static_cast<uint16_t>(area[at] | (area[at + 1] << 8));
}

// The longest case fits the buffer: 8 characters of prefix, 20 digits of a 64-bit index and the
// terminator make 29.
std::string Section(size_t i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, ".STRING %zu", i);
  return buf;
}

enum class SectionKind { Text, Marked, NonText };

// Fills record for text records only. For NonText it stays as the caller passed it, so its offset
// may be used only in the Text case. An index past the last whole record is NonText too, and a
// marked block does not change that.
SectionKind KindOf(std::span<const uint8_t> area, size_t i, bool blockMarked,
                   ScriptRecord& record) {
  const auto r = ReadScriptRecord(area, i);
  if (!r || r->kind != ScriptRecord::kTextKind) return SectionKind::NonText;
  record = *r;
  return blockMarked ? SectionKind::Marked : SectionKind::Text;
}

}  // namespace

// Decodes from p up to FF FF, or until fewer than two bytes are left; a start beyond the area
// gives an empty string. The second byte of a unit decides its meaning: F0 and above is a control
// code, anything lower belongs to a character.
std::string ConvertToKana(std::span<const uint8_t> area, size_t p, const DoubleByteTable& table) {
  std::string out;
  // Every step moves on by at least one byte, and no unit is read unless all its
  // bytes lie inside the area.
  while (p < area.size() && area.size() - p >= 2) {
    const uint8_t b0 = area[p];
    const uint8_t b1 = area[p + 1];
    // Has to come before the control codes, where FF as second byte only moves the scan on by one.
    if (b0 == 0xFF && b1 == 0xFF) break;
    if (b1 >= 0xF0) {
      size_t step = 2;
      switch (b1) {
        case 0xF0:
          out += "[Key]";
          break;
        case 0xF1:
          // The argument is the first byte of the unit: 3C F1 gives [Pause$3C].
          AppendHex(out, "[Pause$", b0, 2);
          break;
        case 0xF2:
          out += "[$F200]";
          break;
        case 0xF3:
          out += "[SFX]";
          break;
        case 0xF4:
          out += "[Player]";
          break;
        case 0xF5:
          out += "[MEM_Num]";
          break;
        case 0xF6:
          out += "[MEM_Text]";
          break;
        case 0xF7:
          out += "[FadeIn]";
          break;
        case 0xF8:
          out += "[FadeOut]";
          break;
        case 0xF9:
          // This code carries two more words. If they do not fit in the area, the text so far is
          // returned without the code. 00 F9 34 12 78 56 gives [Yes-No][$1234][$5678].
          if (area.size() - p < 6) return out;
          AppendHex(out, "[Yes-No][$", Word(area, p + 2), 4);
          AppendHex(out, "[$", Word(area, p + 4), 4);
          step = 6;
          break;
        case 0xFA:
          out += "[$FA00]";
          break;
        case 0xFB:
          out += "[FixTextBox]";
          break;
        case 0xFC:
          out += "[ClrWin]";
          out += kCrLf;
          break;
        case 0xFD:
          out += kCrLf;
          break;
        default:  // FE, and FF that does not end the string: the scan resumes at b1
          // Drops b0 without writing anything: in 12 FE FD the next unit is FE FD, a line break.
          step = 1;
          break;
      }
      p += step;
      continue;
    }
    // The table index takes the first byte as the high one, while the fallback tag prints the unit
    // as a little-endian word: 01 20 looks up entry 0x0120, but without a text there it is shown
    // as [$2001].
    const CharTableEntry& entry = table[(size_t{b0} << 8) | b1];
    if (entry.textLength != 0) {
      // The text as a zero-terminated string, as the window would take it.
      out.append(entry.text.data(), std::min(entry.text.find('\0'), entry.text.size()));
    } else {
      AppendHex(out, "[$", Word(area, p), 4);
    }
    p += 2;
  }
  return out;
}

// A break at the very end adds no empty line, but breaks in a row do: A, CRLF, CRLF, B, CRLF gives
// "A", "" and "B". An empty text gives no lines.
std::vector<std::string> KanaLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find(kCrLf, pos);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(pos));
      break;
    }
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end + kCrLf.size();
  }
  return lines;
}

std::optional<ScriptRecord> ReadScriptRecord(std::span<const uint8_t> area, size_t index) {
  // Bounding the index by division keeps the multiplication below from overflowing and leaves out
  // a partial record at the end of the area.
  if (index >= area.size() / ScriptRecord::kSize) return std::nullopt;
  const size_t at = index * ScriptRecord::kSize;
  ScriptRecord r;
  r.kind = Word(area, at + 2);
  r.textOffset = Word(area, at + 14);
  return r;
}

// Each block has one byte, counted back from the last byte of the image, and is marked when that
// byte equals its number: block 3 needs a 3 in the fourth byte from the end. A byte cannot equal a
// number above 255, so such blocks are never marked.
bool IsBlockMarked(const RomImage& rom, uint32_t block) {
  if (block > 255) return false;
  const size_t size = rom.imageSize();
  if (size < size_t{block} + 1) return false;
  return rom.romData()[size - 1 - block] == block;
}

std::string KanaDumpText(std::span<const uint8_t> area, const DoubleByteTable& table,
                         size_t stringCount, bool blockMarked) {
  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += kCrLf;
  };
  for (size_t i = 0; i < stringCount; ++i) {
    ScriptRecord record;
    const SectionKind kind = KindOf(area, i, blockMarked, record);
    line(Section(i));
    switch (kind) {
      case SectionKind::Text:
        for (const std::string& l : KanaLines(ConvertToKana(area, record.textOffset, table))) {
          line(l);
        }
        break;
      case SectionKind::Marked:
        line(messages::kKanaMarkedLine);
        break;
      case SectionKind::NonText:
        line(messages::kKanaNonTextLine);
        break;
    }
    line(".ENDS");
    line("");
  }
  return out;
}

// Text sections are spread over several items, with the breaks around the text as items of their
// own and the decoded lines without any. The other two kinds become a single item that carries its
// breaks inside.
std::vector<std::string> KanaViewItems(std::span<const uint8_t> area, const DoubleByteTable& table,
                                       size_t stringCount, bool blockMarked) {
  std::vector<std::string> items;
  const std::string crlf(kCrLf);
  for (size_t i = 0; i < stringCount; ++i) {
    ScriptRecord record;
    const SectionKind kind = KindOf(area, i, blockMarked, record);
    const std::string head = ".STRING " + std::to_string(i);
    switch (kind) {
      case SectionKind::Text:
        items.push_back(head);
        items.push_back(crlf);
        for (std::string& l : KanaLines(ConvertToKana(area, record.textOffset, table))) {
          items.push_back(std::move(l));
        }
        items.push_back(".ENDS");
        items.push_back(crlf + crlf);
        break;
      case SectionKind::Marked:
        items.push_back(head + crlf + std::string(messages::kKanaMarkedLine) + crlf + ".ENDS" +
                        crlf + crlf);
        break;
      case SectionKind::NonText:
        items.push_back(head + crlf + std::string(messages::kKanaNonTextLine) + crlf + ".ENDS" +
                        crlf + crlf);
        break;
    }
  }
  return items;
}

// The ROM tells whether the block is marked and the work RAM holds the strings, so without either
// one there is no dump.
std::optional<std::string> KanaDumpOfSelection(const EditorState& state) {
  if (!state.rom.loaded() || !state.workRam) return std::nullopt;
  return KanaDumpText(KanaDataArea(*state.workRam), state.doubleByteTable, state.currentStringCount,
                      IsBlockMarked(state.rom, state.currentBlock));
}

std::optional<std::vector<std::string>> KanaViewOfSelection(const EditorState& state) {
  if (!state.rom.loaded() || !state.workRam) return std::nullopt;
  return KanaViewItems(KanaDataArea(*state.workRam), state.doubleByteTable,
                       state.currentStringCount, IsBlockMarked(state.rom, state.currentBlock));
}

KanaDumpResult WriteKanaDumpFile(const EditorState& state, const std::filesystem::path& path) {
  KanaDumpResult result;
  const std::optional<std::string> text = KanaDumpOfSelection(state);
  if (!text) return result;
  // Set before the write, so a caller can tell a failed write from having had nothing to dump.
  result.ran = true;
  const WriteResult w = WriteFileAtomically(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text->data()), text->size()));
  if (!w.ok) {
    result.message = messages::kKanaDumpCannotCreate;
    result.detail = w.detail;
    return result;
  }
  result.written = true;
  result.message = messages::kKanaDumpDone;
  return result;
}

}  // namespace varnel::editor
