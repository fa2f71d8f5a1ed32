#include "varnel/ui/Fonts.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QListView>
#include <QStyledItemDelegate>

namespace varnel::ui {

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(height_);
    return size;
  }

 private:
  int height_;
};

}  // namespace

QStringList InstalledFamilyFirst(const QStringList& families) {
  QStringList installed = QFontDatabase::families();
  for (QString& name : installed) {
    // A family that more than one foundry makes is listed as "Family [Foundry]".
    const qsizetype foundry = name.indexOf(QLatin1String(" ["));
    if (foundry > 0) name.truncate(foundry);
  }
  for (qsizetype i = 0; i < families.size(); ++i) {
    if (!installed.contains(families[i], Qt::CaseInsensitive)) continue;
    if (i == 0) break;
    QStringList first = families;
    first.move(i, 0);
    return first;
  }
  return families;
}

QFont NamedFont(const QStringList& families, int pixelHeight) {
  QFont font;
  font.setFamilies(InstalledFamilyFirst(families));
  font.setPixelSize(pixelHeight);
  return font;
}

QStringList CourierNewFamilies() {
  return {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
          QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")};
}

QStringList ArialFamilies() {
  return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
}

QStringList SansSerifFamilies() {
  return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
          QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

QStringList GothicFamilies() {
  return {QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic"),
          QStringLiteral("Noto Sans Mono CJK JP")};
}

void SetFixedRowHeight(QAbstractItemView* view, int height) {
  view->setItemDelegate(new FixedHeightDelegate(height, view));
  if (auto* list = qobject_cast<QListView*>(view)) list->setUniformItemSizes(true);
}

}  // namespace varnel::ui
