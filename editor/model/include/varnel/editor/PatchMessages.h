#pragma once

#include <string_view>

namespace varnel::editor::messages::patch {

// The texts of the BPS patcher and of the header checks of both patch formats,
// printf formats where they take values. The first %s is the patch's name.
inline constexpr std::string_view kBpsWrongSource =
    "%s was made for a ROM with CRC32 %08X; this ROM has %08X";
inline constexpr std::string_view kBpsWrongSize =
    "%s was made for a ROM of %llu bytes without copier header; this ROM has %llu";
inline constexpr std::string_view kBpsDamaged =
    "%s is damaged: its bytes have CRC32 %08X and it says %08X";
inline constexpr std::string_view kBpsMalformed = "%s is not a valid BPS patch: %s";
inline constexpr std::string_view kBpsWrongTarget =
    "%s did not make the ROM it was made for: CRC32 %08X, the patch says %08X";
inline constexpr std::string_view kBpsOutOfMemory = "%s: no memory for the patched ROM";
inline constexpr std::string_view kBpsHeaderChange =
    "%s: the patched image has %llu bytes; with the copier header kept, the file would read "
    "back as one %s copier header";

// IPS patches count offsets from the file's first byte, copier header included.
inline constexpr std::string_view kIpsMadeWithHeader =
    "The files have a copier header: this IPS patch is for headered ROMs only (on a ROM "
    "without header it patches the wrong bytes). A BPS patch (make-bps) works on both.";
inline constexpr std::string_view kIpsHeaderlessRecord =
    "%s writes into the first 512 bytes, where a copier header would be, and this ROM has "
    "none: the patch was probably made for a headered ROM";
inline constexpr std::string_view kIpsTitleLost =
    "%s leaves the ROM without its title at 0xFFC0: the patch was probably made for a ROM "
    "%s copier header";

}  // namespace varnel::editor::messages::patch
