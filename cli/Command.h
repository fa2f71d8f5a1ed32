#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "varnel/common/RomImage.h"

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
void AddKanaCommand(CLI::App& app, Action& action);
void AddInspectDataCommand(CLI::App& app, Action& action);
void AddStringCommand(CLI::App& app, Action& action);
void AddSectionCommand(CLI::App& app, Action& action);
void AddRenderCommand(CLI::App& app, Action& action);
void AddManPageCommand(CLI::App& app, Action& action);  // hidden: the build writes the manual page

// Shared helpers of the commands.

// A hexadecimal ROM offset, "0x" optional; false when the text is not one.
bool ParseHexOffset(const std::string& text, uint32_t& value);

// Opens a ROM by the programs' rules (copier header from bit 9, title check).
// On failure prints the reason on stderr and returns false.
bool LoadRom(const std::filesystem::path& path, common::RomImage& rom);

// Writes bytes to a file (atomically) or, for an empty path, to stdout.
// On failure prints the reason on stderr and returns false.
bool WriteOutput(const std::string& path, std::span<const uint8_t> bytes);

// Prints "varnel2: " and the message on stderr.
void Fail(const std::string& message);

}  // namespace varnel::cli
