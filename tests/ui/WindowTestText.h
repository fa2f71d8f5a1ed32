#pragma once

// Paths and plain texts as the window tests hand them to Qt.

#include <QString>

#include <filesystem>
#include <string_view>

namespace varnel::testing {

inline QString Q(const std::filesystem::path& p) {
  return QString::fromStdString(p.string());
}

// Object names, captions and the libraries' message texts are Latin-1.
inline QString L(std::string_view text) {
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace varnel::testing
