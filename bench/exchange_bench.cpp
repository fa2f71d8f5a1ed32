// Export and import of a block's translation (PO and CSV) by string count, up
// to a block of 65,535 strings: the growth rows show whether both stay linear.
// Export: the entries from the ROM and the script file, then the file's bytes.
// Import: reading the file back with every translation changed, then planning
// the script file's new bytes (nothing is written).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/render/TranslationExchange.h"

using namespace varnel::editor;
using namespace varnel::render;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kTable = 0x030000;  // 65,535 pointers reach into the next bank
constexpr uint32_t kBank = 0x060000;

// A block of `count` strings (256 distinct ones, their pointers repeating),
// the sample's tables and a script file with every string translated.
struct Workspace {
  fs::path dir;
  std::unique_ptr<EditorState> state = std::make_unique<EditorState>();

  explicit Workspace(uint32_t count) {
    dir = fs::temp_directory_path() / ("varnel-exchange-bench-" + std::to_string(count));
    fs::create_directories(dir);
    varnel::demo::RomBuilder b;
    uint32_t at = kBank;
    std::vector<uint16_t> pointers;
    for (int s = 0; s < 256; ++s) {
      const std::vector<uint8_t> text =
          varnel::demo::ByteString(varnel::demo::KanaCodes("ｶｷﾞｦ ﾐﾂｹﾀ! " + std::to_string(s)));
      b.Put(at, text);
      pointers.push_back(static_cast<uint16_t>(at & 0xFFFF));
      at += static_cast<uint32_t>(text.size());
    }
    for (uint32_t i = 0; i < count; ++i) b.Put16(kTable + 2 * i, pointers[i % 256]);
    state->rom.file = b.Build(false);
    ParseTextBlockData(varnel::demo::DemoDataFile(), state->singleByteTable, state->doubleByteTable,
                       FontFormat{}, PreviewOptions{});
    state->blocks.push_back({kTable, kBank, 0, count});
    state->blockEntries.push_back("Block C30000");
    std::string script = ScriptSkeleton(0);
    for (uint32_t i = 0; i < count; ++i) {
      script += ".STRING " + std::to_string(i) + "\nYou found the key! " + std::to_string(i) +
                "\n\n.ENDS\n\n\n\n";
    }
    SaveScriptText(ScriptFilePath(dir, kTable), script);
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_Export(benchmark::State& st, bool po) {
  const auto count = static_cast<uint32_t>(st.range(0));
  Workspace ws(count);
  for (auto _ : st) {
    std::string error;
    const auto entries = CollectExchangeEntries(*ws.state, {0}, ws.dir, error);
    std::optional<std::string> bytes = po ? WritePo(*entries, error) : WriteCsv(*entries);
    benchmark::DoNotOptimize(bytes);
  }
  st.SetComplexityN(count);
}
BENCHMARK_CAPTURE(BM_Export, po, true)
    ->ArgName("strings")
    ->RangeMultiplier(4)
    ->Range(4096, 65535)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_Export, csv, false)
    ->ArgName("strings")
    ->RangeMultiplier(4)
    ->Range(4096, 65535)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_Import(benchmark::State& st, bool po) {
  const auto count = static_cast<uint32_t>(st.range(0));
  Workspace ws(count);
  std::string error;
  auto entries = *CollectExchangeEntries(*ws.state, {0}, ws.dir, error);
  for (ExchangeEntry& e : entries) e.translation = "Changed " + std::to_string(e.string);
  const fs::path file = ws.dir / (po ? "t.po" : "t.csv");
  const std::string bytes = po ? *WritePo(entries, error) : WriteCsv(entries);
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  for (auto _ : st) {
    const auto read = po ? ReadPo(file, error) : ReadCsv(bytes, error);
    const ImportPlan plan = PlanImport(*ws.state, *read, ws.dir);
    if (plan.stringsChanged != count) st.SkipWithError("not every string changed");
    benchmark::DoNotOptimize(plan);
  }
  st.SetComplexityN(count);
}
BENCHMARK_CAPTURE(BM_Import, po, true)
    ->ArgName("strings")
    ->RangeMultiplier(4)
    ->Range(4096, 65535)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_Import, csv, false)
    ->ArgName("strings")
    ->RangeMultiplier(4)
    ->Range(4096, 65535)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
