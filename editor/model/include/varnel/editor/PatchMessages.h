/*
 * Supplies the wording for applying BPS patches, warning about copier headers, creating patches
 * and correcting the header checksum, all as compile-time constants with no logic. Texts holding
 * conversions are char arrays, since printf needs a terminated string, which a string_view does
 * not promise; the others are string views. Callers must match each format's arguments in number,
 * order and type.
 */
#pragma once

#include <string_view>

namespace varnel::editor::messages::patch {

// The texts of the BPS patcher and of the header checks of both patch formats,
// printf formats where they take values. The first %s is the patch's name.
inline constexpr char kBpsWrongSource[] =
    "%s was made for a ROM with CRC32 %08X; this ROM has %08X";
// The sizes need unsigned long long arguments; uint64_t is a different type on some platforms, so
// cast it.
inline constexpr char kBpsWrongSize[] =
    "%s was made for a ROM of %llu bytes without copier header; this ROM has %llu";
// The computed CRC32 comes first and the patch's own second, the reverse of kBpsWrongSource;
// swapped arguments would still compile.
inline constexpr char kBpsDamaged[] = "%s is damaged: its bytes have CRC32 %08X and it says %08X";
inline constexpr char kBpsMalformed[] = "%s is not a valid BPS patch: %s";
inline constexpr char kBpsWrongTarget[] =
    "%s did not make the ROM it was made for: CRC32 %08X, the patch says %08X";
inline constexpr char kBpsOutOfMemory[] = "%s: no memory for the patched ROM";
// Opening takes the copier header from bit 9 of the file size: 1,049,088 bytes (1 MiB + 512) reads
// as headered, 1,048,576 as headerless. The last %s must fit before "copier header".
inline constexpr char kBpsHeaderChange[] =
    "%s: the patched image has %llu bytes; with the copier header kept, the file would read "
    "back as one %s copier header";

// IPS patches count offsets from the file's first byte, copier header included.
inline constexpr std::string_view kIpsMadeWithHeader =
    "The files have a copier header: this IPS patch is for headered ROMs only (on a ROM "
    "without header it patches the wrong bytes). A BPS patch works on both.";
inline constexpr char kIpsHeaderlessRecord[] =
    "%s writes into the first 512 bytes, where a copier header would be, and this ROM has "
    "none: the patch was probably made for a headered ROM";
// 0xFFC0 counts from the ROM data; in a headered file the title sits 512 bytes later, at 0x101C0.
inline constexpr char kIpsTitleLost[] =
    "%s leaves the ROM without its title at 0xFFC0: the patch was probably made for a ROM "
    "%s copier header";

// Create Patch... in the editor.
inline constexpr std::string_view CreatePatch1 = "Create Patch...";
inline constexpr std::string_view kCreateCaption = "Create Patch";
inline constexpr std::string_view kCreateOriginalTitle = "Create Patch: the original ROM file";
inline constexpr std::string_view kCreateSaveTitle = "Create Patch: save the patch as";
inline constexpr std::string_view kCreateSaveFilter =
    "IPS files (*.ips)|*.ips|BPS files (*.bps)|*.bps";
// Yes corresponds to PatchSource::Image, No to PatchSource::RomOnDisk.
inline constexpr std::string_view kCreateWhichQuestion =
    "The ROM has unsaved changes. Make the patch with them?\n\nYes: from the image in memory, "
    "unsaved changes included.\nNo: from the ROM file on disk, as last saved.";
inline constexpr char kCreateIdentical[] =
    "The original %s is byte-identical to %s: there is nothing to patch, and no patch was "
    "written.";
// Worded without capital or full stop, like kCreateFromDisk, to fit inside a sentence.
inline constexpr std::string_view kCreateFromImage =
    "the image in memory (unsaved changes included)";
inline constexpr std::string_view kCreateFromDisk =
    "the ROM file on disk (unsaved changes not included)";
inline constexpr std::string_view kCreateDiskUnreadable =
    "No patch was made: the ROM file on disk could not be read.";
inline constexpr char kCreateBpsWritten[] =
    "The BPS patch %s was written: %zu bytes, from the original %s to %s. It applies to the "
    "ROM with or without copier header.";
// The leading newline lets this follow another message.
inline constexpr char kCreateWentIn[] = "\nMade from %s.";

// Edit > Fix Header Checksum and its setting.
inline constexpr std::string_view FixHeaderChecksum1 = "Fix Header Checksum";
inline constexpr std::string_view FixChecksumOnSave1 = "Fix the header checksum on Save Rom File";
inline constexpr std::string_view kChecksumNoRom = "Open a ROM file first.";
inline constexpr std::string_view kChecksumTooShort =
    "The image is too short to hold the header checksum; nothing was changed.";
// Old pair first, then the new one. A matching pair adds up to FFFF, such as 1234 and EDCB.
inline constexpr char kChecksumFixed[] =
    "The header checksum was %04X (complement %04X) and is now %04X (complement %04X). "
    "Remember to SAVE the changes!";
inline constexpr char kChecksumAlreadyRight[] =
    "The header checksum %04X (complement %04X) is already right; nothing was changed.";

}  // namespace varnel::editor::messages::patch
