// Draws Varnel2Comp's window after a decompression of the sample ROM and saves
// a picture of the screen: `varnel_comp_screenshot OUT.png [--menu]`. Run it
// under Xvfb (xvfb-run) to see the window as the real platform draws it; with
// --menu the Edit menu and its submenu are open.

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "CompressorFixture.h"
#include "compressor/window/CompressorWindow.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::common;
using namespace varnel::comp;
using varnel::comp::window::CompressorWindow;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Varnel2Comp"));
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png [--menu]\n", argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const bool menu = argc > 2 && QByteArray(argv[2]) == "--menu";

  varnel::testing::ScratchDir dir("shot");
  const auto rom = varnel::testing::WriteDemoRom(dir.path(), true);
  UtilityState state;
  varnel::ui::ScriptedDialogs dialogs;
  CompressorWindow form(state, dialogs);
  state.startDir = dir.path();
  form.show();
  dialogs.QueueOpen(QString::fromStdString(rom.string()));
  form.OpenROMFile1->trigger();
  form.DataC02001->trigger();

  if (menu) {
    QTimer::singleShot(300, [&] {
      form.Edit1->popup(
          form.mapToGlobal(form.MainMenu1->actionGeometry(form.Edit1->menuAction()).bottomLeft()));
      QTimer::singleShot(200, [&] {
        form.Edit1->setActiveAction(form.DecompressBlock1->menuAction());
        form.DecompressBlock1->popup(form.Edit1->mapToGlobal(
            form.Edit1->actionGeometry(form.DecompressBlock1->menuAction()).topRight()));
      });
    });
  }
  QTimer::singleShot(1000, [&] {
    const QRect area(0, 0, 420, 360);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const bool ok = shot.save(out);
    std::fprintf(stderr, "%s %s (%d entries)\n", ok ? "saved" : "could not save",
                 out.toLocal8Bit().constData(), form.ListBox1->count());
    app.exit(ok ? 0 : 1);
  });
  return app.exec();
}
