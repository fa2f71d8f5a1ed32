// The editor parses a text block data file while the user waits: a file of
// 10,000 lines with full tables should take well under a frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "varnel/editor/DataFile.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/TableMap.h"
#include "varnel/editor/TextSearch.h"
#include "varnel/editor/TranslatedText.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace {

// 10,000 lines: directives, 300 blocks, a range over the whole double-byte table,
// every single-byte code, about 9,000 double-byte codes (some with escapes) and a
// colour section that paints both tables' placeholders.
std::string TenThousandLines() {
  std::string text =
      "// data file for the benchmark\r\n.textbox .color.red .solid\r\n.VWF on\r\n"
      ".FORMAT 18 16 8 1 8 0 1 2 3\r\n";
  char line[96];
  for (int i = 0; i < 300; ++i) {
    std::snprintf(line, sizeof line, ".BLOCK $C%05X $C%05X $C%05X %d\r\n", 0x30000 + i * 0x100,
                  0x40000 + i * 0x100, 0x30000, 12 + i % 40);
    text += line;
  }
  text += ".TABLE\r\n.NULL $00 - $1F\r\n.NULL16 $0000 - $FFFF\r\n";
  for (int c = 0x20; c < 0x100; ++c) {
    std::snprintf(line, sizeof line, "%02X=%c%c\r\n", c, 'A' + c % 26, 'a' + c % 26);
    text += line;
  }
  int lines = 4 + 300 + 3 + 224;
  for (int c = 0x8140; lines < 10000 - 600; ++c, ++lines) {
    if (c % 3 == 0) {
      std::snprintf(line, sizeof line, "%04X=\\x%02X\\x%02Xword\r\n", c, c >> 8, c & 0xFF);
    } else {
      std::snprintf(line, sizeof line, "%04X=kana%04X\r\n", c, c);
    }
    text += line;
  }
  text += ".ENDTABLE\r\n.COLORTABLE\r\n.NULL=3\r\n.NULL16=5\r\n";
  lines += 4;
  for (int c = 0; lines < 10000 - 1; ++c, ++lines) {
    std::snprintf(line, sizeof line, "%04X=%d\r\n", 0x8140 + c, c % 16);
    text += line;
  }
  text += ".ENDCOLOR\r\n";
  return text;
}

// Argument 1: with the lint (as every load runs it), 0: without (its cost).
void BM_ParseDataFile(benchmark::State& st) {
  const std::string text = TenThousandLines();
  auto state = std::make_unique<EditorState>();
  DataFileOptions options;
  options.lint = st.range(0) != 0;
  size_t lines = 0;
  for (auto _ : st) {
    DataFileParse p = ParseTextBlockData(text, state->singleByteTable, state->doubleByteTable,
                                         state->fontFormat, state->view, options);
    lines = p.lineCount;
    benchmark::DoNotOptimize(p);
  }
  st.counters["lines"] = static_cast<double>(lines);
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_ParseDataFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The baseline: one pass over the same bytes that only finds the line ends.
void BM_CountLines(benchmark::State& st) {
  const std::string text = TenThousandLines();
  for (auto _ : st) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_CountLines)->Unit(benchmark::kMillisecond);

// The keystroke path of string selection: search the section of the last string
// of a 1,000-string script, collect it and encode it into translatedText.
void BM_FindAndEncodeSection(benchmark::State& st) {
  std::string text = ScriptSkeleton(0);
  for (int n = 0; n < 1000; ++n) {
    text +=
        ".STRING " + std::to_string(n) + "\nA line of the translation, [PLAYER]!\n[$0D]\n.ENDS\n\n";
  }
  auto state = std::make_unique<EditorState>();
  for (auto _ : st) {
    Find1Find(*state, text, {0, 0, 0, ".STRING 999", true});
    const EncodeResult r =
        EncodeSection(text, static_cast<size_t>(state->foundAt), state->translatedText);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_FindAndEncodeSection)->Unit(benchmark::kMicrosecond);

// A table file of 50,000 entries whose texts all begin with the same byte, and
// 1,000 strings encoded through it: a reverse map that keeps one list per first
// byte is scanned whole at every position. Goals: load <= 20 ms, encode <= 10 ms.
std::string SharedStartTable() {
  std::string text;
  char line[64];
  for (int i = 0; i < 50000; ++i) {
    std::snprintf(line, sizeof line, "%04X=~%d\n", 0x1000 + i % 0xE000, i);
    text += line;
  }
  return text;
}

void BM_LoadSharedStartTable(benchmark::State& st) {
  const std::string text = SharedStartTable();
  for (auto _ : st) benchmark::DoNotOptimize(ReadTableMap(text));
}
BENCHMARK(BM_LoadSharedStartTable)->Unit(benchmark::kMillisecond);

void BM_EncodeThroughSharedStartTable(benchmark::State& st) {
  const TableMap table = ReadTableMap(SharedStartTable());
  std::vector<std::string> lines;
  for (int n = 0; n < 1000; ++n) {
    std::string line;
    for (int k = 0; k < 8; ++k) line += "~" + std::to_string((n * 37 + k * 1009) % 50000);
    lines.push_back(line);
  }
  for (auto _ : st) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(EncodeThroughTable(table, line));
  }
}
BENCHMARK(BM_EncodeThroughSharedStartTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
