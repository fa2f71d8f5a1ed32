#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace varnel::ui {

// Paths cross between Qt and the libraries in the file system's own encoding.
std::filesystem::path ToPath(const QString& file);
QString ToQString(const std::filesystem::path& path);

// The libraries' texts (messages, captions, status texts) are ASCII.
inline QString FromAscii(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Texts with a path or a system's reason in them are UTF-8.
inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Script text is bytes, one character each: byte b is U+00bb, so every byte
// value keeps a character of its own.
inline QString FromBytes(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace varnel::ui
