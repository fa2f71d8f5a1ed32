#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/common/ImageView.h"
#include "varnel/common/Outcome.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/TableMap.h"

namespace varnel::editor {

// A problem met while inserting a block's translation.
struct InsertMessage {
  int64_t string = -1;  // index in the block; -1 for the block as a whole
  uint32_t line = 0;    // line of the script, from 1; 0 when none
  uint32_t column = 0;  // column in bytes, from 1; 0 when none
  std::string text;

  // "string 3, line 20, column 5: text" (the parts there are).
  std::string Describe() const;
};

// Where the codes of a string come from.
enum class StringSource : uint8_t {
  NoSection,     // the script has no ".STRING n" section: the string keeps its bytes
  Untranslated,  // the section has no text (blank lines only): the string keeps its bytes
  Unchanged,     // the section reads as the codes the string has: it keeps its bytes
  Translated,    // new codes
  Refused,       // the section cannot be inserted (see the errors)
};

struct SectionCodes {
  StringSource source = StringSource::NoSection;
  uint32_t line = 0;      // the ".STRING" line, from 1; 0 without a section
  uint32_t textLine = 0;  // the (first) text line, from 1; 0 without one
  std::vector<uint16_t> codes;
  std::vector<InsertMessage> errors;
  // What may not be meant and goes in all the same: a UTF-8 character.
  std::vector<InsertMessage> warnings;
  // The codes the table gives the section's text lines, all of them and also
  // when the section is refused (what the text it can encode would take).
  uint32_t codeCount = 0;
};

// Looks at the codes of a section the table has encoded, before they are
// planned in: a section it refuses gets its errors and is not inserted.
class SectionCheck {
 public:
  virtual ~SectionCheck() = default;
  virtual void Check(SectionCodes& section) const = 0;
};

// The section of string n in the script (one byte per character, '\n' line
// breaks), found as string selection finds it, through the table: blank lines
// are passed over; its one text line of at most 32 codes is Translated (when
// `check` passes it). More text lines, more codes, or text the table cannot
// encode are Refused.
SectionCodes EncodeStringSection(const TableMap& table, std::string_view script,
                                 uint32_t stringIndex, const SectionCheck* check = nullptr);

// The same for the section whose ".STRING" line holds `position` (where string
// selection's search found it; negative: no section), that line being line
// `lineNumber` (from 1) of the script.
SectionCodes EncodeSectionAt(const TableMap& table, std::string_view script, uint32_t stringIndex,
                             int64_t position, uint32_t lineNumber,
                             const SectionCheck* check = nullptr);

// The bytes of the section whose ".STRING" line holds `position` in the
// editor's text, from the start of that line to the end of its closing line,
// one byte per character. A character no byte holds is written as '?' and its
// place (in `text`) is kept in `wide`, the first only.
void SectionBytes(std::u16string_view text, size_t position, std::string& bytes, int64_t& wide);

struct StringReport {
  uint32_t index = 0;
  StringSource source = StringSource::NoSection;
  uint32_t codeCount = 0;
  uint8_t kind = 0;
  uint32_t length = 0;  // bytes of the string as stored
  bool placed = false;  // once the plan has found its place
  uint32_t offset = 0;  // ROM offset where it is stored
  std::vector<InsertMessage> errors;
};

// "string 3: translated, 24 codes, kind 0, 25 bytes at 041020" (the place once
// it is known), or "string 3: refused"; the entry a window lists per string.
std::string StringReportText(const StringReport& report);

// Told about every string of the block, in index order, once its section has
// been read; a window steps its gauge and lists the entry here.
class InsertObserver {
 public:
  virtual ~InsertObserver() = default;
  virtual void StringRead(const StringReport& report) = 0;
};

// A stretch of the text bank [start, end) that strings may be written into.
struct InsertRegion {
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t used = 0;     // bytes of the strings placed there
  uint32_t blocked = 0;  // bytes of the block's pointer table lying inside it

  uint32_t size() const { return end - start; }
  uint32_t room() const { return size() - blocked; }
  uint32_t left() const { return room() - used; }
};

struct InsertPiece {
  uint32_t offset = 0;
  std::vector<uint8_t> bytes;
};

// Everything an insertion would write, worked out before a byte is written. The
// outcome's message stays empty: a window lists the strings' entries, the errors
// and the summary instead of showing a box.
struct InsertPlan : common::Outcome {
  std::vector<StringReport> strings;
  std::vector<InsertMessage> errors;    // the strings' errors in index order, then the block's
  std::vector<InsertMessage> warnings;  // the strings' warnings in index order

  // The block's strings pack into the span its current strings occupy; those
  // that do not fit go on in the spare area when the data file declares one.
  InsertRegion span;
  bool areaUsable = false;
  InsertRegion area;
  std::string areaNote;  // why the spare area cannot be used, when it cannot

  std::vector<InsertPiece> pieces;  // the strings (identical strings share one piece)
  uint32_t pointerTable = 0;
  std::vector<uint8_t> pointerBytes;  // the new pointer table, 16 bits per string

  uint32_t inserted = 0;  // Translated strings
  uint32_t kept = 0;      // strings that keep their bytes

  bool ok() const { return errors.empty(); }
};

// Works out the insertion of the block's translation: each string with a
// section is encoded through the table into a GameString (an unchanged one
// keeps its bytes, as does a string without text); all strings are packed back
// to back in index order into the span, the last one at its end so that the
// span stays whole for the next insertion; what does not fit goes into the
// spare area; the pointer table is rewritten. Never places a byte outside the
// image, the span, the spare area or over the pointer table.
InsertPlan PlanInsertion(common::ImageView image, const BlockDescriptor& block,
                         const TableMap& table, std::string_view script,
                         InsertObserver* observer = nullptr, const SectionCheck* check = nullptr);

// Another block the data file lists may keep its pointer table or strings in
// this block's span, spare area or pointer table (a block placed in block 0's
// spare area); writing there would overwrite it without a word. Adds one error
// per such block and region to the plan, naming the block and the range that
// overlaps, so that nothing is written. Blocks with this block's pointer table
// are this block listed again.
void RefuseOverlapsWithOtherBlocks(common::ImageView image, std::span<const BlockDescriptor> blocks,
                                   uint32_t blockIndex, InsertPlan& plan);

// Writes a plan without errors into the image (all of it); false, with nothing
// written, for a plan with errors or one that does not lie inside the image.
bool ApplyInsertion(std::span<uint8_t> image, const InsertPlan& plan);

// "Inserted 11 of 12 strings (1 kept their bytes); span 041000-0410B2: ... bytes
// used, ... left" and the spare area's use when it holds strings.
std::string InsertSummary(const InsertPlan& plan);

// The editor's command on its image in memory: plans the block (the index in
// the block list) and, when the plan has no errors, writes it and sets
// romModified. A block index beyond the list or no ROM is an error of the plan.
InsertPlan InsertTranslation(EditorState& state, uint32_t blockIndex, const TableMap& table,
                             std::string_view script, InsertObserver* observer = nullptr,
                             const SectionCheck* check = nullptr);

}  // namespace varnel::editor
