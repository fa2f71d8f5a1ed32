/*
 * Words the messages for saving, decompressing, recompressing, repacking and glyph sheets. The
 * functions keep no state and check nothing: amounts such as an excess come worked out, or must be
 * in the order the subtraction needs. Names are joined on as strings and never become part of a
 * Printf format, so a percent sign in a file name comes out unchanged.
 */
#include "varnel/compressor/Messages.h"

#include "varnel/common/Printf.h"

namespace varnel::comp::messages {

using common::Printf;

namespace {

// The view is copied into a string first, as it need not end in a zero byte.
std::string Quoted(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

// The outer spaces belong to the layout: TooLarge puts its next bracket straight after, giving " [
// a.bin ] [ 5 BYTES over ]".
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

// The reason lands inside the parentheses, so it is passed without brackets or a full stop.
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

// The excess is signed here, and std::to_string takes the 64-bit value without a format that
// depends on the platform.
std::string TooLarge(std::string_view name, int64_t excess) {
  return "Error: Data size too large to recompress." + Bracketed(name) + "[ " +
         std::to_string(excess) + " BYTES over ]";
}

std::string FontTooLarge(std::string_view name, int64_t excess) {
  return "FONT " + TooLarge(name, excess);
}

// Goes out as an entry of its own after the FONT error it belongs to. Four digits are the least,
// not the most: glyph 3 shows as 0060, glyph 2048 as 10000.
std::string FontChar(uint32_t glyphOffset) {
  return Printf("            Font Char = %04X.", glyphOffset);
}

std::string InvalidBlock(std::string_view name) {
  return "Error: Invalid data block." + Bracketed(name);
}

// The 65535 is fixed text, while callers work out the excess from kMaxBlockData; the two have to
// change together. A file of 65540 bytes is 5 over.
std::string DataTooLarge(std::string_view name, uint64_t excess) {
  return "Error: Data file too large for a block." + Bracketed(name) + "[ " +
         std::to_string(excess) + " BYTES over 65535 ]";
}

// As with DataTooLarge, the limit is written out here, but the excess comes from kMaxStreamLength
// and counts compressed bytes.
std::string StreamTooLarge(std::string_view name, uint64_t excess) {
  return "Error: Compressed data too long for a block." + Bracketed(name) + "[ " +
         std::to_string(excess) + " BYTES over 65535 ]";
}

// kindPrefix is "FONT " with its space, or empty; it is put on as it is.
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

// The end is the first address after the space, so a space may end exactly where the image or the
// bank does.
std::string SpanOutsideBank(uint32_t start, uint32_t end) {
  return Printf(
      "Error: The space from %08X to %08X does not lie inside the ROM image and the table's bank.",
      start, end);
}

// Only for blocks that do not fit: needed must be above end - start, and end not below start, or
// the unsigned subtractions wrap. For 300 bytes from 00001000 to 00001100 the room is 256, so 44
// are missing.
std::string RepackTooLarge(uint64_t needed, uint32_t start, uint32_t end) {
  const uint64_t room = end - start;
  // uint64_t is a different type from platform to platform; the casts make the arguments match
  // %llu.
  return Printf(
      "Error: The blocks need %llu bytes, %llu more than the %llu from %08X to %08X. Nothing was "
      "written.",
      static_cast<unsigned long long>(needed), static_cast<unsigned long long>(needed - room),
      static_cast<unsigned long long>(room), start, end);
}

// The counterpart of RepackTooLarge: used must not be above the room, or the rest wraps. 200 bytes
// used of 256 leave 56.
std::string Repacked(size_t blocks, uint32_t start, uint64_t used, uint32_t end) {
  const uint64_t room = end - start;
  return Printf("Repacked %zu blocks from %08X: %llu of %llu bytes used, %llu left (up to %08X).",
                blocks, start, static_cast<unsigned long long>(used),
                static_cast<unsigned long long>(room), static_cast<unsigned long long>(room - used),
                end);
}

// The wanted size comes before the glyph count in the parameters but last in the text, so keep the
// arguments in the order of the format.
std::string SheetWrongSize(uint32_t width, uint32_t height, uint32_t wantWidth, uint32_t wantHeight,
                           uint32_t glyphs, uint32_t columns, uint32_t scale) {
  return Printf("The picture is %u x %u pixels; %u glyphs in %u columns at scale %u make %u x %u.",
                width, height, glyphs, columns, scale, wantWidth, wantHeight);
}

// cellHeight comes without its grid line, which is added here: a cell of 16 makes 17 per row. The
// "plus 1" in the text is the line that closes the picture.
std::string SheetWrongWidth(uint32_t width, uint32_t height, uint32_t wantWidth,
                            uint32_t cellHeight, uint32_t columns, uint32_t scale) {
  return Printf(
      "The picture is %u x %u pixels; %u columns at scale %u make %u pixels across and %u per row "
      "of glyphs, plus 1.",
      width, height, columns, scale, wantWidth, cellHeight + 1);
}

std::string SheetIndexTooHigh(uint32_t x, uint32_t y, uint32_t index) {
  return Printf("Pixel (%u, %u) has palette index %u: a glyph has four values, the indexes 0 to 3.",
                x, y, index);
}

// x and y are picture pixels, row and column glyph pixels; all count from 0, as does the glyph.
// The scale is passed three times, once for each place in the sentence.
std::string SheetPixelNotUniform(uint32_t x, uint32_t y, uint32_t glyph, int row, int column,
                                 uint32_t scale) {
  return Printf(
      "Pixel (%u, %u) differs from the rest of glyph %u's pixel at row %d, column %d (at scale "
      "%u each glyph pixel is %u x %u pixels of one index).",
      x, y, glyph, row, column, scale, scale, scale);
}

std::string GlyphCountDiffers(uint32_t pictureGlyphs, uint32_t tableGlyphs) {
  return Printf("The picture holds %u glyphs, the font's table %u.", pictureGlyphs, tableGlyphs);
}

// Exactly 1 takes the singular, so none reads as "0 errors".
std::string GlyphsDecompressed(size_t blocks, size_t errors) {
  return Printf("%zu blocks decompressed, %zu %s", blocks, errors,
                errors == 1 ? "error" : "errors");
}

std::string GlyphsRecompressed(size_t blocks, size_t errors) {
  return Printf("%zu blocks recompressed, %zu %s", blocks, errors,
                errors == 1 ? "error" : "errors");
}

// With a 512-byte header, a table at ROM 130000 is shown as file 130200; without a header both
// numbers are the same.
std::string RomOpenedStatus(std::string_view name, uint32_t headerSize, uint32_t tableOffset,
                            uint32_t glyphs) {
  // The menu item's $D30200 is the table's file offset with a copier header;
  // the status line gives both forms.
  return std::string(name) + Printf(": font table at ROM %06X (file %06X), %u glyphs", tableOffset,
                                    tableOffset + headerSize, glyphs);
}

std::string GlyphsSaved(std::string_view name, size_t glyphs) {
  return Quoted(name) + Printf(" saved: %zu glyphs.", glyphs);
}

// The text promises that the old file is intact, so it suits only a save that leaves the target
// alone when it fails.
std::string GlyphsNotSaved(std::string_view name) {
  return "Error: " + Quoted(name) + " could not be saved; the file was left as it was.";
}

// For a size that 32 does not divide, such as 100 bytes.
std::string NotGlyphRecords(std::string_view name, size_t bytes) {
  return "Error: " + Quoted(name) +
         Printf(" holds %zu bytes, not whole 32-byte glyph records.", bytes);
}

}  // namespace varnel::comp::messages
