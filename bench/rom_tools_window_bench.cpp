// The editor's ROM tools in their windows, offscreen: a keystroke and a string
// selection with "Hex Data" shown against the same with it hidden (the hex
// window follows selections only, so the keystroke must not notice it), and
// View Kana Dump of a block of 65,535 strings.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "EditorWindowBench.h"
#include "TestFiles.h"
#include "editor/window/EditorWindows.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::bench;
using namespace varnel::editor;
using namespace varnel::editor::window;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

namespace {

// The sample workspace with a block of 65,535 strings.
struct Workspace {
  vt::ScratchDir dir{"rom-tools-bench"};
  fs::path rom = dir.path() / "demo.smc";
  fs::path data = dir.path() / "demo-data.txt";
  Workspace() {
    varnel::demo::WriteDemoWorkspace(dir.path());
    vt::WriteFileText(data, vt::ReadFileText(data) + ".BLOCK $CC0000 $CE0000 0 65535\r\n");
  }
};

struct Editor : EditorBench {
  Editor(const Workspace& ws, bool hexShown) : EditorBench(ws.dir.path(), ws.rom, ws.data) {
    w.HexForm.setVisible(hexShown);  // the sample's data file hides it
    if (hexShown && !QTest::qWaitForWindowExposed(&w.HexForm)) std::abort();
  }
};

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// A letter and a Backspace in turn at the end of string 0's line, and the
// paints they cause (with the hex window shown there must be none of it).
void BM_KeystrokeHex(benchmark::State& bench) {
  static Workspace ws;
  const bool hex = bench.range(0) != 0;
  Editor editor(ws, hex);
  QPlainTextEdit* memo = ActiveTextEditor(editor.w);
  memo->setTextCursor(EndOfLineAfter(memo, QStringLiteral(".STRING 0")));
  memo->setFocus();
  const int fills = editor.w.HexForm.fills();
  const int before = memo->document()->characterCount();
  std::vector<double> ms;
  int n = 0;
  for (auto _ : bench) {
    const bool letter = (n++ & 1) == 0;
    const auto start = Clock::now();
    QTest::keyClick(memo, letter ? Qt::Key_A : Qt::Key_Backspace);
    // Whatever the keystroke asked to be painted is painted.
    QCoreApplication::processEvents();
    ms.push_back(Ms(Clock::now() - start));
    if (letter && memo->document()->characterCount() != before + 1) {
      bench.SkipWithError("the keystroke did not reach the text");
    }
  }
  if (editor.w.HexForm.fills() != fills) bench.SkipWithError("typing refilled the hex window");
  bench.counters["median_ms"] = Median(ms);
}
BENCHMARK(BM_KeystrokeHex)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("hex")
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// Strings 0 and 1 of the first block in turn, as a list click selects them;
// with the hex window shown, its page, glyph and paint too.
void BM_SelectStringHex(benchmark::State& bench) {
  static Workspace ws;
  const bool hex = bench.range(0) != 0;
  Editor editor(ws, hex);
  std::vector<double> ms;
  int n = 0;
  for (auto _ : bench) {
    const auto start = Clock::now();
    editor.w.cmForm.SelectString(n++ & 1);
    editor.w.myForm.ShowSelectedString(SelectionTrigger::ListClick);
    if (hex) editor.w.HexForm.repaint();
    ms.push_back(Ms(Clock::now() - start));
  }
  if (hex && !editor.w.HexForm.isVisible()) bench.SkipWithError("the hex window is hidden");
  bench.counters["median_ms"] = Median(ms);
}
BENCHMARK(BM_SelectStringHex)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("hex")
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// View Kana Dump of the block of 65,535 strings: 65,535 sections in the viewer.
void BM_ViewKanaDump65535(benchmark::State& bench) {
  static Workspace ws;
  Editor editor(ws, false);
  editor.SelectBlock(3);
  if (editor.state.currentStringCount != 65535) bench.SkipWithError("not the 65,535 strings");
  std::vector<double> ms;
  for (auto _ : bench) {
    const auto start = Clock::now();
    editor.w.myForm.ShowKanaDump();
    ms.push_back(Ms(Clock::now() - start));
  }
  bench.counters["median_ms"] = Median(ms);
}
BENCHMARK(BM_ViewKanaDump65535)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv);
}
