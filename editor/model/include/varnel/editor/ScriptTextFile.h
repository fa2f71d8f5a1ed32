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
// The same with the source text of each string (UTF-8, one per string) as a
// comment line "// text" above its ".STRING" line; a text that would read as a
// section line is left out.
std::string ScriptSkeleton(uint32_t stringCount, const std::vector<std::string>& sourceTexts);

// Creates the file with the skeleton when no file of that name exists; an
// existing file is never touched. False when it could not be created.
bool CreateScriptSkeleton(const std::filesystem::path& path, uint32_t stringCount,
                          const std::vector<std::string>* sourceTexts = nullptr);

// The editor holds a script as text of one byte per character with '\n' line
// breaks. Loading turns CR LF (and a bare LF) into '\n' and keeps every other
// byte, a lone CR included; saving writes '\n' as CR LF. So a file with CR LF
// line ends survives a load and a save byte for byte.
std::string ScriptTextFromFileBytes(std::string_view bytes);
std::string ScriptFileBytes(std::string_view text);

// Reads the file into the editor's form; empty optional when it cannot be read.
// A UTF-8 file's characters up to U+00FF become their byte, others 0x1A.
std::optional<std::string> LoadScriptText(const std::filesystem::path& path);

// Writes the text (editor's form) atomically.
common::WriteResult SaveScriptText(const std::filesystem::path& path, std::string_view text);

// The window's text is UTF-16; a character above U+00FF has no byte of its own.
// Converts to the one-byte form, or returns the position of the first such
// character (and leaves `out` unspecified), so that nothing is lost silently.
std::optional<size_t> ScriptTextFromUtf16(std::u16string_view text, std::string& out);

// How a script file's characters are stored. A file that is valid UTF-8 and
// holds at least one multi-byte sequence is UTF-8: its characters are code
// points, and those up to U+00FF draw as the built-in font's character of
// that number. Every other file is bytes, one character each (Latin-1), read
// and written exactly as they are.
enum class ScriptEncoding : uint8_t { Bytes, Utf8 };
ScriptEncoding DetectScriptEncoding(std::string_view fileBytes);

// A script in the window's form: UTF-16 with '\n' breaks, and how its file is
// stored.
struct ScriptUtf16 {
  std::u16string text;
  ScriptEncoding encoding = ScriptEncoding::Bytes;
};
ScriptUtf16 ScriptUtf16FromFileBytes(std::string_view fileBytes);
std::optional<ScriptUtf16> LoadScriptUtf16(const std::filesystem::path& path);

// The file's bytes for a window text (line breaks '\n', U+2028 or U+2029),
// written as `encoding` with CR LF line ends. A bytes file refuses any
// character above U+00FF; a UTF-8 file only one in a text line of a section
// (what the preview and the insertion encode), where every character must be
// one they can take as a byte; elsewhere, comments and the ".STRING" and
// ".ENDS" lines included, it holds anything (a byte-order mark, a source
// text). Returns the position of the refused character (`out` is then
// unspecified).
std::optional<size_t> ScriptFileBytesFromUtf16(std::u16string_view text, ScriptEncoding encoding,
                                               std::string& out);

// UTF-8 and UTF-16 of the same text; none for input that is not valid (a
// half surrogate pair, an invalid UTF-8 sequence).
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

// The first character above U+00FF inside a section, if any.
std::optional<size_t> FirstUnholdableInSection(std::u16string_view text);

// The one-byte form of a window text for the section readers (search,
// encoder, insertion): characters up to U+00FF as their byte, others (which
// may stand only outside sections) as the substitute byte 0x1A.
std::string ScriptTextForSections(std::u16string_view text);
inline constexpr char kSubstituteByte = 0x1A;

// "\"name\" was saved successfully!" for the file's name without its folder.
std::string ScriptSavedMessage(const std::filesystem::path& path);

}  // namespace varnel::editor
