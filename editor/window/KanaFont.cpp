#include "editor/window/KanaFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringDecoder>
#include <QStringEncoder>

#include <string_view>

#include "varnel/ui/Fonts.h"

namespace varnel::editor::window {

namespace {

QStringList JapaneseFamilies() {
  return QFontDatabase::families(QFontDatabase::Japanese);
}

constexpr std::string_view kCrLf = "\r\n";

}  // namespace

bool JapaneseFontInstalled() {
  static const bool installed = !JapaneseFamilies().isEmpty();
  return installed;
}

QFont KanaFont(int pixelHeight) {
  QStringList families = ui::GothicFamilies();
  const QStringList japanese = JapaneseFamilies();
  if (!japanese.isEmpty() && !families.contains(japanese.first())) families << japanese.first();
  return ui::NamedFont(families, pixelHeight);
}

DrawableCharacter DrawableIn(const QFont& font) {
  if (JapaneseFontInstalled()) return {};
  // The metrics answer for the font together with its fallbacks.
  return [metrics = QFontMetrics(font)](char16_t c) { return metrics.inFontUcs4(c); };
}

KanaListing KanaListingText(const std::vector<std::string>& items,
                            const DrawableCharacter& drawable) {
  std::string bytes;
  for (const std::string& item : items) {
    bytes += item;
    bytes += kCrLf;
  }
  // Stateless: a lead byte at the end of a line becomes a replacement
  // character instead of waiting for the next line.
  QStringDecoder decode("Shift_JIS", QStringConverter::Flag::Stateless);
  QStringEncoder encode("Shift_JIS");
  KanaListing listing;
  const std::string_view all(bytes);
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = std::min(all.find(kCrLf, start), all.size());
    const std::string_view line = all.substr(start, end - start);
    QString text = decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
    if (drawable) {
      QString shown;
      shown.reserve(text.size());
      for (QChar c : text) {
        if (c.unicode() < 0x80 || c == QChar::ReplacementCharacter || drawable(c.unicode())) {
          shown += c;
          continue;
        }
        const QByteArray code = encode(QString(c));
        shown += QLatin1Char('{') + QString::fromLatin1(code.toHex().toUpper()) + QLatin1Char('}');
        listing.codesShown = true;
      }
      text = std::move(shown);
    }
    if (start > 0) listing.text += QLatin1Char('\n');
    listing.text += text;
    start = end + kCrLf.size();
  }
  // The last item's line break leaves the caret an empty line, as a memo does.
  if (!bytes.empty()) listing.text += QLatin1Char('\n');
  return listing;
}

}  // namespace varnel::editor::window
