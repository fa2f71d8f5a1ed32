// The fit check against the keystroke budget (1 ms): one string's section laid
// out as the translated box lays it out, beside the encoding string selection
// already does on every keystroke. "allocs" counts heap allocations per call.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "varnel/editor/EditorState.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/TextSearch.h"
#include "varnel/editor/TranslatedText.h"
#include "varnel/render/ScriptCheck.h"
#include "varnel/render/TextFit.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Kept out of line: inlined into the callers, GCC takes the free() for a
// mismatch with the new it replaces.
__attribute__((noinline)) void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

using namespace varnel::editor;
using namespace varnel::render;

namespace {

constexpr const char* kSixLines =
    "Shopkeeper: Welcome! Would you\n"
    "like to buy some herbs? They\n"
    "cost 15 gold (each) - a bargain.\n"
    "\"Quick, jump over the lazy fox!\"\n"
    "The Sword of Varnel lies in the\n"
    "forest to the north of the inn, [PLAYER].\n";

// About 1 MB: 4,000 sections of six lines; the last one is checked.
std::string MegabyteScript() {
  std::string text = ScriptSkeleton(0);
  for (int n = 0; n < 4000; ++n) {
    text += ".STRING " + std::to_string(n) + "\n" + kSixLines + "\n.ENDS\n\n\n\n";
  }
  return text;
}

void Count(benchmark::State& st, long before) {
  st.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocations - before),
                                             benchmark::Counter::kAvgIterations);
}

// One fit check of a six-line section whose position string selection has found.
void BM_CheckSectionFit(benchmark::State& st) {
  const std::string script = MegabyteScript();
  const int32_t at = FindNoCase(script, 0, static_cast<int32_t>(script.size()), ".STRING 3999");
  const bool variableWidth = st.range(0) != 0;
  const long before = gAllocations;
  for (auto _ : st) {
    const TextFit fit = CheckSectionFit(script, 3999, at, variableWidth);
    benchmark::DoNotOptimize(fit);
  }
  Count(st, before);
}
BENCHMARK(BM_CheckSectionFit)->Arg(0)->Arg(1)->ArgName("vwf")->Unit(benchmark::kMicrosecond);

// The same with the search from the top of the 1 MB script for the last section.
void BM_CheckStringFitSearching(benchmark::State& st) {
  const std::string script = MegabyteScript();
  const long before = gAllocations;
  for (auto _ : st) {
    const TextFit fit = CheckStringFit(script, 3999, true);
    benchmark::DoNotOptimize(fit);
  }
  Count(st, before);
  st.counters["scriptBytes"] = static_cast<double>(script.size());
}
BENCHMARK(BM_CheckStringFitSearching)->Unit(benchmark::kMicrosecond);

// What string selection already does per keystroke: the search and the encoding.
void BM_FindAndEncodeSection(benchmark::State& st) {
  const std::string script = MegabyteScript();
  auto state = std::make_unique<EditorState>();
  const long before = gAllocations;
  for (auto _ : st) {
    Find1Find(*state, script, {0, 0, 0, ".STRING 3999", true});
    const EncodeResult r =
        EncodeSection(script, static_cast<size_t>(state->foundAt), state->translatedText);
    benchmark::DoNotOptimize(r);
  }
  Count(st, before);
}
BENCHMARK(BM_FindAndEncodeSection)->Unit(benchmark::kMicrosecond);

// varnel2 check of one block: all 4,000 strings of the 1 MB script.
void BM_CheckScript(benchmark::State& st) {
  const std::string script = MegabyteScript();
  for (auto _ : st) {
    const ScriptCheck check = CheckScript(script, 4000, true);
    benchmark::DoNotOptimize(check.translated);
  }
}
BENCHMARK(BM_CheckScript)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
