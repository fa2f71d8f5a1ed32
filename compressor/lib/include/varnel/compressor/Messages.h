#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varnel::comp::messages {

// Every text the compression utility shows, spelled as the utility has always
// shown them (the spelling "Sucessfully" included). The texts marked "ours" are
// for cases the old texts never covered; they follow the pattern of the others.

// Message boxes.
inline constexpr std::string_view kCannotOpenRom = "Error: Could not open ROM file.";
inline constexpr std::string_view kOutOfMemory = "Fatal Error: Could not allocate needed memory.";
inline constexpr std::string_view kWrongRom =
    "This is not the correct ROM.\nPlease load the correct ROM file.";
inline constexpr std::string_view kCannotCreateDirectory =
    "Error: Could not create needed directory.";
inline constexpr std::string_view kCannotOpenOutput =
    "Fatal Error: Could not open output file. Closing decompressor...";
inline constexpr std::string_view kCannotOpenList = "Error: Could not open TEXT SOURCE file.";
std::string RomSaved(std::string_view name);  // "\"name\" has been saved!"
// Ours: a file far larger than any dump of the game, refused before it is read.
inline constexpr std::string_view kRomTooLarge =
    "This file is too large to be the correct ROM.\nPlease load the correct ROM file.";
// Ours: Save ROM File on a write-protected file, or while another program saves it.
inline constexpr std::string_view kRomReadOnly = "Error: ROM file is read-only. It was not saved.";
inline constexpr std::string_view kRomInUse =
    "Error: Another program is saving the ROM file. It was not saved; please try again.";
// Ours: a decompression in which a block failed replaces no earlier files.
inline constexpr std::string_view kDecompressKeptFiles =
    "Error: Not every block could be decompressed. \"VQ2_0000.dat\" and \"compfile.txt\" "
    "were left as they were.";

// Message list entries of a decompression.
std::string Decompressed(std::string_view name);  // Sucessfully decompressed to "name"
// Ours: a block that cannot be decoded (unknown type, outside the image).
std::string BlockNotDecoded(uint32_t index, uint32_t offset, std::string_view reason);
// Ours: a block whose output is not one 32-byte glyph record.
std::string BlockNotOneGlyph(uint32_t index, uint32_t offset, uint32_t length);
// Ours: the table runs past the end of the image.
std::string TableOutsideImage(uint32_t tableOffset);

// Message list entries of a recompression.
std::string CannotOpenData(std::string_view name);            // Fatal Error: Could not open "name".
std::string Recompressed(std::string_view name);              // Success: ... [ name ]
std::string TooLarge(std::string_view name, int64_t excess);  // .COMP
std::string FontTooLarge(std::string_view name, int64_t excess);  // .FONT, first entry
std::string FontChar(uint32_t glyphOffset);                       // "            Font Char = 00A0."
std::string InvalidBlock(std::string_view name);  // Error: Invalid data block. [ name ]
// Ours: more than 65,535 bytes of data, or a stream longer than 65,535 bytes.
std::string DataTooLarge(std::string_view name, uint64_t excess);
std::string StreamTooLarge(std::string_view name, uint64_t excess);
// Ours: the block's start and end do not lie inside the image (or end < start + 5).
std::string OutsideImage(std::string_view kindPrefix, std::string_view name, uint32_t start,
                         uint32_t end);
// Ours: a .FONT line whose 32-byte record lies (partly) past the end of its file.
std::string GlyphPastEnd(std::string_view name);

// Ours: repacking a list (varnel2 repack).
std::string NotATableBlock(std::string_view kindPrefix, std::string_view name, uint32_t start);
std::string UnlistedTableBlock(uint32_t index, uint32_t offset);
std::string TableInsideSpan(uint32_t tableOffset, uint32_t spanStart);
std::string TableLengthWouldChange(uint32_t tableOffset);
std::string SpanOutsideBank(uint32_t start, uint32_t end);
std::string RepackTooLarge(uint64_t needed, uint32_t start, uint32_t end);
std::string Repacked(size_t blocks, uint32_t start, uint64_t used, uint32_t end);

// Ours: the font as a picture (varnel2 font-export / font-import) and the glyph window.
std::string SheetWrongSize(uint32_t width, uint32_t height, uint32_t wantWidth, uint32_t wantHeight,
                           uint32_t glyphs, uint32_t columns, uint32_t scale);
std::string SheetWrongWidth(uint32_t width, uint32_t height, uint32_t wantWidth,
                            uint32_t cellHeight, uint32_t columns, uint32_t scale);
std::string SheetIndexTooHigh(uint32_t x, uint32_t y, uint32_t index);
std::string SheetPixelNotUniform(uint32_t x, uint32_t y, uint32_t glyph, int row, int column,
                                 uint32_t scale);
std::string GlyphCountDiffers(uint32_t pictureGlyphs, uint32_t tableGlyphs);
std::string GlyphsDecompressed(size_t blocks,
                               size_t errors);  // "512 blocks decompressed, 0 errors"
std::string GlyphsRecompressed(size_t blocks,
                               size_t errors);  // "512 blocks recompressed, 0 errors"
std::string RomOpenedStatus(std::string_view name, uint32_t headerSize, uint32_t tableOffset,
                            uint32_t glyphs);
std::string GlyphsSaved(std::string_view name, size_t glyphs);
std::string GlyphsNotSaved(std::string_view name);
std::string NotGlyphRecords(std::string_view name, size_t bytes);

}  // namespace varnel::comp::messages
