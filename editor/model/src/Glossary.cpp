/*
 * Parses tab-separated text into pairs of a source term and its agreed English, then reports the
 * terms that occur in a source string while their English is absent from the translation.
 * LoadGlossary reads the file and leaves the parsing to ParseGlossary. One malformed line rejects
 * the whole glossary, with the reason in the caller's error string.
 */
#include "varnel/editor/Glossary.h"

#include <algorithm>

#include "varnel/common/FileIo.h"

namespace varnel::editor {

namespace {

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds ASCII letters only; the bytes of other UTF-8 characters must match exactly.
bool ContainsNoCase(std::string_view text, std::string_view word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(),
                     [](char a, char b) { return Fold(a) == Fold(b); }) != text.end();
}

}  // namespace

std::optional<Glossary> ParseGlossary(std::string_view text, std::string& error) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Glossary glossary;
  size_t start = 0;
  uint32_t number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A '#' starts a comment only in the first column; after a space it belongs to the term.
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') continue;
    // The first tab splits the line, so further tabs stay in the English.
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0 || tab + 1 >= line.size()) {
      error = "line " + std::to_string(number) +
              ": a term needs the source term, a tab and the "
              "agreed English";
      return std::nullopt;
    }
    glossary.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
  }
  return glossary;
}

std::optional<Glossary> LoadGlossary(const std::filesystem::path& path, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!common::ReadWholeFile(path, bytes)) {
    error = "could not read the glossary";
    return std::nullopt;
  }
  return ParseGlossary(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                       error);
}

std::vector<std::string> GlossaryFindings(const Glossary& glossary, std::string_view source,
                                          std::string_view translation) {
  std::vector<std::string> findings;
  // Without this, a string not yet translated would report each of its terms.
  if (translation.empty()) return findings;
  for (const GlossaryTerm& t : glossary) {
    // The source term must match in letter case, the English need not.
    if (source.find(t.source) != std::string_view::npos &&
        !ContainsNoCase(translation, t.english)) {
      findings.push_back(t.source + " should read " + t.english);
    }
  }
  return findings;
}

}  // namespace varnel::editor
