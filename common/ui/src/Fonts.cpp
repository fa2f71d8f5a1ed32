/*
 * Builds fonts from ordered family lists and fixes the row height of item views. The family
 * functions supply lists for NamedFont, which leaves the choice among them to Qt;
 * SetFixedRowHeight works through a delegate that changes the size hint.
 */
#include "varnel/ui/Fonts.h"

#include <QAbstractItemView>
#include <QListView>
#include <QStyledItemDelegate>

namespace varnel::ui {

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The measured width is kept; only the height is replaced.
    size.setHeight(height_);
    return size;
  }

 private:
  int height_;
};

}  // namespace

QFont NamedFont(const QStringList& families, int pixelHeight) {
  QFont font;
  font.setFamilies(families);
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
  // A view does not own its delegate, so the view is also made its parent, which deletes it.
  view->setItemDelegate(new FixedHeightDelegate(height, view));
  // With equal heights a list view need not measure each row.
  if (auto* list = qobject_cast<QListView*>(view)) list->setUniformItemSizes(true);
}

}  // namespace varnel::ui
