/*
 * Converts paths by way of QFile's encodeName and decodeName, so both directions use the same byte
 * encoding.
 */
#include "varnel/ui/Conversions.h"

#include <QFile>

namespace varnel::ui {

std::filesystem::path ToPath(const QString& file) {
  return std::filesystem::path(QFile::encodeName(file).toStdString());
}

QString ToQString(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

}  // namespace varnel::ui
