#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "varnel/common/FileIo.h"
#include "varnel/common/RomImage.h"

namespace varnel::editor {

// The per-block script text file, named after the block's pointer table:
// "%08X.txt" in the Dumps folder.
std::string ScriptFileName(uint32_t pointerTable);
std::filesystem::path ScriptFilePath(const std::filesystem::path& dumpsDir, uint32_t pointerTable);

// The text of a new file: three comment lines, two empty lines, then for every
// string ".STRING n", two empty lines, ".ENDS" and three empty lines. In the
// editor's form (line breaks '\n'); ScriptFileBytes gives the file's CR LF bytes.
std::string ScriptSkeleton(uint32_t stringCount);

// Creates the file with the skeleton when no file of that name exists; an
// existing file is never touched. False when it could not be created.
bool CreateScriptSkeleton(const std::filesystem::path& path, uint32_t stringCount);

// The editor holds a script as text of one byte per character with '\n' line
// breaks. Loading turns CR LF (and a bare LF) into '\n' and keeps every other
// byte, a lone CR included; saving writes '\n' as CR LF. So a file with CR LF
// line ends survives a load and a save byte for byte.
std::string ScriptTextFromFileBytes(std::string_view bytes);
std::string ScriptFileBytes(std::string_view text);

// Reads the file into the editor's form; empty optional when it cannot be read.
std::optional<std::string> LoadScriptText(const std::filesystem::path& path);

// Writes the text (editor's form) atomically.
common::WriteResult SaveScriptText(const std::filesystem::path& path, std::string_view text);

// The window's text is UTF-16; a character above U+00FF has no byte of its own.
// Converts to the one-byte form, or returns the position of the first such
// character (and leaves `out` unspecified), so that nothing is lost silently.
std::optional<size_t> ScriptTextFromUtf16(std::u16string_view text, std::string& out);

// "\"name\" was saved successfully!" for the file's name without its folder.
std::string ScriptSavedMessage(const std::filesystem::path& path);

}  // namespace varnel::editor
