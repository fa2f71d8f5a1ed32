// Varnel2Text [ROM [DATAFILE]]: the script editor. With a ROM it is opened as
// Open ROM File opens it, then the data file (asked for when none is named).

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTimer>

#include <iostream>
#include <optional>
#include <thread>  // std::jthread

#include <fontconfig/fontconfig.h>

#include "editor/window/EditorWindows.h"
#include "editor/window/WindowMessages.h"
#include "varnel/common/Version.h"
#include "varnel/editor/EditorState.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/DrawnIcon.h"
#include "varnel/ui/ImageTransfer.h"
#include "varnel/ui/ProgramArguments.h"
#include "varnel/ui/QtDialogs.h"

namespace {

// The program's icon: a text box.
QIcon ProgramIcon() {
  return varnel::ui::DrawnIcon([](QPainter& p, int size) {
    p.setPen(QPen(QColor(0xE8, 0xE8, 0xF0), size / 16.0 + 0.5));
    p.setBrush(QColor(0x1C, 0x2E, 0x9C));
    p.drawRoundedRect(QRectF(1, size * 0.2, size - 2, size * 0.6), size / 8.0, size / 8.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal cell = size / 8.0;
    for (int i = 0; i < 3; ++i) {
      p.drawRect(QRectF(cell * (1.5 + 1.8 * i), size * 0.42, cell * 1.2, cell * 1.3));
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  const varnel::ui::ProgramInfo info{
      "Varnel2Text",
      varnel::common::VersionText(),
      "The script editor of the Varnel2 toolkit: shows each game string and its translation in "
      "the game's text box while the translator writes the script.",
      "ROM",
      "open this ROM file at start, as File > Open ROM File does",
      "DATAFILE",
      "then this text block data file, without asking for it"};
  // Answered before the QApplication exists, so they need no display.
  if (const auto status = varnel::ui::AnswerInfoArguments(argc, argv, info, std::cout)) {
    return *status;
  }
  // Repaints go to the X server through the connection: typing repaints a
  // few rows of two windows per key, cheaper sent than waited for. Chosen in
  // the environment before the start thread below reads it.
  varnel::ui::ChooseImagesThroughTheConnection();
  // Two things the windows need and the display does not are made on a thread
  // of their own while the display is opened, and are ready before the windows
  // are made: the system's font configuration (dozens of files, the largest
  // cost of the first text) and the editor's state (its code tables). The
  // fonts found are the same: the library keeps one configuration for the
  // process, and its start is safe to race.
  std::optional<varnel::editor::EditorState> state;
  std::jthread ahead([&state] {
    FcInit();
    state.emplace();
  });
  QApplication app(argc, argv);
  // The QApplication has taken its own options out of argv.
  const varnel::ui::FileArgument files = varnel::ui::ReadFileArgument(argc, argv, info, std::cerr);
  if (files.exitStatus) return *files.exitStatus;
  QApplication::setApplicationName(QStringLiteral("Varnel2Text"));
  QApplication::setWindowIcon(ProgramIcon());

  // The application's title: the caption of its message boxes.
  varnel::ui::QtDialogs dialogs(varnel::ui::FromAscii(varnel::editor::messages::kApplicationTitle));
  // The session and the recent files (never the preview's marks, which the
  // data file sets).
  QSettings settings(QStringLiteral("Varnel2"), QStringLiteral("Varnel2Text"));
  ahead.join();
  // The main window is mapped first, before its satellites are made.
  varnel::editor::window::EditorWindows windows(
      *state, dialogs, &settings, varnel::editor::window::EditorWindows::Start::MainWindowFirst);
  windows.Show();
  if (!files.file.empty()) {
    const QString rom = QFile::decodeName(QByteArray::fromStdString(files.file));
    const QString data = QFile::decodeName(QByteArray::fromStdString(files.secondFile));
    QTimer::singleShot(0, &windows.myForm,
                       [&windows, rom, data] { windows.myForm.OpenFromCommandLine(rom, data); });
  }
  return app.exec();
}
