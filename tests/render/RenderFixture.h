#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "varnel/common/BlockCodec.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"
#include "varnel/editor/EditorState.h"
#include "varnel/render/TextboxRenderer.h"

namespace varnel::testing {

// The fixtures name the libraries' types by their short names.
using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::render;

// Counts the pictures handed over.
class CountingPresenter : public PreviewPresenter {
 public:
  void ShowPreview(const PictureRows& picture) override {
    ++shown;
    last = &picture;
  }
  int shown = 0;
  const PictureRows* last = nullptr;
};

// The editor after opening the sample ROM and its data file.
inline void LoadDemo(EditorState& state) {
  state.rom.file = demo::BuildDemoRom(false);
  state.rom.romHeaderSize = 0;
  state.gFONT = *LoadFontBuffer(state.rom, *state.workRam);
  state.blocks.clear();
  for (const demo::DemoBlock& b : demo::DemoBlocks()) {
    state.blocks.push_back({b.pointerTable, b.textBank, b.spare, b.stringCount});
  }
  state.dataFileLoaded = true;
  // ".FORMAT 18 16 8 1 8 0 1 2 3" of the sample data file.
  state.fontFormat = {144, 16, 8, 1, 8, 0, 1, 2, 3};
  state.view = PreviewOptions{};
  state.view.variableWidth = true;
}

// translatedText as the encoder leaves it: '\n' is the line break 0xFE, the text ends with 0xFF.
inline void SetTranslation(EditorState& state, std::string_view text) {
  size_t i = 0;
  for (char ch : text) state.translatedText[i++] = ch == '\n' ? 0xFE : static_cast<uint8_t>(ch);
  state.translatedText[i++] = 0xFF;
  state.translatedText[i] = 0;
}

inline Pixel At(const PictureRows& picture, int x, int y) {
  return picture.row(y)[x];
}

inline Pixel CanvasAt(const PreviewBuffers& preview, RenderTarget target, int x, int y) {
  const TextCanvas& c = preview.canvases[static_cast<int>(target)];
  return c.pixels[static_cast<size_t>(y) * c.stride + x];
}

// Every buffer a render writes, equal between two sets of buffers.
inline void ExpectSameBuffers(const PreviewBuffers& a, const PreviewBuffers& b, int step) {
  SCOPED_TRACE("step " + std::to_string(step));
  const PictureRows& pa = *a.videoBitmap;
  const PictureRows& pb = *b.videoBitmap;
  ASSERT_EQ(pa.width(), pb.width());
  for (int y = 0; y < pa.height(); ++y) {
    ASSERT_TRUE(std::equal(pa.row(y), pa.row(y) + pa.width(), pb.row(y))) << "picture row " << y;
  }
  ASSERT_EQ(a.screenBuffer, b.screenBuffer);
  for (size_t i = 0; i < a.canvases.size(); ++i) {
    const TextCanvas& ca = a.canvases[i];
    const TextCanvas& cb = b.canvases[i];
    ASSERT_EQ(ca.pixels, cb.pixels) << "canvas " << i;
    ASSERT_EQ(ca.inkedRows, cb.inkedRows) << "canvas " << i;
    ASSERT_EQ(ca.inkedRowEnd, cb.inkedRowEnd) << "canvas " << i;
    ASSERT_EQ(ca.inkedStride, cb.inkedStride) << "canvas " << i;
    ASSERT_EQ(ca.stride, cb.stride) << "canvas " << i;
    ASSERT_EQ(ca.pictureRow, cb.pictureRow) << "canvas " << i;
  }
  ASSERT_EQ(a.tileMap.codes, b.tileMap.codes);
  ASSERT_EQ(a.tileMap.rows, b.tileMap.rows);
  ASSERT_EQ(a.tileMap.columns, b.tileMap.columns);
  ASSERT_EQ(a.tileMap.cursorY, b.tileMap.cursorY);
  ASSERT_EQ(a.tileMap.cursorX, b.tileMap.cursorX);
  ASSERT_EQ(a.glyphCell, b.glyphCell);
}

// Two sets of buffers to draw over the same random changes: the sample's block
// 0 with its string 1 selected, each set with a presenter that counts.
struct TwinRenders {
  explicit TwinRenders(uint32_t seed) : rng(seed) {
    LoadDemo(state);
    state.currentBlock = 0;
    state.currentString = 1;
    whole.presenter = &wholeShown;
    other.presenter = &otherShown;
  }
  uint32_t Pick(uint32_t n) { return static_cast<uint32_t>(rng() % n); }
  // One of the options both boxes draw with: 0 the frame's hue, 1 its fill,
  // 2 variable width.
  void ChangeOption(uint32_t option) {
    if (option == 0) state.view.hue = static_cast<BoxHue>(Pick(3));
    if (option == 1) state.view.solid = !state.view.solid;
    if (option == 2) state.view.variableWidth = !state.view.variableWidth;
  }

  std::mt19937 rng;
  EditorState state;
  PreviewBuffers whole;
  PreviewBuffers other;
  CountingPresenter wholeShown;
  CountingPresenter otherShown;
};

}  // namespace varnel::testing
