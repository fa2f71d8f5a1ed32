#include <cstdio>
#include <iostream>

#include "Command.h"

#include "varnel/common/Address.h"
#include "varnel/common/FileIo.h"
#include "varnel/common/HeaderChecksum.h"

using namespace varnel::common;

namespace varnel::cli {

void Fail(const std::string& message) {
  std::cerr << "varnel2: " << message << "\n";
}

bool ParseHexOffset(const std::string& text, uint32_t& value) {
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
  }
  if (digits.empty() || digits.size() > 8) return false;
  uint32_t v = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  value = v;
  return true;
}

bool ParseRomAddress(const std::string& text, uint32_t& value) {
  std::string digits = text;
  if (!digits.empty() && digits[0] == '$') digits.erase(0, 1);
  if (!ParseHexOffset(digits, value)) return false;
  value = SnesToFileOffset(value);
  return true;
}

bool OutputNamesAnInput(const std::string& output, const std::vector<std::string>& inputs,
                        const std::string& hint) {
  if (output.empty() || output == "-") return false;
  for (const std::string& input : inputs) {
    std::error_code ec;
    // Only files that exist can be read, so only they can be overwritten;
    // equivalent() also sees links and other spellings of the same file.
    if (std::filesystem::exists(output, ec) && std::filesystem::exists(input, ec) &&
        std::filesystem::equivalent(output, input, ec)) {
      Fail(output + ": the output is one of the input files; nothing was written" +
           (hint.empty() ? "" : " (" + hint + ")"));
      return true;
    }
  }
  return false;
}

void AddFixChecksumFlag(CLI::App* cmd, bool& fix) {
  cmd->add_flag("--fix-checksum", fix,
                "recompute the header checksum and its complement (0xFFDC-0xFFDF of the image) "
                "as emulators check them; without it they are written as they were");
}

namespace {

std::string Hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", unsigned{value});
  return text;
}

}  // namespace

bool FixChecksumIfAsked(bool fix, std::span<uint8_t> image, const std::string& target) {
  if (!fix) return true;
  const ChecksumFix done = FixHeaderChecksum(image);
  if (!done.ok) {
    Fail(target + ": the image is too short to hold the header checksum; nothing was written");
    return false;
  }
  std::cerr << "varnel2: " << target << ": header checksum " << Hex4(done.after.checksum)
            << ", complement " << Hex4(done.after.complement);
  if (done.changed()) {
    std::cerr << " (were " << Hex4(done.before.checksum) << " and " << Hex4(done.before.complement)
              << ")\n";
  } else {
    std::cerr << " (unchanged)\n";
  }
  return true;
}

bool LoadRom(const std::filesystem::path& path, RomImage& rom) {
  RomReadResult read = ReadRomFile(path);
  switch (read.status) {
    case RomReadStatus::Ok:
      rom.file = std::move(read.file);
      rom.romHeaderSize = read.headerSize;
      rom.romPath = path.string();
      rom.romModified = false;
      return true;
    case RomReadStatus::CannotOpen:
      Fail(path.string() + ": Could not open ROM file.");
      return false;
    case RomReadStatus::OutOfMemory:
      Fail(path.string() + ": Could not allocate needed memory.");
      return false;
    case RomReadStatus::WrongTitle:
      Fail(path.string() + ": This is not the correct ROM (its internal title is not \"" +
           std::string(kExpectedTitle) + "\").");
      return false;
  }
  return false;
}

bool WriteOutput(const std::string& path, std::span<const uint8_t> bytes) {
  if (path.empty() || path == "-") {
    // A full disk or a closed pipe may show only when the buffer is flushed.
    if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) ||
        std::fflush(stdout) != 0) {
      Fail("could not write to standard output");
      return false;
    }
    return true;
  }
  const WriteResult result = WriteFileAtomically(path, bytes);
  if (!result.ok) {
    Fail(path + ": could not write: " + result.detail);
    return false;
  }
  return true;
}

}  // namespace varnel::cli
