/*
 * Paints each size into a pixmap of its own and collects them in one icon.
 */
#include "varnel/ui/DrawnIcon.h"

#include <QPixmap>

namespace varnel::ui {

QIcon DrawnIcon(const std::function<void(QPainter& painter, int size)>& draw) {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixmap is used.
      QPainter p(&pixmap);
      p.setRenderHint(QPainter::Antialiasing);
      draw(p, size);
    }
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace varnel::ui
