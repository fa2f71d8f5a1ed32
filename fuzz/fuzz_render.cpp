// Random fonts, game strings, translations, options, scroll rows and cell sizes
// through both boxes of the preview. The renderer keeps work between calls (it
// clears only the canvas rows it inked, and only parts of the frame buffer), so
// a renderer that drew every earlier input must draw what a fresh one draws;
// only the glyph cell carries over by design (cells past the glyph's rows keep
// what they held).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "varnel/editor/EditorState.h"
#include "varnel/render/TextboxRenderer.h"

using namespace varnel::editor;
using namespace varnel::render;

namespace {

struct Setup {
  std::vector<uint8_t> image;
  std::vector<uint8_t> font;
  std::vector<uint8_t> translated;
  BlockDescriptor block;
  uint32_t blockIndex = 0;
  uint32_t string = 0;
  FontFormat format;
  PreviewOptions view;
  uint16_t scroll[2] = {0, 0};
  uint8_t gameRows = 16, gameColumns = 16, textRows = 16, textColumns = 8;
};

uint16_t ScrollRow(FuzzedDataProvider& in) {
  // Mostly the rows the scroll keys reach; sometimes any value.
  return in.ConsumeBool() ? static_cast<uint16_t>(in.ConsumeIntegralInRange(0, 42) * 16)
                          : in.ConsumeIntegral<uint16_t>();
}

Setup Read(FuzzedDataProvider& in) {
  Setup s;
  s.gameRows = in.ConsumeIntegral<uint8_t>();
  s.gameColumns = in.ConsumeIntegral<uint8_t>();
  s.textRows = in.ConsumeIntegral<uint8_t>();
  s.textColumns = in.ConsumeIntegral<uint8_t>();
  s.format.lineWidth = in.ConsumeIntegralInRange<uint16_t>(1, 0xFFFF);
  s.format.glyphRows = s.gameRows;
  s.format.glyphColumns = s.gameColumns;
  s.format.widthScale = in.ConsumeIntegral<uint8_t>();
  const bool blue = in.ConsumeBool();
  const bool green = !blue && in.ConsumeBool();
  s.view.hue = blue ? BoxHue::Blue : green ? BoxHue::Green : BoxHue::Red;
  s.view.solid = in.ConsumeBool();
  s.view.hideCodes = in.ConsumeBool();
  s.view.variableWidth = in.ConsumeBool();
  s.scroll[0] = ScrollRow(in);
  s.scroll[1] = ScrollRow(in);
  s.blockIndex = in.ConsumeIntegralInRange(0, 1);  // 1: beyond the list
  s.string = in.ConsumeIntegralInRange<uint32_t>(0, 40);
  s.block.pointerTable = in.ConsumeIntegral<uint16_t>();
  s.block.textBank = in.ConsumeBool() ? 0 : 0x10000;  // bank 1 lies outside the image
  s.block.stringCount = in.ConsumeIntegral<uint16_t>();
  s.font = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 600 * 32));
  s.translated = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 4096));
  s.image = in.ConsumeRemainingBytes<uint8_t>();
  if (s.image.empty()) s.image.push_back(0);
  return s;
}

void Apply(EditorState& state, const Setup& s) {
  state.rom.file = s.image;
  state.rom.romHeaderSize = 0;
  state.gFONT = s.font;
  state.blocks = {s.block};
  state.dataFileLoaded = true;
  state.currentBlock = s.blockIndex;
  state.currentString = s.string;
  state.fontFormat = s.format;
  state.view = s.view;
  std::fill(state.translatedText.begin(), state.translatedText.begin() + 4, 0);
  std::copy(s.translated.begin(), s.translated.end(), state.translatedText.begin());
  state.translatedText[s.translated.size()] = 0xFF;
  state.translatedText[s.translated.size() + 1] = 0;
  state.scrollRows = {s.scroll[0], s.scroll[1]};
}

// What a newly made PreviewBuffers holds, without making one (2 MB) per input.
void MakeFresh(PreviewBuffers& buffers) {
  PictureRows& picture = *buffers.videoBitmap;
  for (int y = 0; y < picture.height(); ++y) {
    std::memset(picture.row(y), 0, sizeof(Pixel) * static_cast<size_t>(picture.width()));
  }
  std::memset(buffers.screenBuffer.data(), 0, sizeof(Pixel) * buffers.screenBuffer.size());
  for (TextCanvas& canvas : buffers.canvases) {
    std::memset(canvas.pixels.data(), 0, sizeof(Pixel) * canvas.pixels.size());
    canvas.pictureRow = canvas.stride = 0;
    canvas.rows = TextCanvas::kRows;
    canvas.inkedRows.fill(0);
    canvas.inkedRowEnd = canvas.inkedStride = 0;
  }
  buffers.tileMap = TileMap{};
}

// The editor's state and the preview it draws.
struct Editor {
  EditorState state;
  PreviewBuffers preview;
};

void Render(Editor& e, const Setup& s) {
  RenderTextbox(e.state, e.preview, RenderTarget::GameTextBox, s.gameRows, s.gameColumns);
  RenderTextbox(e.state, e.preview, RenderTarget::TranslatedTextBox, s.textRows, s.textColumns);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto warm = std::make_unique<Editor>();   // has drawn every input before
  static auto fresh = std::make_unique<Editor>();  // buffers as new for each input
  FuzzedDataProvider in(data, size);
  const Setup setup = Read(in);

  MakeFresh(fresh->preview);
  fresh->preview.glyphCell = warm->preview.glyphCell;
  Apply(warm->state, setup);
  Apply(fresh->state, setup);
  Render(*warm, setup);
  Render(*fresh, setup);

  if (warm->state.currentStringPointer != fresh->state.currentStringPointer) std::abort();
  const PictureRows& a = *warm->preview.videoBitmap;
  const PictureRows& b = *fresh->preview.videoBitmap;
  for (int y = 0; y < a.height(); ++y) {
    if (!std::equal(a.row(y), a.row(y) + a.width(), b.row(y))) std::abort();
  }
  return 0;
}
