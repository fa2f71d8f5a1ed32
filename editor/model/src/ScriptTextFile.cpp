/*
 * Names, creates, loads and saves script text files, and converts their text between file bytes,
 * UTF-8 and UTF-16. Files are written with CRLF while the text in memory uses LF, so loading and
 * saving pass through a pair of conversions. The encoding is detected from the bytes: either
 * UTF-8, or one character per byte. Section text has to fit in single bytes whatever the encoding,
 * so the conversions for saving return the position of the first character that cannot be kept.
 */
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/common/FileIo.h"
#include "varnel/editor/ScriptSyntax.h"
#include "varnel/editor/SelectionMessages.h"

#include <algorithm>
#include <utility>

#include <cstdio>
#include <fstream>
#include <new>
#include <system_error>

using namespace varnel::common;

namespace varnel::editor {

std::string ScriptFileName(uint32_t pointerTable) {
  char name[16];
  // At least eight digits: 0x1A2B0 gives 0001A2B0.txt, 12 characters and the terminator in a
  // buffer of 16.
  std::snprintf(name, sizeof name, "%08X.txt", pointerTable);
  return name;
}

std::filesystem::path ScriptFilePath(const std::filesystem::path& dumpsDir, uint32_t pointerTable) {
  return dumpsDir / ScriptFileName(pointerTable);
}

std::string ScriptSkeleton(uint32_t stringCount) {
  // The # stands where a number would be, so the classifier does not take this heading for a
  // section.
  std::string text = "// Do not erase these: \n// .STRING #\n// .ENDS\n\n\n";
  for (uint32_t n = 0; n < stringCount; ++n) {
    text += ".STRING ";
    text += std::to_string(n);
    text += "\n\n\n.ENDS\n\n\n\n";
  }
  return text;
}

std::string ScriptSkeleton(uint32_t stringCount, const std::vector<std::string>& sourceTexts) {
  std::string text = "// Do not erase these: \n// .STRING #\n// .ENDS\n\n\n";
  for (uint32_t n = 0; n < stringCount; ++n) {
    // The list may be shorter than the number of strings; a missing or empty source text just gets
    // no comment.
    if (n < sourceTexts.size() && !sourceTexts[n].empty()) {
      std::string comment = "// " + sourceTexts[n];
      // A line break inside the source text would end the comment and leave the rest as plain text
      // in the file.
      for (char& c : comment)
        if (c == '\n' || c == '\r') c = ' ';
      // Never a comment the search would take for a section.
      if (ClassifyScriptLine(std::string_view(comment), false).kind == ScriptLineKind::Outside)
        text += comment + "\n";
    }
    text += ".STRING ";
    text += std::to_string(n);
    text += "\n\n\n.ENDS\n\n\n\n";
  }
  return text;
}

bool CreateScriptSkeleton(const std::filesystem::path& path, uint32_t stringCount,
                          const std::vector<std::string>* sourceTexts) {
  std::error_code ec;
  // A failed query refuses as well, since the file might then exist.
  if (std::filesystem::exists(path, ec) || ec) return false;
  try {
    // "x": never replace a file that appeared meanwhile.
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) return false;
    const std::string bytes = ScriptFileBytes(
        sourceTexts ? ScriptSkeleton(stringCount, *sourceTexts) : ScriptSkeleton(stringCount));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes what is still buffered, so its result counts as much as that of the write. A
    // partly written file is removed, or its existence would block the next attempt.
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
    // Drops a CR only when an LF follows directly; a lone CR stays in the text. CR CR LF therefore
    // becomes CR LF.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

// Expects plain LF breaks: a CRLF already in the text would become CR CR LF. The breaks are
// counted first so that one allocation is enough.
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

// UTF-8 text takes the way through UTF-16 so that a character ends up as one byte for the section
// readers, with a substitute for those above 0xFF. Any other file keeps its bytes, apart from the
// line breaks.
std::optional<std::string> LoadScriptText(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return std::nullopt;
  const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (DetectScriptEncoding(file) == ScriptEncoding::Utf8)
    return ScriptTextForSections(ScriptUtf16FromFileBytes(file).text);
  return ScriptTextFromFileBytes(file);
}

namespace {

// The code point of the UTF-8 sequence at `at` and its length; length 0 when
// no valid sequence starts there (overlong forms, surrogates and values above
// U+10FFFF are not valid).
std::pair<char32_t, size_t> Utf8At(std::string_view s, size_t at) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  // The caller must keep `at` inside the string; only the bytes after the first are checked
  // against its end.
  const unsigned char c = b(at);
  if (c < 0x80) return {c, 1};
  size_t n = 0;
  char32_t cp = 0;
  // The smallest code point that needs this many bytes. C0 80 decodes to 0, which is below 0x80,
  // and so is refused as overlong.
  char32_t min = 0;
  if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return {0, 0};
  }
  if (at + n > s.size()) return {0, 0};
  for (size_t k = 1; k < n; ++k) {
    if ((b(at + k) & 0xC0) != 0x80) return {0, 0};
    // Each further byte adds six bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
    cp = (cp << 6) | (b(at + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {cp, n};
}

// The reverse of Utf8At, without its checks: callers must sort out lone surrogates first, or they
// would be encoded as they are.
void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsBreak(char16_t c) {
  return c == u'\n' || c == u'\u2029' || c == u'\u2028';
}

// The first position in a text line of a section for which `stop` holds; lines are read in pieces
// of 255 characters as the section readers take them.
template <typename Stop>
std::optional<size_t> ScanSections(std::u16string_view text, Stop stop) {
  // Carried from piece to piece and from line to line, as the classifier itself keeps nothing.
  bool inSection = false;
  size_t start = 0;
  while (true) {
    size_t end = start;
    while (end < text.size() && !IsBreak(text[end])) ++end;
    size_t piece = start;
    // The test stands at the end so that an empty line is classified once too.
    do {
      // A line of 600 characters is classified as pieces of 255, 255 and 90, each judged on its
      // own.
      const size_t pieceEnd = std::min(end, piece + 255);
      const ScriptLine kind = ClassifyScriptLine(text.substr(piece, pieceEnd - piece), inSection);
      inSection = kind.inSectionAfter;
      if (kind.kind == ScriptLineKind::SectionText) {
        for (size_t i = piece; i < pieceEnd; ++i)
          if (stop(i)) return i;
      }
      piece = pieceEnd;
    } while (piece < end);
    if (end >= text.size()) return std::nullopt;
    start = end + 1;
  }
}

}  // namespace

ScriptEncoding DetectScriptEncoding(std::string_view bytes) {
  bool multiByte = false;
  for (size_t i = 0; i < bytes.size();) {
    const size_t n = Utf8At(bytes, i).second;
    // One invalid sequence decides for the whole file, however much valid UTF-8 came before it.
    if (n == 0) return ScriptEncoding::Bytes;
    multiByte = multiByte || n > 1;
    i += n;
  }
  // Pure ASCII is reported as Bytes; both readings would give the same text.
  return multiByte ? ScriptEncoding::Utf8 : ScriptEncoding::Bytes;
}

ScriptUtf16 ScriptUtf16FromFileBytes(std::string_view bytes) {
  ScriptUtf16 script;
  script.encoding = DetectScriptEncoding(bytes);
  // The encoding is judged on the raw bytes. Dropping a CR cannot spoil it, because no multi-byte
  // sequence contains one.
  const std::string text = ScriptTextFromFileBytes(bytes);
  script.text.reserve(text.size());
  if (script.encoding == ScriptEncoding::Bytes) {
    // The cast through unsigned char makes byte E9 into U+00E9; a signed char would be extended to
    // U+FFE9.
    for (char c : text) script.text += static_cast<char16_t>(static_cast<unsigned char>(c));
    return script;
  }
  // Valid throughout: the encoding says so.
  script.text = Utf8ToUtf16(text).value_or(std::u16string());
  return script;
}

std::optional<ScriptUtf16> LoadScriptUtf16(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return std::nullopt;
  return ScriptUtf16FromFileBytes(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // D83D DE00: 0x3D shifted by 10 is 0xF400, and with 0x200 and 0x10000 that makes 0x1F600.
      AppendUtf8(0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00), out);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner has no code point, so the whole conversion fails.
      return std::nullopt;
    } else {
      AppendUtf8(c, out);
    }
  }
  return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto [cp, n] = Utf8At(text, i);
    if (n == 0) return std::nullopt;
    if (cp >= 0x10000) {
      // 0x1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its lower ten, 0x200,
      // give DE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += n;
  }
  return out;
}

// Gives a position in UTF-16 units. Text outside the sections, such as comments, may hold any
// character.
std::optional<size_t> FirstUnholdableInSection(std::u16string_view text) {
  return ScanSections(text, [&](size_t i) { return text[i] > 0xFF; });
}

// Returns nothing on success and the position of the offending unit on failure. With Bytes every
// character has to fit in one byte; with UTF-8 only section text has to.
std::optional<size_t> ScriptFileBytesFromUtf16(std::u16string_view text, ScriptEncoding encoding,
                                               std::string& out) {
  if (encoding == ScriptEncoding::Bytes) {
    // Collected apart, so that out stays untouched when a character is refused.
    std::string bytes;
    if (const std::optional<size_t> at = ScriptTextFromUtf16(text, bytes)) return at;
    out = ScriptFileBytes(bytes);
    return std::nullopt;
  }
  if (const std::optional<size_t> at = FirstUnholdableInSection(text)) return at;
  // From here on out is filled as the scan goes, so a lone surrogate found later leaves it
  // incomplete. Its content counts only when no position is returned.
  out.clear();
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsBreak(c)) {
      out += "\r\n";
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      AppendUtf8(0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00), out);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return i;  // half a pair: no character at all
    } else {
      AppendUtf8(c, out);
    }
  }
  return std::nullopt;
}

// Loses characters but cannot fail, unlike ScriptTextFromUtf16. The high half of a pair writes the
// substitute and the low half writes nothing.
std::string ScriptTextForSections(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (IsBreak(c)) {
      out += '\n';
    } else if (c <= 0xFF) {
      out += static_cast<char>(static_cast<unsigned char>(c));
    } else if (c < 0xDC00 || c > 0xDFFF) {  // a pair counts as one character
      out += kSubstituteByte;
    }
  }
  return out;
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
    // Has to come before the range test, which would refuse these breaks as above 0xFF.
    if (c == u'\u2029' || c == u'\u2028') c = u'\n';  // the editor's paragraph breaks
    // On this return out still holds the text before the refused character.
    if (c > 0xFF) return i;
    out += static_cast<char>(static_cast<unsigned char>(c));
  }
  return std::nullopt;
}

std::string ScriptSavedMessage(const std::filesystem::path& path) {
  return "\"" + path.filename().string() + std::string(messages::kTextSavedSuffix);
}

}  // namespace varnel::editor
