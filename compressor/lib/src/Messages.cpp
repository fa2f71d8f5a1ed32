#include "varnel/compressor/Messages.h"

#include "varnel/common/Printf.h"

namespace varnel::comp::messages {

using common::Printf;

namespace {

std::string Quoted(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

std::string Bracketed(std::string_view name) {
  return " [ " + std::string(name) + " ] ";
}

}  // namespace

std::string RomSaved(std::string_view name) {
  return Quoted(name) + " has been saved!";
}

std::string Decompressed(std::string_view name) {
  return "Sucessfully decompressed to " + Quoted(name);
}

std::string BlockNotDecoded(uint32_t index, uint32_t offset, std::string_view reason) {
  return Printf("Error: Block %u at %08X not decompressed (", index, offset) + std::string(reason) +
         "). Its glyph record was left empty.";
}

std::string BlockNotOneGlyph(uint32_t index, uint32_t offset, uint32_t length) {
  return Printf("Warning: Block %u at %08X holds %u bytes, not one 32-byte glyph record.", index,
                offset, length);
}

std::string TableOutsideImage(uint32_t tableOffset) {
  return Printf("Error: The block table at %08X runs past the end of the ROM image.", tableOffset);
}

std::string CannotOpenData(std::string_view name) {
  return "Fatal Error: Could not open " + Quoted(name) + ".";
}

std::string Recompressed(std::string_view name) {
  return "Success: Data was recompressed completely!" + Bracketed(name);
}

std::string TooLarge(std::string_view name, int64_t excess) {
  return "Error: Data size too large to recompress." + Bracketed(name) + "[ " +
         std::to_string(excess) + " BYTES over ]";
}

std::string FontTooLarge(std::string_view name, int64_t excess) {
  return "FONT " + TooLarge(name, excess);
}

std::string FontChar(uint32_t glyphOffset) {
  return Printf("            Font Char = %04X.", glyphOffset);
}

std::string InvalidBlock(std::string_view name) {
  return "Error: Invalid data block." + Bracketed(name);
}

std::string DataTooLarge(std::string_view name, uint64_t excess) {
  return "Error: Data file too large for a block." + Bracketed(name) + "[ " +
         std::to_string(excess) + " BYTES over 65535 ]";
}

std::string StreamTooLarge(std::string_view name, uint64_t excess) {
  return "Error: Compressed data too long for a block." + Bracketed(name) + "[ " +
         std::to_string(excess) + " BYTES over 65535 ]";
}

std::string OutsideImage(std::string_view kindPrefix, std::string_view name, uint32_t start,
                         uint32_t end) {
  return std::string(kindPrefix) + "Error: Block does not lie inside the ROM image." +
         Bracketed(name) + Printf("[ %08X - %08X ]", start, end);
}

std::string GlyphPastEnd(std::string_view name) {
  return "FONT Error: Glyph record lies past the end of the data file." + Bracketed(name);
}

std::string NotATableBlock(std::string_view kindPrefix, std::string_view name, uint32_t start) {
  return std::string(kindPrefix) + "Error: Block is not one of the table's blocks." +
         Bracketed(name) + Printf("[ %08X ]", start);
}

std::string UnlistedTableBlock(uint32_t index, uint32_t offset) {
  return Printf(
      "Error: Block %u at %08X of the table is not in the list; repacking would overwrite it.",
      index, offset);
}

std::string TableInsideSpan(uint32_t tableOffset, uint32_t spanStart) {
  return Printf("Error: The block table at %08X lies in the space from %08X that the blocks take.",
                tableOffset, spanStart);
}

std::string TableLengthWouldChange(uint32_t tableOffset) {
  return Printf(
      "Error: The first entry of the block table at %08X would change, and with it the table's "
      "length.",
      tableOffset);
}

std::string SpanOutsideBank(uint32_t start, uint32_t end) {
  return Printf(
      "Error: The space from %08X to %08X does not lie inside the ROM image and the table's bank.",
      start, end);
}

std::string RepackTooLarge(uint64_t needed, uint32_t start, uint32_t end) {
  const uint64_t room = end - start;
  return Printf(
      "Error: The blocks need %llu bytes, %llu more than the %llu from %08X to %08X. Nothing was "
      "written.",
      static_cast<unsigned long long>(needed), static_cast<unsigned long long>(needed - room),
      static_cast<unsigned long long>(room), start, end);
}

std::string Repacked(size_t blocks, uint32_t start, uint64_t used, uint32_t end) {
  const uint64_t room = end - start;
  return Printf("Repacked %zu blocks from %08X: %llu of %llu bytes used, %llu left (up to %08X).",
                blocks, start, static_cast<unsigned long long>(used),
                static_cast<unsigned long long>(room), static_cast<unsigned long long>(room - used),
                end);
}

}  // namespace varnel::comp::messages
