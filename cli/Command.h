#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "varnel/common/FileIo.h"
#include "varnel/common/RomImage.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/TableMap.h"

namespace varnel::comp {
struct UtilityState;
struct OpenRomOutcome;
}  // namespace varnel::comp

namespace varnel::cli {

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// A command registers its subcommand and, when it is chosen, leaves the work to
// run after the whole command line has been parsed.
using Action = std::function<int()>;

void AddDecodeCommand(CLI::App& app, Action& action);
void AddEncodeCommand(CLI::App& app, Action& action);
void AddDemoCommand(CLI::App& app, Action& action);
void AddDecompressCommand(CLI::App& app, Action& action);
void AddRecompressCommand(CLI::App& app, Action& action);
void AddPatchCommand(CLI::App& app, Action& action);
void AddMakeIpsCommand(CLI::App& app, Action& action);
void AddMakeBpsCommand(CLI::App& app, Action& action);
void AddKanaCommand(CLI::App& app, Action& action);
void AddKanaDumpCommand(CLI::App& app, Action& action);
void AddInspectDataCommand(CLI::App& app, Action& action);
void AddStringCommand(CLI::App& app, Action& action);
void AddSectionCommand(CLI::App& app, Action& action);
void AddRenderCommand(CLI::App& app, Action& action);
void AddFixChecksumCommand(CLI::App& app, Action& action);
void AddRepackCommand(CLI::App& app, Action& action);
void AddCheckCommand(CLI::App& app, Action& action);
void AddInsertCommand(CLI::App& app, Action& action);
void AddSourceCommand(CLI::App& app, Action& action);
void AddExportCommand(CLI::App& app, Action& action);
void AddImportCommand(CLI::App& app, Action& action);
void AddFontExportCommand(CLI::App& app, Action& action);
void AddFontImportCommand(CLI::App& app, Action& action);
void AddManPageCommand(CLI::App& app, Action& action);  // hidden: the build writes the manual page

// Shared helpers of the commands.

// A hexadecimal ROM offset, "0x" optional; false when the text is not one.
bool ParseHexOffset(const std::string& text, uint32_t& value);

// An address as the utility's menu items carry them: hexadecimal, "$" or "0x"
// optional, a game address ($D3113F) or a ROM offset, mapped by clearing bits 22
// and 23; false when the text is not one.
bool ParseRomAddress(const std::string& text, uint32_t& value);

// True (with the reason on stderr) when `output` names an existing file that is
// one of `inputs`, so a command never replaces what it reads. `hint` follows the
// reason ("use --in-place ..." where writing over the ROM is meant).
bool OutputNamesAnInput(const std::string& output, const std::vector<std::string>& inputs,
                        const std::string& hint = "");

// The data files a block list names (see comp::DataFilesOfList): the inputs a
// recompress or repack reads beside the ROM and the list.
std::vector<std::string> ListDataFiles(const std::string& list);

// Maps an input file whole (common::MappedFile); one larger than `limit` bytes
// is refused unmapped with "PATH: `tooLarge`".
// The first call makes a SIGBUS (the file cut short by another program while
// it is mapped) end the process with kCutShortMessage and kExitFailed; so a
// command touches mapped bytes only before it writes anything.
bool MapInput(const std::string& path, uint64_t limit, const std::string& tooLarge,
              common::MappedFile& out);
inline constexpr char kCutShortMessage[] =
    "varnel2: an input file was cut short by another program while it was read; nothing was "
    "written\n";

// --fix-checksum on a command that writes a ROM.
void AddFixChecksumFlag(CLI::App* cmd, bool& fix);

// With `fix`, recomputes the header checksum pair of the image about to be
// written to `target` and says so on stderr. False (with the reason) when the
// image is too short to hold the pair; without `fix` the image is left as it is.
bool FixChecksumIfAsked(bool fix, std::span<uint8_t> image, const std::string& target);

// Opens a ROM by the programs' rules (copier header from bit 9, title check).
// On failure prints the reason on stderr and returns false.
bool LoadRom(const std::filesystem::path& path, common::RomImage& rom);

// Writes bytes to a file (by WriteFileAtomically's rules) or, for an empty path,
// to stdout. `lock`: the command's lock on the file, held since it read it.
// On failure prints the reason on stderr and returns false.
bool WriteOutput(const std::string& path, std::span<const uint8_t> bytes,
                 const common::TargetLock* lock = nullptr);

// The outputs of a command that writes a batch of new files (pictures, blocks):
// each written as WriteOutput does but without a sync (common::Durability::Batch),
// of the file or of its folder: a crash may lose them, and a sync of the folder
// cost more than the whole encoding of a block.
class BatchOutput {
 public:
  bool Write(const std::string& path, std::span<const uint8_t> bytes);
};

// True for "-" and for a path that names the file standard output goes to
// (-o /dev/stdout): a summary printed there would land among the bytes.
bool IsStandardOutput(const std::string& path);

// Locks a file that the command reads and writes back (--in-place), before it
// reads it. False (with the reason printed) when another writer kept it locked.
bool LockForUpdate(const std::filesystem::path& path, common::TargetLock& lock);

// -o OUT or --in-place, exactly one, for a command that writes the ROM it reads.
void AddRomOutputOptions(CLI::App* cmd, std::string& output, bool& inPlace);

// Opens ROM into the utility's state for a command that writes it; in place,
// the ROM stays locked from the read to the write. False, with the reason on
// stderr, when it is locked by another program or does not open.
bool OpenRomForUpdate(const std::string& rom, bool inPlace, common::TargetLock& lock,
                      comp::UtilityState& state);

// Prints why the utility's open of ROM failed; for a file cut short, its size
// and the size it needs first.
void FailRomOpen(const std::string& rom, const comp::OpenRomOutcome& opened);

// Prints a write's failure or warning; on success notes the file as written.
bool ReportWrite(const std::string& path, const common::WriteResult& result);

// The files this run wrote, so that a failure afterwards can say they were.
void NoteWritten(const std::string& path);
const std::vector<std::string>& WrittenFiles();

// Prints "varnel2: " and the message on stderr.
void Fail(const std::string& message);

// The table file as insertion reads it; empty (and said) when it cannot be
// read. Each line that looks like an entry but is not read as written is told
// once, as "demo.tbl line 70: ...", before any script position names its text.
std::optional<editor::TableMap> LoadInsertionTable(const std::string& path);

// Prints the data file's warnings on stderr, each as
// "varnel2: warning: demo-data.txt line 3: ...".
void WarnDataFile(const std::string& path, const std::vector<editor::DataFileWarning>& warnings);

}  // namespace varnel::cli
