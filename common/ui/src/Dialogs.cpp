#include "varnel/ui/Dialogs.h"

#include <QRegularExpression>

namespace varnel::ui {

namespace {

// The patterns of one filter entry, normalised: split on ';' (and on blanks
// and commas, as Qt separates them), empty ones dropped, "*.*" as "*".
QStringList Patterns(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
  QStringList patterns;
  for (QString p : text.split(separators, Qt::SkipEmptyParts)) {
    if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    if (!patterns.contains(p)) patterns << p;
  }
  return patterns;
}

QString Entry(QString description, const QStringList& patterns) {
  description = description.trimmed();
  // "IPS files (*.ips)" already names its patterns; say them once.
  if (description.endsWith(QLatin1Char(')'))) {
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0) {
      const QString inside = description.mid(open + 1, description.size() - open - 2);
      if (Patterns(inside) == patterns) description = description.left(open).trimmed();
    }
  }
  const QString list = patterns.join(QLatin1Char(' '));
  if (description.isEmpty()) return list;
  return description + QStringLiteral(" (") + list + QLatin1Char(')');
}

}  // namespace

QString ToQtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = Patterns(parts[i + 1]);
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    entries << Entry(parts[i], patterns);
  }
  // A lone last part: patterns without a description, or a description that
  // carries its patterns in parentheses.
  if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty()) {
    const QString last = parts.last().trimmed();
    if (last.contains(QLatin1Char('('))) {
      entries << last;
    } else {
      entries << Entry(QString(), Patterns(last));
    }
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace varnel::ui
