// Runs the editor's windows on a workspace and opens "Current Kana Dump", whose
// menu item the program keeps disabled: `varnel_kana_view_shot WORKSPACE
// [--sample-script]`. For a look under Xvfb with a window manager (drive it
// with xdotool, take pictures with import). The workspace is the sample's
// (demo.smc, demo-data.txt). With --sample-script the second block is selected
// and the data area holds a small script block in the sample table's katakana
// before the viewer is filled, as if the block's script data had been decoded;
// without it the viewer lists what the ROM open left there for the first block.

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/window/EditorWindows.h"
#include "varnel/ui/QtDialogs.h"

using namespace varnel::editor;
using namespace varnel::editor::window;

namespace {

// Three records: a text in katakana with control codes, a record without text,
// and a second text.
void PutSampleScript(varnel::common::WorkRam& work) {
  uint8_t* area = work.dataArea();
  auto put16 = [area](size_t at, uint16_t v) {
    area[at] = static_cast<uint8_t>(v);
    area[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::fill(area, area + 0x400, uint8_t{0});
  put16(0 * 64 + 2, 2);
  put16(0 * 64 + 14, 0x200);
  put16(1 * 64 + 2, 3);
  put16(2 * 64 + 2, 2);
  put16(2 * 64 + 14, 0x300);
  // Word codes: a character code's bytes in their stored order (83 41 is
  // U+30A2), control units with the code in the second byte.
  // "ヴァルネル", [Player], a line break, "カタカナ", a pause, [ClrWin], and a
  // code the table has no text for.
  const uint8_t first[] = {0x83, 0x94, 0x83, 0x40, 0x83, 0x8B, 0x83, 0x6C, 0x83, 0x8B,
                           0x00, 0xF4, 0x00, 0xFD, 0x83, 0x4A, 0x83, 0x5E, 0x83, 0x4A,
                           0x83, 0x69, 0x05, 0xF1, 0x00, 0xFC, 0x82, 0xA0, 0xFF, 0xFF};
  // "アイウ", a Yes/No choice, [Key].
  const uint8_t second[] = {0x83, 0x41, 0x83, 0x43, 0x83, 0x45, 0x00, 0xF9,
                            0x34, 0x12, 0x78, 0x56, 0x00, 0xF0, 0xFF, 0xFF};
  std::copy(std::begin(first), std::end(first), area + 0x200);
  std::copy(std::begin(second), std::end(second), area + 0x300);
  work.dataLength = 0x400;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Varnel2Text"));
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s WORKSPACE [--sample-script]\n", argv[0]);
    return 2;
  }
  const std::string workspace = argv[1];
  const bool sample = argc > 2 && std::string(argv[2]) == "--sample-script";

  EditorState state;
  varnel::ui::QtDialogs dialogs;
  EditorWindows windows(state, dialogs);
  state.startDir = workspace;
  windows.Show();
  QTimer::singleShot(500, &windows.myForm, [&] {
    windows.myForm.OpenFromCommandLine(QString::fromStdString(workspace + "/demo.smc"),
                                       QString::fromStdString(workspace + "/demo-data.txt"));
    if (sample) {
      // Block 1: the sample image ends with zeros, which marks block 0 as
      // already translated.
      windows.cmForm.SelectBlock(1);
      windows.myForm.ShowSelectedBlock();
      PutSampleScript(*state.workRam);
    }
    windows.myForm.ShowKanaDump();
  });
  return app.exec();
}
