#include <QApplication>
#include <QFile>

#include <iostream>

#include "compressor/window/CompressorWindow.h"
#include "varnel/common/Version.h"
#include "varnel/compressor/UtilityState.h"
#include "varnel/ui/DrawnIcon.h"
#include "varnel/ui/ProgramArguments.h"
#include "varnel/ui/QtDialogs.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace {

// The program's icon: a small "compressed" bar pattern, four rows of shrinking
// blocks.
QIcon ProgramIcon() {
  return varnel::ui::DrawnIcon([](QPainter& p, int size) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2B, 0x4C, 0x7E));
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    p.setBrush(QColor(0xF2, 0xC1, 0x4E));
    const qreal cell = size / 8.0;
    for (int row = 0; row < 4; ++row) {
      p.drawRect(QRectF(cell * 1.5, cell * (1.5 + 1.4 * row), cell * (5 - row), cell));
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  const varnel::ui::ProgramInfo info{
      "Varnel2Comp", varnel::common::VersionText(),
      "The compression utility of the Varnel2 toolkit: expands the font's compressed blocks into "
      "a data file and a block list, recompresses edited blocks and saves the ROM.",
      "ROM", "open this ROM file at start, as File > Open ROM File does"};
  // Answered before the QApplication exists, so they need no display.
  if (const auto status = varnel::ui::AnswerInfoArguments(argc, argv, info, std::cout)) {
    return *status;
  }
  QApplication app(argc, argv);
  // The QApplication has taken its own options out of argv.
  const varnel::ui::FileArgument rom = varnel::ui::ReadFileArgument(argc, argv, info, std::cerr);
  if (rom.exitStatus) return *rom.exitStatus;
  // No application title is set: message boxes carry the program's name.
  QApplication::setApplicationName(QStringLiteral("Varnel2Comp"));
  QApplication::setWindowIcon(ProgramIcon());
  // The installed desktop entry: desktops show its icon and name for the window.
  QGuiApplication::setDesktopFileName(QStringLiteral("varnel2-comp"));

  varnel::comp::UtilityState state;
  varnel::ui::QtDialogs dialogs;
  varnel::comp::window::CompressorWindow cmForm(state, dialogs);
  cmForm.LeavePlacementToWindowManager();
  cmForm.show();
  if (!rom.file.empty()) {
    cmForm.OpenROMPath(QFile::decodeName(QByteArray::fromStdString(rom.file)));
    if (!cmForm.isVisible()) return 1;  // a fatal failure closed the window
  }
  return app.exec();
}
