// The editor's windows under load, offscreen: a keystroke in a 1 MB script to
// the presented picture, selecting a block of 65,535 strings, and the ROM open
// with a 2,048-glyph font.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "EditorWindowBench.h"
#include "TestFiles.h"
#include "editor/window/EditorWindows.h"
#include "editor/window/VideoBox.h"
#include "varnel/compressor/Encoder.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"
#include "varnel/editor/RomFile.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/render/PreviewBuffers.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::bench;
using namespace varnel::editor;
using namespace varnel::editor::window;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// The sample ROM with two more blocks: 5,000 strings at 0x0A0000 and 65,535
// at 0x0C0000, every pointer naming one string of their text banks.
struct Workspace {
  vt::ScratchDir dir{"editor-bench"};
  fs::path rom = dir.path() / "bench.smc";
  fs::path data = dir.path() / "bench-data.txt";
  Workspace() {
    varnel::demo::WriteDemoWorkspace(dir.path());
    vt::Bytes file = vt::ReadFileBytes(dir.path() / "demo.smc");
    const std::vector<uint8_t> text =
        varnel::demo::ByteString(varnel::demo::KanaCodes("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
    std::copy(text.begin(), text.end(), file.begin() + 0x0B0000);
    std::copy(text.begin(), text.end(), file.begin() + 0x0E0000);
    vt::WriteFileBytes(rom, file);  // pointer tables of zeros: string 0 of each bank
    vt::WriteFileText(data, vt::ReadFileText(dir.path() / "demo-data.txt") +
                                ".BLOCK $CA0000 $CB0000 0 5000\r\n"
                                ".BLOCK $CC0000 $CE0000 0 65535\r\n");
    // About 1 MB: 5,000 sections of five lines of 24 to 51 characters.
    const std::string words = "The quick brown fox jumps over the lazy dog and away!!";
    std::string script;
    for (int n = 0; n < 5000; ++n) {
      script += ".STRING " + std::to_string(n) + "\n";
      for (int line = 0; line < 5; ++line) {
        script += words.substr(0, 24 + static_cast<size_t>((n * 7 + line * 11) % 28)) + "\n";
      }
      script += ".ENDS\n\n";
    }
    script += "A line wider than every other line of the script, as one always is.\n";
    vt::WriteFileText(dir.path() / "Dumps" / ScriptFileName(0x0A0000), ScriptFileBytes(script));
  }
};

struct Editor : EditorBench {
  explicit Editor(const Workspace& ws) : EditorBench(ws.dir.path(), ws.rom, ws.data) {}
};

void Report(benchmark::State& bench, std::vector<double> ms, double goalMedian, double goalP99) {
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  bench.counters["median_ms"] = median;
  bench.counters["p99_ms"] = p99;
  bench.counters["median_per_goal"] = median / goalMedian;
  if (goalP99 > 0) bench.counters["p99_per_goal"] = p99 / goalP99;
  bench.counters["median_per_frame"] = median / kFrameMs;
}

// One keystroke in section 4,999 of the 1 MB script, alternately a letter and
// Backspace, to the presented picture; with `paint` the paint of the preview
// too; with `widest` in the script's widest line (Qt's plain-text layout then
// measures every line again when it gets narrower).
void BM_Keystroke(benchmark::State& bench) {
  static Workspace ws;
  Editor editor(ws);
  editor.SelectBlock(3);
  if (editor.w.TxtForm.Text().size() < 950000) bench.SkipWithError("not the 1 MB script");
  bench.counters["script_chars"] = static_cast<double>(editor.w.TxtForm.Text().size());
  editor.w.cmForm.SelectString(4999);
  editor.w.myForm.ShowSelectedString(SelectionTrigger::ListClick);
  QPlainTextEdit* memo = ActiveTextEditor(editor.w);
  QTextCursor c = EndOfLineAfter(memo, QStringLiteral(".STRING 4999"));
  if (bench.range(1) != 0) {
    c = memo->document()->find(QStringLiteral("A line wider"));
    c.clearSelection();
  }
  if (bench.range(2) != 0) {
    // The game-font preview with the sample's table, on a section of one
    // line, which goes in and so is drawn in the upper box per keystroke.
    editor.state.tablePath = (ws.dir.path() / "demo.tbl").string();
    QTextCursor body = memo->document()->find(QStringLiteral(".STRING 4999"));
    body.clearSelection();
    body.movePosition(QTextCursor::NextBlock);
    body.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 5);
    body.insertText(QStringLiteral("The quick brown fox\n"));
    editor.w.myForm.findChild<QAction*>(QStringLiteral("PreviewGameFont1"))->trigger();
    c = EndOfLineAfter(memo, QStringLiteral(".STRING 4999"));
    if (!editor.w.preview.gameCodes.active) bench.SkipWithError("no game-font preview");
  }
  memo->setTextCursor(c);
  memo->setFocus();
  const bool paint = bench.range(0) != 0;
  VideoBox* video = editor.w.myForm.Video();
  std::vector<double> ms, letters, backspaces;
  int n = 0;
  for (auto _ : bench) {
    const int before = video->presentations();
    const bool letter = (n++ & 1) == 0;
    const auto start = Clock::now();
    QTest::keyClick(memo, letter ? Qt::Key_A : Qt::Key_Backspace);
    if (paint) video->repaint();
    const double took = Ms(Clock::now() - start);
    ms.push_back(took);
    (letter ? letters : backspaces).push_back(took);
    if (video->presentations() == before) bench.SkipWithError("no picture presented");
  }
  if (ms.empty()) return;
  Report(bench, ms, 1.0, 5.0);
  std::sort(letters.begin(), letters.end());
  std::sort(backspaces.begin(), backspaces.end());
  bench.counters["letter_median_ms"] = letters[letters.size() / 2];
  bench.counters["backspace_median_ms"] = backspaces[backspaces.size() / 2];
}
BENCHMARK(BM_Keystroke)
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->ArgNames({"paint", "widest", "gamefont"})
    ->Iterations(2000)
    ->Unit(benchmark::kMillisecond);

// Selecting the block of 65,535 strings: its list, its script file (a small
// one, or the skeleton of all its strings) and its first string.
void BM_SelectBlock65535(benchmark::State& bench) {
  static Workspace ws;
  const fs::path script = ws.dir.path() / "Dumps" / ScriptFileName(0x0C0000);
  fs::remove(script);
  if (bench.range(0) == 0) vt::WriteFileText(script, ".STRING 0\r\nHello\r\n.ENDS\r\n");
  Editor editor(ws);
  std::vector<double> ms;
  for (auto _ : bench) {
    editor.SelectBlock(0);
    const auto start = Clock::now();
    editor.SelectBlock(4);
    ms.push_back(Ms(Clock::now() - start));
  }
  if (editor.w.cmForm.findChild<QListView*>(QStringLiteral("pList"))->model()->rowCount() !=
      65535) {
    bench.SkipWithError("the block did not list");
  }
  Report(bench, ms, 50.0, 0);
}
BENCHMARK(BM_SelectBlock65535)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("skeleton")
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// Selecting the block of the 1 MB script (5,000 strings): its list, the script
// loaded into the text editor, its first string.
void BM_SelectBlock1MBScript(benchmark::State& bench) {
  static Workspace ws;
  Editor editor(ws);
  std::vector<double> ms;
  for (auto _ : bench) {
    editor.SelectBlock(0);
    const auto start = Clock::now();
    editor.SelectBlock(3);
    ms.push_back(Ms(Clock::now() - start));
  }
  if (editor.w.TxtForm.Text().size() < 950000) bench.SkipWithError("not the 1 MB script");
  Report(bench, ms, 50.0, 0);
}
BENCHMARK(BM_SelectBlock1MBScript)->Iterations(20)->Unit(benchmark::kMillisecond);

// Opening a ROM whose first block has 65,535 strings and no script yet, as from
// the command line, in windows already shown: the skeleton is written and
// loaded into the text editor. Against a plain QPlainTextEdit made, shown and
// given the same text (goal: within 1.1x), both in this run.
void BM_OpenRomWith65535Skeleton(benchmark::State& bench) {
  static Workspace ws;
  static const fs::path data = [] {
    const fs::path p = ws.dir.path() / "first-65535.txt";
    vt::WriteFileText(p, ".BLOCK $CC0000 $CE0000 0 65535\r\n");
    return p;
  }();
  const fs::path script = ws.dir.path() / "Dumps" / ScriptFileName(0x0C0000);
  const bool plain = bench.range(0) == 1;
  const QString skeleton = QString::fromStdString(ScriptSkeleton(65535));
  std::vector<double> ms;
  for (auto _ : bench) {
    fs::remove(script);
    if (plain) {
      const auto start = Clock::now();
      QPlainTextEdit memo;
      memo.show();
      memo.setPlainText(skeleton);
      QCoreApplication::processEvents();
      ms.push_back(Ms(Clock::now() - start));
    } else {
      EditorState state;
      state.startDir = ws.dir.path().string();
      varnel::ui::ScriptedDialogs dialogs;
      EditorWindows w{state, dialogs};
      w.Show();
      QCoreApplication::processEvents();
      const auto start = Clock::now();
      w.myForm.OpenFromCommandLine(QString::fromStdString(ws.rom.string()),
                                   QString::fromStdString(data.string()));
      QCoreApplication::processEvents();
      ms.push_back(Ms(Clock::now() - start));
      if (w.TxtForm.Text().size() < 500000) bench.SkipWithError("no skeleton loaded");
    }
  }
  Report(bench, ms, 1000.0, 0);
}
BENCHMARK(BM_OpenRomWith65535Skeleton)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("plain_editor")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The ROM open (read, title check, the font of 2,048 glyph blocks expanded).
void BM_OpenRom2048Glyphs(benchmark::State& bench) {
  static vt::ScratchDir dir("open-bench");
  static const fs::path path = [] {
    varnel::demo::RomBuilder rom;
    rom.image() = varnel::demo::BuildDemoImage();
    std::vector<std::vector<uint8_t>> glyphs;
    for (uint32_t g = 0; g < 2048; ++g) {
      glyphs.push_back(
          varnel::comp::MakeCompressedBlock(varnel::demo::DemoGlyphRecord(g % 512), 3));
    }
    rom.PutBlockTable(0x130000, glyphs);
    const fs::path p = dir.path() / "font2048.smc";
    vt::WriteFileBytes(p, rom.Build(true));
    return p;
  }();
  EditorState state;
  std::vector<double> ms;
  for (auto _ : bench) {
    const auto start = Clock::now();
    const RomOpenResult opened = OpenRom(state, path);
    ms.push_back(Ms(Clock::now() - start));
    if (!opened.ok()) bench.SkipWithError("the ROM did not open");
  }
  if (state.gFONT.size() < 2048 * 32) bench.SkipWithError("fewer than 2,048 glyphs");
  Report(bench, ms, 5.0, 0);
}
BENCHMARK(BM_OpenRom2048Glyphs)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv);
}
