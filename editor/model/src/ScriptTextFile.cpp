#include "varnel/editor/ScriptTextFile.h"
#include "varnel/common/FileIo.h"
#include "varnel/editor/SelectionMessages.h"

#include <cstdio>
#include <fstream>
#include <new>
#include <system_error>

using namespace varnel::common;

namespace varnel::editor {

std::string ScriptFileName(uint32_t pointerTable) {
  char name[16];
  std::snprintf(name, sizeof name, "%08X.txt", pointerTable);
  return name;
}

std::filesystem::path ScriptFilePath(const std::filesystem::path& dumpsDir, uint32_t pointerTable) {
  return dumpsDir / ScriptFileName(pointerTable);
}

std::string ScriptSkeleton(uint32_t stringCount) {
  std::string text = "// Do not erase these: \n// .STRING #\n// .ENDS\n\n\n";
  for (uint32_t n = 0; n < stringCount; ++n) {
    text += ".STRING ";
    text += std::to_string(n);
    text += "\n\n\n.ENDS\n\n\n\n";
  }
  return text;
}

bool CreateScriptSkeleton(const std::filesystem::path& path, uint32_t stringCount) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec) || ec) return false;
  try {
    // "x": never replace a file that appeared meanwhile.
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) return false;
    const std::string bytes = ScriptFileBytes(ScriptSkeleton(stringCount));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
      std::filesystem::remove(path, ec);
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::string ScriptTextFromFileBytes(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

std::string ScriptFileBytes(std::string_view text) {
  std::string bytes;
  size_t breaks = 0;
  for (char c : text) breaks += c == '\n';
  bytes.reserve(text.size() + breaks);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

std::optional<std::string> LoadScriptText(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return std::nullopt;
  return ScriptTextFromFileBytes(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

WriteResult SaveScriptText(const std::filesystem::path& path, std::string_view text) {
  const std::string bytes = ScriptFileBytes(text);
  return WriteFileAtomically(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<size_t> ScriptTextFromUtf16(std::u16string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\u2029' || c == u'\u2028') c = u'\n';  // the editor's paragraph breaks
    if (c > 0xFF) return i;
    out += static_cast<char>(static_cast<unsigned char>(c));
  }
  return std::nullopt;
}

std::string ScriptSavedMessage(const std::filesystem::path& path) {
  return "\"" + path.filename().string() + std::string(messages::kTextSavedSuffix);
}

}  // namespace varnel::editor
