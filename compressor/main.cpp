#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "compressor/Vq2_main.h"
#include "varnel/compressor/UtilityState.h"
#include "varnel/ui/QtDialogs.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace {

// The program's icon, drawn here rather than shipped as a binary.
QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2B, 0x4C, 0x7E));
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    p.setBrush(QColor(0xF2, 0xC1, 0x4E));
    const qreal cell = size / 8.0;
    // A small "compressed" bar pattern: four rows of shrinking blocks.
    for (int row = 0; row < 4; ++row) {
      p.drawRect(QRectF(cell * 1.5, cell * (1.5 + 1.4 * row), cell * (5 - row), cell));
    }
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // No application title is set: message boxes carry the program's name.
  QApplication::setApplicationName(QStringLiteral("Varnel2Comp"));
  QApplication::setWindowIcon(ProgramIcon());
  // The installed desktop entry: desktops show its icon and name for the window.
  QGuiApplication::setDesktopFileName(QStringLiteral("varnel2-comp"));

  varnel::comp::UtilityState state;
  varnel::ui::QtDialogs dialogs;
  varnel::comp::window::TcmForm cmForm(state, dialogs);
  cmForm.show();
  return app.exec();
}
