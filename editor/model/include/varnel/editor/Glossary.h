#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::editor {

// A glossary of agreed names: a UTF-8 text file, one term a line, the source
// term, a tab, the agreed English. Blank lines and lines beginning with '#'
// are comments; a line without a tab, or with an empty side, is refused.
struct GlossaryTerm {
  std::string source;
  std::string english;
};
using Glossary = std::vector<GlossaryTerm>;

std::optional<Glossary> ParseGlossary(std::string_view text, std::string& error);
std::optional<Glossary> LoadGlossary(const std::filesystem::path& path, std::string& error);

// The terms a string breaks: its source text holds the term and its
// translation (empty: untranslated, never a finding) lacks the agreed English
// (compared without regard to the case of ASCII letters). Each as
// "ヴァルネル should read Varnel".
std::vector<std::string> GlossaryFindings(const Glossary& glossary, std::string_view source,
                                          std::string_view translation);

}  // namespace varnel::editor
