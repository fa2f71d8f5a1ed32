// The preview redraw that runs on every keystroke of the text editor: both boxes,
// a full 32-glyph game string and a six-line translation.
#include <benchmark/benchmark.h>

#include <string_view>

#include "varnel/common/BlockCodec.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/editor/EditorState.h"
#include "varnel/render/TextboxRenderer.h"

using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::render;

namespace {

using namespace varnel;

// Fills a fresh state by hand with what the redraw works from: ROM, font, block list, selection
// and translated text. The ROM goes in first because the font is loaded from it.
void LoadSample(EditorState& state, bool variableWidth) {
  state.rom.file = demo::BuildDemoRom(false);
  state.gFONT = *LoadFontBuffer(state.rom, *state.workRam);
  for (const demo::DemoBlock& b : demo::DemoBlocks()) {
    state.blocks.push_back({b.pointerTable, b.textBank, b.spare, b.stringCount});
  }
  state.dataFileLoaded = true;
  state.fontFormat = {144, 16, 8, 1, 8, 0, 1, 2, 3};
  state.view.variableWidth = variableWidth;
  state.currentBlock = 0;
  state.currentString = 4;  // 32 codes
  // Each line is its own literal so that a hex escape ends at the closing quote; joined up, \xFE
  // would swallow the "c" of "cost" or the "f" of "forest" as further hex digits.
  constexpr std::string_view kText =
      "Shopkeeper: Welcome! Would you\xFE"
      "like to buy some herbs? They\xFE"
      "cost 15 gold (each) - a bargain.\xFE"
      "\"Quick, jump over the lazy fox!\"\xFE"
      "The Sword of Varnel lies in the\xFE"
      "forest to the north of the inn.\xFF";
  // The view's size leaves out the literal's closing zero, so the last byte copied is 0xFF.
  for (size_t i = 0; i < kText.size(); ++i)
    state.translatedText[i] = static_cast<uint8_t>(kText[i]);
}

// Loading stays outside the timed loop; argument 0 runs with variableWidth off, 1 with it on.
void BM_RedrawPreview(benchmark::State& bench) {
  EditorState state;
  PreviewBuffers preview;
  LoadSample(state, bench.range(0) != 0);
  for (auto _ : bench) {
    RedrawPreview(state, preview);
    benchmark::DoNotOptimize(preview.videoBitmap->row(20)[20]);
  }
}
BENCHMARK(BM_RedrawPreview)->Arg(0)->Arg(1)->ArgName("vwf")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
