/*
 * Gives the commands their common ways to parse addresses, open ROMs, guard and write outputs, and
 * report on stderr. Most helpers print the reason for a failure through Fail and return false or
 * an empty value, so the calling command only has to choose its exit code. An update in place must
 * lock the ROM, then read it, then pass the same lock to WriteOutput. File writes from WriteOutput
 * and BatchOutput meet in ReportWrite, which records each success in a list shared by the whole
 * process.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "Command.h"

#include "varnel/common/Address.h"
#include "varnel/common/FileIo.h"
#include "varnel/common/HeaderChecksum.h"
#include "varnel/compressor/BlockListFile.h"
#include "varnel/compressor/UtilityState.h"

using namespace varnel::common;

namespace varnel::cli {

// Prints and returns; it does not end the process, so the caller must still return its failure.
void Fail(const std::string& message) {
  std::cerr << "varnel2: " << message << "\n";
}

// At most eight digits are accepted, which is what 32 bits can hold, so the shifts below never
// lose a digit. The result is assigned only after the last character has passed, leaving the
// caller's value untouched on failure.
bool ParseHexOffset(const std::string& text, uint32_t& value) {
  std::string digits = text;
  // The length test keeps a bare "0x" whole; it is then refused at the "x" instead of being read
  // as an empty number.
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
    // Each digit moves the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  value = v;
  return true;
}

bool ParseRomAddress(const std::string& text, uint32_t& value) {
  std::string digits = text;
  if (!digits.empty() && digits[0] == '$') digits.erase(0, 1);
  if (!ParseHexOffset(digits, value)) return false;
  // Game addresses and file offsets go through the same mapping: $D3113F becomes 0x13113F, and an
  // offset with bits 22 and 23 clear stays as it is.
  value = SnesToFileOffset(value);
  return true;
}

bool OutputNamesAnInput(const std::string& output, const std::vector<std::string>& inputs,
                        const std::string& hint) {
  // Both spellings mean standard output, which has no path to compare with the inputs.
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

std::vector<std::string> ListDataFiles(const std::string& list) {
  std::vector<std::string> files;
  for (const std::filesystem::path& path : comp::DataFilesOfList(list))
    files.push_back(path.string());
  return files;
}

void AddFixChecksumFlag(CLI::App* cmd, bool& fix) {
  cmd->add_flag("--fix-checksum", fix,
                "recompute the header checksum and its complement (0xFFDC-0xFFDF of the image) "
                "as emulators check them; without it they are written as they were");
}

namespace {

// Four digits with leading zeros, so 0xA5 prints as "00A5"; the buffer has room for them and the
// terminating zero.
std::string Hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", unsigned{value});
  return text;
}

}  // namespace

// Changes the caller's image in place, so it has to run before the bytes are handed to the writer.
// On false the caller must not write, since the message already says that nothing was written.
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

namespace {

// Why a file without the title where its size puts it is no whole ROM, when its
// size tells: a dump is a whole number of 32 KiB banks (plus 512 bytes with a
// copier header) and reaches at least past the header at 0xFFC0, so a file cut
// short keeps its title but has neither. Empty when the size is not the fault.
std::string ShortRomReason(const std::filesystem::path& path) {
  std::vector<uint8_t> file;
  // An unreadable file gives no reason, and the callers fall back on the title message.
  if (!ReadWholeFile(path, file)) return {};
  const uint64_t size = file.size();
  const std::string has = "it has " + std::to_string(size) + " bytes";
  const uint32_t bySize = CopierHeaderSize(size);
  // The size suggests whether there is a copier header, but a file cut short can suggest wrongly.
  // So the other form is tried as well: 0x200 - bySize turns 0 into 512 and 512 into 0.
  for (const uint32_t header : {bySize, 0x200 - bySize}) {
    // The size comparison must come first, because subspan with an offset beyond the end is
    // undefined.
    if (size < header || !HasExpectedTitle(std::span<const uint8_t>(file).subspan(header))) {
      continue;
    }
    const std::string form = header ? " with a 512-byte copier header" : " without copier header";
    constexpr uint32_t kSizeCodeAt = 0xFFD7;  // the ROM size in the header: 1 KiB << code
    // A file that ends before the size byte gets code 0, which the range test below rejects.
    const uint8_t code = size > header + kSizeCodeAt ? file[header + kSizeCodeAt] : 0;
    // Codes 8 to 13 stand for 256 KiB to 8 MiB. With code 12 and a copier header the file should
    // have 512 + (1024 << 12) = 4194816 bytes; anything less is reported with both numbers.
    if (code >= 8 && code <= 13 && size < header + (1024ull << code)) {
      return "The file is too short: " + has + ", and the ROM" + form +
             " whose title it holds has " + std::to_string(header + (1024ull << code)) +
             " bytes by its header";
    }
    // The low 15 bits are the remainder after whole banks. 4194816 leaves 512, which matches a
    // copier header, so the size is not at fault in this form and the other one is tried; 600000
    // leaves 10176 and is reported.
    if ((size & 0x7FFF) == header) continue;
    return "The file is cut short or padded: " + has +
           ", which is no whole number of 32768-byte banks, although its title is where a ROM" +
           form + " has it";
  }
  // Reached when neither form explained the failure. The 0x40 bytes added are the rest of the
  // header after the title's offset.
  const uint64_t least = uint64_t{bySize} + kTitleOffset + 0x40;
  if (size < least) {
    return "The file is too short: " + has + ", and a ROM of this game needs at least " +
           std::to_string(least) + " to hold its header at 0xFFC0";
  }
  return {};
}

}  // namespace

// The caller's image is filled only on success; every failure leaves it as it was and has printed
// its reason.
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
    case RomReadStatus::WrongTitle: {
      // The reason drawn from the size is preferred, since a truncated file can hold the right
      // title and a message about the title would mislead.
      const std::string reason = ShortRomReason(path);
      if (!reason.empty()) {
        Fail(path.string() + ": " + reason + ". This is not the correct ROM.");
        return false;
      }
      Fail(path.string() + ": This is not the correct ROM: " + WrongTitleReason(read) + ".");
      return false;
    }
    case RomReadStatus::TooLarge: {
      // If the size cannot be had, the sentence still reads well: "the file is far larger than any
      // ROM" in place of a byte count.
      std::error_code ec;
      const auto size = std::filesystem::file_size(path, ec);
      Fail(path.string() + ": the file is " +
           (ec ? std::string("far") : std::to_string(size) + " bytes,") +
           " larger than any ROM of this game can be (" + std::to_string(kMaxRomFileSize >> 20) +
           " MiB at most); it was not read.");
      return false;
    }
  }
  return false;
}

// Device and inode together identify a file, and stat follows links, so another name for the same
// target is recognised. A path that does not exist yet fails stat and gives false.
bool IsStandardOutput(const std::string& path) {
  if (path.empty() || path == "-") return true;
  struct stat named {};
  struct stat out {};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(1, &out) == 0 && named.st_dev == out.st_dev &&
         named.st_ino == out.st_ino;
}

void AddRomOutputOptions(CLI::App* cmd, std::string& output, bool& inPlace) {
  // The group exists for its require_option(1): CLI11 then refuses a command line with neither or
  // both of the two options during the parse, before any ROM is opened.
  CLI::Option_group* where = cmd->add_option_group("output", "where the ROM is written");
  where->add_option("-o,--output", output, "write the ROM to OUT")->option_text("OUT");
  where->add_flag("--in-place", inPlace, "write the ROM back to ROM");
  where->require_option(1);
}

bool OpenRomForUpdate(const std::string& rom, bool inPlace, TargetLock& lock,
                      comp::UtilityState& state) {
  // The lock comes before the read, so no other program that respects it can change the ROM
  // between this read and the later write. With an output path the ROM is not written, and no lock
  // is taken.
  if (inPlace && !LockForUpdate(rom, lock)) return false;
  const comp::OpenRomOutcome opened = comp::OpenRomFile(state, rom);
  if (!opened.opened()) {
    FailRomOpen(rom, opened);
    return false;
  }
  return true;
}

void FailRomOpen(const std::string& rom, const comp::OpenRomOutcome& opened) {
  std::string reason;
  if (opened.status == comp::OpenRomStatus::WrongTitle) {
    reason = ShortRomReason(rom);
    if (reason.empty()) {
      // The utility keeps no reason; the file is read again up to its title.
      const RomReadResult read = ReadRomFile(rom);
      // The status is tested again because the second read may end differently from the first, for
      // instance if the file has changed since; the utility's own message then stands alone.
      if (read.status == RomReadStatus::WrongTitle) reason = WrongTitleReason(read);
    }
  }
  Fail(rom + ": " + (reason.empty() ? "" : reason + ". ") + opened.message);
}

bool LockForUpdate(const std::filesystem::path& path, TargetLock& lock) {
  LockResult locked = LockTarget(path);
  // Only a lock held by someone else stops the command. Every other outcome goes on with whatever
  // lock came back.
  if (locked.status == LockStatus::InUse) {
    Fail(path.string() + ": " + locked.detail + "; nothing was written.");
    return false;
  }
  // A file that cannot be locked (or needs no lock) is read and written as before.
  lock = std::move(locked.lock);
  return true;
}

namespace {
// Paths in the order they were written, repeats included. Output to standard output never gets
// here, because WriteOutput returns before ReportWrite.
std::vector<std::string> gWrittenFiles;
}  // namespace

void NoteWritten(const std::string& path) {
  gWrittenFiles.push_back(path);
}

const std::vector<std::string>& WrittenFiles() {
  return gWrittenFiles;
}

bool ReportWrite(const std::string& path, const WriteResult& result) {
  if (!result.ok) {
    // Write-protected or locked: the file was left alone, not damaged.
    Fail(path + (result.status == WriteStatus::Failed ? ": could not write: " : ": not written: ") +
         result.detail);
    return false;
  }
  // A warning comes with a successful write, so the file is still noted and true is returned.
  if (!result.warning.empty()) {
    std::cerr << "varnel2: " << path << ": warning: " << result.warning << "\n";
  }
  NoteWritten(path);
  return true;
}

bool WriteOutput(const std::string& path, std::span<const uint8_t> bytes, const TargetLock* lock) {
  if (path.empty() || path == "-") {
    // A full disk or a closed pipe may show only when the buffer is flushed.
    if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) ||
        std::fflush(stdout) != 0) {
      Fail("could not write to standard output");
      return false;
    }
    return true;
  }
  WriteOptions options;
  options.lock = lock;
  return ReportWrite(path, WriteFileAtomically(path, bytes, options));
}

std::optional<editor::TableMap> LoadInsertionTable(const std::string& path) {
  std::string refusal;
  // Doubtful lines do not cost the caller the table: they are warned about and the table is
  // returned. Only a failed load gives an empty result.
  std::optional<editor::TableMap> table = editor::LoadTableMap(path, &refusal);
  if (!table) {
    Fail(path + (refusal.empty() ? ": could not read the table file" : ": " + refusal));
    return table;
  }
  const std::string name = std::filesystem::path(path).filename().string();
  for (const editor::TableMap::LineProblem& p : table->lineProblems) {
    std::cerr << "varnel2: warning: " << name << " line " << p.line << ": " << p.text << "\n";
  }
  return table;
}

void WarnDataFile(const std::string& path, const std::vector<editor::DataFileWarning>& warnings) {
  const std::string name = std::filesystem::path(path).filename().string();
  for (const editor::DataFileWarning& w : warnings) {
    std::cerr << "varnel2: warning: " << name << " line " << w.line << ": " << w.text << "\n";
  }
}

bool BatchOutput::Write(const std::string& path, std::span<const uint8_t> bytes) {
  // Standard output has no durability to choose, so it takes the ordinary path; files differ from
  // WriteOutput only in the batch setting and in carrying no lock.
  if (path.empty() || path == "-") return WriteOutput(path, bytes);
  WriteOptions options;
  options.durability = Durability::Batch;
  return ReportWrite(path, WriteFileAtomically(path, bytes, options));
}

bool MapInput(const std::string& path, uint64_t limit, const std::string& tooLarge,
              MappedFile& out) {
  // A function-local static runs its initialiser once, on the first call, and keeps the result. If
  // the handler could not be installed, every later call refuses to map as well.
  static const bool handled = EndProcessOnCutShortMapping(kCutShortMessage, kExitFailed);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The size is checked before the file is opened for mapping; a file of exactly limit bytes is
  // accepted. An error in reading the size falls through to the general message below.
  if (!ec && size > limit) {
    Fail(path + ": " + tooLarge);
    return false;
  }
  if (ec || !handled || !out.Open(path)) {
    Fail(path + ": could not read the file");
    return false;
  }
  return true;
}

}  // namespace varnel::cli
