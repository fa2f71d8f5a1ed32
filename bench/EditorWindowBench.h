#pragma once

// What the benchmarks of the editor's windows share: the windows shown,
// offscreen, with a ROM and its data file open as from the command line, the
// text editor ready for keystrokes, and the clock.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <chrono>
#include <filesystem>

#include "editor/window/EditorWindows.h"
#include "varnel/ui/ScriptedDialogs.h"

namespace varnel::bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct EditorBench {
  editor::EditorState state;
  ui::ScriptedDialogs dialogs;
  editor::window::EditorWindows w{state, dialogs};
  EditorBench(const std::filesystem::path& startDir, const std::filesystem::path& rom,
              const std::filesystem::path& data) {
    state.startDir = startDir.string();
    w.Show();
    w.myForm.OpenFromCommandLine(QString::fromStdString(rom.string()),
                                 QString::fromStdString(data.string()));
  }
  void SelectBlock(int row) {
    w.cmForm.SelectBlock(row);
    w.myForm.ShowSelectedBlock();
  }
};

// The text editor, its window made the active one.
inline QPlainTextEdit* ActiveTextEditor(editor::window::EditorWindows& w) {
  auto* memo = w.TxtForm.findChild<QPlainTextEdit*>(QStringLiteral("TDMemo"));
  QApplication::setActiveWindow(&w.TxtForm);
  return memo;
}

// The end of the line after the first one that holds `marker` (a section's
// first line of text after its ".STRING n").
inline QTextCursor EndOfLineAfter(const QPlainTextEdit* memo, const QString& marker) {
  QTextCursor c = memo->document()->find(marker);
  c.movePosition(QTextCursor::NextBlock);
  c.movePosition(QTextCursor::EndOfBlock);
  return c;
}

// The body of main(): offscreen unless QT_QPA_PLATFORM says otherwise.
inline int RunWindowBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace varnel::bench
