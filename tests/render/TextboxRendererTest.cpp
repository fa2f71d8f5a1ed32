#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "varnel/render/BuiltinFont.h"

using namespace varnel::common;
using namespace varnel::render;
using namespace varnel::editor;

namespace varnel {
namespace {

using testing::At;
using testing::CanvasAt;
using testing::CountingPresenter;
using testing::SetTranslation;

constexpr RenderTarget kGame = RenderTarget::GameTextBox;
constexpr RenderTarget kTranslated = RenderTarget::TranslatedTextBox;

// A game font in which glyph n shows n: rows 0-10 of column 0 hold its bits
// (value 3), row 11 of column 0 is always inked (the glyph is there), and
// column 7 of row 15 is inked so that every glyph advances 9 pixels in
// variable width.
std::vector<uint8_t> NumberFont(uint32_t records) {
  std::vector<uint8_t> font(records * 32, 0);
  for (uint32_t n = 0; n < records; ++n) {
    uint8_t* rec = font.data() + n * 32;
    for (int r = 0; r < 11; ++r) {
      if (n & (1u << r)) rec[2 * r] = rec[2 * r + 1] = 0x80;
    }
    rec[22] = rec[23] = 0x80;
    rec[30] = rec[31] = 0x01;
  }
  return font;
}

// The glyph number drawn with its cell at (x, y) of the game canvas, -1 for none.
int GlyphAt(const PreviewBuffers& s, int x, int y) {
  if (CanvasAt(s, kGame, x, y + 11) != kTextInk) return -1;
  int n = 0;
  for (int r = 0; r < 11; ++r) {
    if (CanvasAt(s, kGame, x, y + r) == kTextInk) n |= 1 << r;
  }
  return n;
}

class Renderer : public ::testing::Test {
 protected:
  // Strings of block 0 (pointer table 0x030000, strings in bank 0x04) and of the
  // block at 0x060000, with its whole-byte extension rule.
  void Build(const std::vector<std::vector<uint8_t>>& strings,
             const std::vector<std::vector<uint8_t>>& wholeByteStrings = {}) {
    demo::RomBuilder rom(0x80000);
    rom.PutStrings(0x030000, 0x041000, strings);
    state.blocks = {{0x030000, 0x040000, 0x030000, static_cast<uint32_t>(strings.size())}};
    if (!wholeByteStrings.empty()) {
      rom.PutStrings(0x060000, 0x060100, wholeByteStrings);
      state.blocks.push_back(
          {0x060000, 0x060000, 0x060000, static_cast<uint32_t>(wholeByteStrings.size())});
    }
    state.rom.file = rom.Build(false);
    state.rom.romHeaderSize = 0;
    state.gFONT = NumberFont(2048);
    state.dataFileLoaded = true;
    state.fontFormat = {144, 16, 8, 1, 8, 0, 1, 2, 3};
    state.view = PreviewOptions{};
    preview.presenter = &presenter;
  }

  void RenderGame(uint32_t block, uint32_t index) {
    state.currentBlock = block;
    state.currentString = index;
    RenderTextbox(state, preview, kGame, state.fontFormat.glyphRows, state.fontFormat.glyphColumns);
  }

  std::vector<int> GameGlyphs(int count, int advance = 8) const {
    std::vector<int> glyphs;
    for (int i = 0; i < count; ++i) glyphs.push_back(GlyphAt(preview, i * advance, 0));
    return glyphs;
  }

  void FillPicture(Pixel value) {
    PictureRows& p = *preview.videoBitmap;
    for (int y = 0; y < p.height(); ++y) FillPixels16(p.row(y), value, p.width());
  }

  EditorState state;
  PreviewBuffers preview;
  CountingPresenter presenter;
};

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
  std::vector<uint8_t> out;
  for (int b : v) out.push_back(static_cast<uint8_t>(b));
  return out;
}

TEST_F(Renderer, DrawsNothingWithoutRomOrDataFile) {
  Build({Bytes({0x00, 0x41})});
  FillPicture(0x7777);
  state.dataFileLoaded = false;
  RedrawPreview(state, preview);
  EXPECT_EQ(At(*preview.videoBitmap, 20, 20), 0x7777);
  EXPECT_EQ(At(*preview.videoBitmap, 20, 150), 0x7777);

  state.dataFileLoaded = true;
  state.rom.release();
  RedrawPreview(state, preview);
  PresentPreview(state, preview);
  EXPECT_EQ(At(*preview.videoBitmap, 20, 20), 0x7777);
  EXPECT_EQ(presenter.shown, 0);
}

TEST_F(Renderer, LineWidthZeroStoresTheDefaultsAndDrawsOnlyTheNextCall) {
  Build({Bytes({0x00, 0x41})});
  FillPicture(0x7777);
  state.fontFormat = {};
  SetTranslation(state, "A");
  // String selection: the game box with the format's cell, the translated box with 16 x 8.
  RenderGame(0, 0);
  const FontFormat& f = state.fontFormat;
  EXPECT_EQ(f.lineWidth, 144);
  EXPECT_EQ(f.glyphRows, 16);
  EXPECT_EQ(f.glyphColumns, 16);
  EXPECT_EQ(f.formatValue4, 1);
  EXPECT_EQ(f.widthScale, 16);
  EXPECT_EQ(f.formatValue6, 0);
  EXPECT_EQ(f.formatValue7, 1);
  EXPECT_EQ(f.formatValue8, 2);
  EXPECT_EQ(f.formatValue9, 3);
  EXPECT_EQ(presenter.shown, 0);
  EXPECT_EQ(At(*preview.videoBitmap, 20, 20), 0x7777);

  RenderTextbox(state, preview, kTranslated, 16, 8);
  EXPECT_EQ(presenter.shown, 1);
  EXPECT_EQ(At(*preview.videoBitmap, 20, 20), 0x7777);  // the upper box is not drawn
  EXPECT_EQ(At(*preview.videoBitmap, 8, 136), kFrameBlack);
  EXPECT_EQ(At(*preview.videoBitmap, 9, 136), kFrameGrey);

  RedrawPreview(state, preview);
  EXPECT_EQ(presenter.shown, 3);
  EXPECT_EQ(At(*preview.videoBitmap, 9, 8), kFrameGrey);
  EXPECT_EQ(state.fontFormat.lineWidth, 280);  // set by every render of the game box
}

TEST_F(Renderer, GameStringOf32CodesEndsAt256WithoutWrapping) {
  std::vector<uint8_t> s = {0x1F};
  for (int i = 0; i < 32; ++i) s.push_back(static_cast<uint8_t>(0x40 + i));
  Build({s});
  RenderGame(0, 0);
  std::vector<int> expected;
  for (int i = 0; i < 32; ++i) expected.push_back(0x40 + i);
  EXPECT_EQ(GameGlyphs(32), expected);
  EXPECT_EQ(GlyphAt(preview, 0, 32), -1);
}

TEST_F(Renderer, GameBoxWrapsAfterTheGlyphThatCrossesTheMargin) {
  std::vector<uint8_t> s = {0x1F};
  for (int i = 0; i < 32; ++i) s.push_back(static_cast<uint8_t>(i + 1));
  Build({s});
  state.view.variableWidth = true;  // every glyph of this font advances 9
  RenderGame(0, 0);
  // 30 x 9 = 270 >= 264: glyph 30 stands at 261 and the next line is 32 rows lower.
  EXPECT_EQ(GlyphAt(preview, 29 * 9, 0), 30);
  EXPECT_EQ(GlyphAt(preview, 0, 32), 31);
  EXPECT_EQ(GlyphAt(preview, 9, 32), 32);

  // Exactly at the margin: 28 x 9 + 2 x 6 (two empty glyphs) = 264 wraps, so
  // glyph 29 starts the next line and nothing stands at 264.
  s = {0x1F};
  for (int i = 0; i < 28; ++i) s.push_back(static_cast<uint8_t>(i + 1));
  s.insert(s.end(), {0x00, 0x00, 29, 30});
  Build({s});
  std::fill_n(state.gFONT.begin(), 32, uint8_t{0});  // glyph 0 is empty
  state.view.variableWidth = true;
  RenderGame(0, 0);
  EXPECT_EQ(GlyphAt(preview, 27 * 9, 0), 28);
  EXPECT_EQ(GlyphAt(preview, 264, 0), -1);
  EXPECT_EQ(GlyphAt(preview, 0, 32), 29);
  EXPECT_EQ(GlyphAt(preview, 9, 32), 30);
}

struct CodeCase {
  const char* what;
  uint32_t block;
  uint32_t index;
  std::vector<int> glyphs;
};

TEST_F(Renderer, DrawsEachCodeOfTheGameStringAsItsGlyph) {
  const uint16_t words[] = {0x0835, 0x07FF, 0x0001};
  Build({demo::WordString(words),
         Bytes({0x22, 0x41, 0x10, 0x20, 0x30}),              // kind 1: position 1 gets 0x200
         Bytes({0x43, 0x21, 0x43, 0x50, 0x51, 0x52, 0x53}),  // both in order
         Bytes({0x43, 0x43, 0x21, 0x50, 0x51, 0x52, 0x53}),  // 0x21 comes too late
         Bytes({0x04, 0x10, 0x11, 0x12, 0x13, 0x14})},
        {Bytes({0x22, 0x01, 0x10, 0x20, 0x30})});
  const CodeCase cases[] = {
      {"kind 7", 0, 0, {0x035, 0x7FF, 0x001}},
      {"kind 1", 0, 1, {0x010, 0x220, 0x030}},
      {"in order", 0, 2, {0x050, 0x151, 0x052, 0x253}},
      {"out of order", 0, 3, {0x050, 0x051, 0x052, 0x253}},
      {"kind 0", 0, 4, {0x10, 0x11, 0x12, 0x13, 0x14}},
      {"block 0x060000", 1, 0, {0x010, 0x120, 0x030}},
  };
  for (const CodeCase& c : cases) {
    RenderGame(c.block, c.index);
    EXPECT_EQ(GameGlyphs(static_cast<int>(c.glyphs.size()) + 1), [&] {
      std::vector<int> g = c.glyphs;
      g.push_back(-1);
      return g;
    }()) << c.what;
  }
}

TEST_F(Renderer, StoresThePointerAndSurvivesStringsOutsideTheImage) {
  Build({Bytes({0x00, 0x41}), Bytes({0x01, 0x42, 0x43})});
  RenderGame(0, 1);
  EXPECT_EQ(state.currentStringPointer, 0x1002);  // strings from 0x041000, the first 2 bytes long
  EXPECT_EQ(GameGlyphs(3), (std::vector<int>{0x42, 0x43, -1}));

  // A pointer-table entry beyond the image, and a block index beyond the list:
  // the frame is drawn, no glyph, and the pointer reads as 0.
  state.blocks.push_back({0x7FFFF, 0x040000, 0, 4});
  FillPicture(0x7777);
  RenderGame(1, 0);
  EXPECT_EQ(state.currentStringPointer, 0);
  EXPECT_EQ(GlyphAt(preview, 0, 0), -1);
  EXPECT_EQ(At(*preview.videoBitmap, 9, 8), kFrameGrey);
  RenderGame(7, 0);
  EXPECT_EQ(state.currentStringPointer, 0);

  // A string whose codes run past the end of the image draws no glyph either.
  state.rom.file[0x7FFF0] = 0xFF;
  state.rom.file[0x7FFF1] = 0xFF;  // pointer 0xFFFF in bank 7: the image's last byte
  state.rom.file[0x7FFFF] = 0x1F;  // a header of 32 codes that are not there
  state.blocks.push_back({0x7FFF0, 0x070000, 0, 1});
  RenderGame(2, 0);
  EXPECT_EQ(state.currentStringPointer, 0xFFFF);
  EXPECT_EQ(GlyphAt(preview, 0, 0), -1);
}

TEST_F(Renderer, GlyphsBeyondTheFontDrawEmpty) {
  const uint16_t words[] = {0x0200, 0x0001};
  Build({demo::WordString(words)});
  state.gFONT = NumberFont(0x100);
  state.view.variableWidth = true;
  RenderGame(0, 0);
  // The empty cell advances 6 in variable width.
  EXPECT_EQ(GlyphAt(preview, 0, 0), -1);
  EXPECT_EQ(GlyphAt(preview, 6, 0), 1);

  state.gFONT.clear();
  RenderGame(0, 0);
  EXPECT_EQ(GlyphAt(preview, 6, 0), -1);
}

TEST_F(Renderer, InkColoursShadowsAndTheirCompositionIntoThePicture) {
  Build({Bytes({0x01, 0x01, 0x02})});
  // Glyph 1: row 0 holds the values 1, 2, 3 at columns 0, 2, 4 and 3 at column 7.
  // Glyph 2: nothing in row 0 but a pixel at column 1.
  uint8_t* g1 = state.gFONT.data() + 32;
  uint8_t* g2 = state.gFONT.data() + 64;
  g1[0] = 0x80 | 0x08 | 0x01;  // plane 0: columns 0, 4, 7
  g1[1] = 0x20 | 0x08 | 0x01;  // plane 1: columns 2, 4, 7
  g2[0] = g2[1] = 0x40;
  RenderGame(0, 0);
  EXPECT_EQ(CanvasAt(preview, kGame, 0, 0), kTextBackground);  // value 1 is background here
  EXPECT_EQ(CanvasAt(preview, kGame, 1, 0), kTextBackground);
  EXPECT_EQ(CanvasAt(preview, kGame, 2, 0), kTextHighlight);
  EXPECT_EQ(CanvasAt(preview, kGame, 3, 0), kTextShadow);
  EXPECT_EQ(CanvasAt(preview, kGame, 4, 0), kTextInk);
  EXPECT_EQ(CanvasAt(preview, kGame, 5, 0), kTextShadow);
  EXPECT_EQ(CanvasAt(preview, kGame, 7, 0), kTextInk);
  // The shadow of column 7 falls into the next cell, whose column 0 is background there.
  EXPECT_EQ(CanvasAt(preview, kGame, 8, 0), kTextShadow);
  EXPECT_EQ(CanvasAt(preview, kGame, 9, 0), kTextInk);
  EXPECT_EQ(CanvasAt(preview, kGame, 10, 0), kTextShadow);

  // In the picture the text window starts at (16, 16); the canvas's zeros let the fill show.
  const PictureRows& p = *preview.videoBitmap;
  EXPECT_EQ(At(p, 16 + 2, 16), kTextHighlight);
  EXPECT_EQ(At(p, 16 + 8, 16), kTextShadow);
  EXPECT_EQ(At(p, 16 + 0, 16), 0x001D);  // blue gradient, frame row 8: intensity 29
  EXPECT_EQ(presenter.last, preview.videoBitmap.get());
}

TEST_F(Renderer, TranslatedLineHolds27FixedGlyphs) {
  Build({Bytes({0x00, 0x41})});
  SetTranslation(state, std::string(28, 'H'));
  RenderTextbox(state, preview, kTranslated, 16, 8);
  // 'H' inks column 0 of row 2.
  EXPECT_EQ(CanvasAt(preview, kTranslated, 26 * 8, 2), kTextInk);
  EXPECT_EQ(CanvasAt(preview, kTranslated, 27 * 8, 2), kTextBackground);
  EXPECT_EQ(CanvasAt(preview, kTranslated, 0, 16 + 2), kTextInk);
  EXPECT_EQ(CanvasAt(preview, kTranslated, 8, 16 + 2), kTextBackground);
}

TEST_F(Renderer, VariableAdvancesOfSpaceIAndA) {
  Build({Bytes({0x00, 0x41})});
  state.view.variableWidth = true;
  SetTranslation(state, "A IA");
  RenderTextbox(state, preview, kTranslated, 16, 8);
  // Row 7 is A's bar (####) and I's stem: A at 0, space 5 (+6), I at 11 (+3), A at 14.
  std::string row;
  for (int x = 0; x < 20; ++x) {
    const Pixel p = CanvasAt(preview, kTranslated, x, 7);
    row += p == kTextInk ? '#' : p == kTextShadow ? 's' : '.';
  }
  EXPECT_EQ(row, "####s......#s.####s.");
}

TEST_F(Renderer, NewLineByteStartsTheNextLine) {
  Build({Bytes({0x00, 0x41})});
  state.translatedText[0] = 'A';
  state.translatedText[1] = 'B';
  state.translatedText[2] = 0xFE;
  state.translatedText[3] = 'C';
  state.translatedText[4] = 0xFF;
  state.translatedText[5] = 'D';  // after the end: not drawn
  RenderTextbox(state, preview, kTranslated, 16, 8);
  EXPECT_EQ(CanvasAt(preview, kTranslated, 1, 2), kTextInk);  // A: .##.
  EXPECT_EQ(CanvasAt(preview, kTranslated, 8, 2), kTextInk);  // B: ###.
  EXPECT_EQ(CanvasAt(preview, kTranslated, 16, 2), kTextBackground);
  EXPECT_EQ(CanvasAt(preview, kTranslated, 1, 18), kTextInk);  // C: .##. on the second line
  EXPECT_EQ(CanvasAt(preview, kTranslated, 0, 18), kTextBackground);
  EXPECT_EQ(CanvasAt(preview, kTranslated, 8, 18), kTextBackground);
}

TEST_F(Renderer, TextThatNeverEndsStopsAtTheEndOfTheBuffer) {
  Build({Bytes({0x00, 0x41})});
  std::fill(state.translatedText.begin(), state.translatedText.end(), uint8_t{'.'});
  RenderTextbox(state, preview, kTranslated, 16, 8);
  EXPECT_EQ(presenter.shown, 1);
  EXPECT_EQ(CanvasAt(preview, kTranslated, 0, 12), kTextInk);
}

TEST_F(Renderer, CellPitchFollowsGlyphColumns) {
  Build({Bytes({0x00, 0x41})});
  SetTranslation(state, "A");
  auto row = [&](int y, int width) {
    std::string s;
    for (int x = 0; x < width; ++x)
      s += CanvasAt(preview, kTranslated, x, y) == kTextInk ? '#' : '.';
    return s;
  };
  RenderTextbox(state, preview, kTranslated, 16, 8);
  EXPECT_EQ(row(2, 8), ".##.....");
  EXPECT_EQ(row(7, 8), "####....");
  // 16 x 16: each drawn row shows two decoded rows side by side, and rows 8-15
  // show the copy moved one pixel right.
  RenderTextbox(state, preview, kTranslated, 16, 16);
  EXPECT_EQ(row(1, 16), ".##.....#..#....");
  EXPECT_EQ(row(3, 16), "#..#....####....");
  EXPECT_EQ(row(9, 16), "..##.....#..#...");
  EXPECT_EQ(row(0, 16), "................");
  // 32 x 8: rows 16-31 are the moved copy.
  RenderTextbox(state, preview, kTranslated, 32, 8);
  EXPECT_EQ(row(2, 8), ".##.....");
  EXPECT_EQ(row(18, 8), "..##....");
}

TEST_F(Renderer, CellsAndPixelsOutsideTheirBuffersAreClipped) {
  Build({Bytes({0x01, 0x01, 0x01})});
  for (int i = 32; i < 64; ++i) state.gFONT[i] = 0xFF;  // glyph 1: every pixel value 3
  // 16 x 32 cells would need 512: only the first 256 (8 drawn rows) are drawn.
  RenderTextbox(state, preview, kGame, 16, 32);
  EXPECT_EQ(CanvasAt(preview, kGame, 31, 3), kTextInk);        // cells 96-127: glyph row 15
  EXPECT_EQ(CanvasAt(preview, kGame, 0, 4), kTextBackground);  // cells 128-255 hold no ink
  EXPECT_EQ(CanvasAt(preview, kGame, 0, 8), kTextBackground);

  // 3 x 40 cells (120, all ink): a glyph at 246 would reach column 285.
  std::vector<uint8_t> s = {0x1F};
  for (int i = 0; i < 32; ++i) s.push_back(1);
  Build({s});
  for (int i = 32; i < 64; ++i) state.gFONT[i] = 0xFF;
  state.currentString = 0;
  state.view.variableWidth = true;  // ink to column 39: advance 41
  RenderTextbox(state, preview, kGame, 3, 40);
  // Glyphs at 0, 41, ..., 246 on the first line; the last is cut at column 279.
  EXPECT_EQ(CanvasAt(preview, kGame, 279, 2), kTextInk);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(CanvasAt(preview, kGame, x, 3), kTextBackground);
  EXPECT_EQ(CanvasAt(preview, kGame, 0, 32), kTextInk);  // the next line
}

TEST_F(Renderer, PenYWrapsModuloTheCanvasRowsAndGlyphsEraseButShadowsStay) {
  Build({Bytes({0x00, 0x41})});
  // 'A', then 48 line breaks (768 rows): 'I' lands on A's place.
  SetTranslation(state, "A" + std::string(48, '\n') + "I");
  RenderTextbox(state, preview, kTranslated, 16, 8);
  // Row 2: A was .##. with its shadow in column 3; I inks column 0. Column 2
  // is erased by I's background, the shadows in columns 1 and 3 stay.
  EXPECT_EQ(CanvasAt(preview, kTranslated, 0, 2), kTextInk);
  EXPECT_EQ(CanvasAt(preview, kTranslated, 1, 2), kTextShadow);
  EXPECT_EQ(CanvasAt(preview, kTranslated, 2, 2), kTextBackground);
  EXPECT_EQ(CanvasAt(preview, kTranslated, 3, 2), kTextShadow);
}

TEST_F(Renderer, ScrollRowPicksTheFirstCanvasRowShown) {
  Build({Bytes({0x00, 0x41})});
  SetTranslation(state, "A\nB");
  const PictureRows& p = *preview.videoBitmap;
  RenderTextbox(state, preview, kTranslated, 16, 8);
  EXPECT_NE(At(p, 16, 146), kTextInk);  // A's row 2 is .##.
  EXPECT_EQ(At(p, 17, 146), kTextInk);
  EXPECT_EQ(At(p, 16, 162), kTextInk);  // B's row 2 is ###.

  state.scrollRows[1] = 16;
  RenderTextbox(state, preview, kTranslated, 16, 8);
  EXPECT_EQ(At(p, 16, 146), kTextInk);  // B is on the top line now
  EXPECT_NE(At(p, 16, 162), kTextInk);
  EXPECT_NE(At(p, 17, 162), kTextInk);

  // The lowest position shows canvas rows 672-767.
  state.scrollRows[1] = 672;
  RenderTextbox(state, preview, kTranslated, 16, 8);
  EXPECT_NE(At(p, 17, 146), kTextInk);
}

TEST_F(Renderer, EachBoxWritesOnlyItsOwnRows) {
  Build({Bytes({0x00, 0x41})});
  SetTranslation(state, "A");
  FillPicture(0x7777);
  const PictureRows& p = *preview.videoBitmap;
  RenderGame(0, 0);
  for (int y : {0, 7, 120, 135, 136, 200, 247, 255}) EXPECT_EQ(At(p, 100, y), 0x7777) << y;
  // Frame rows are copied whole: black outside the frame.
  EXPECT_EQ(At(p, 0, 8), 0x0000);
  EXPECT_EQ(At(p, 319, 119), 0x0000);
  std::vector<Pixel> upper(p.row(60), p.row(60) + p.width());

  state.view = PreviewOptions{};
  state.view.hue = BoxHue::Red;
  state.view.solid = true;
  RenderTextbox(state, preview, kTranslated, 16, 8);
  EXPECT_EQ(std::vector<Pixel>(p.row(60), p.row(60) + p.width()), upper);
  for (int y : {0, 7, 120, 135, 248, 255}) EXPECT_EQ(At(p, 100, y), 0x7777) << y;
  EXPECT_EQ(At(p, 100, 200), 0xF800);
  EXPECT_EQ(At(p, 0, 136), 0x0000);
}

// Rows kept apart and in reverse order, as a bottom-up bitmap hands them out.
class ScatteredPicture : public PictureRows {
 public:
  ScatteredPicture(int w, int h) : width_(w), height_(h), rows_(h, std::vector<Pixel>(w + 7, 0)) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  Pixel* row(int y) override { return rows_[height_ - 1 - y].data() + 3; }
  const Pixel* row(int y) const override { return rows_[height_ - 1 - y].data() + 3; }

 private:
  int width_;
  int height_;
  std::vector<std::vector<Pixel>> rows_;
};

TEST(RendererPicture, WritesThroughTheRowInterface) {
  EditorState state;
  testing::LoadDemo(state);
  state.currentString = 2;
  SetTranslation(state, "Alto: See you again,\n\xFD!");
  PreviewBuffers plain;
  PreviewBuffers scattered;
  scattered.UsePicture(std::make_unique<ScatteredPicture>(330, 260));
  RedrawPreview(state, plain);
  RedrawPreview(state, scattered);
  const PictureRows& a = *plain.videoBitmap;
  const PictureRows& b = *scattered.videoBitmap;
  int inked = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(At(a, x, y), At(b, x, y)) << x << "," << y;
      inked += At(a, x, y) == kTextInk;
    }
  }
  EXPECT_GT(inked, 100);

  // A picture too small for the boxes is left alone.
  PreviewBuffers small;
  small.UsePicture(std::make_unique<PictureBuffer>(295, 256));
  RedrawPreview(state, small);
  EXPECT_EQ(At(*small.videoBitmap, 9, 8), 0x0000);
}

TEST(PreviewPalette, IsTheVgaStartUpPalette) {
  EXPECT_EQ(PreviewPalette[0], 0x0000);
  EXPECT_EQ(PreviewPalette[1], 0x0015);
  EXPECT_EQ(PreviewPalette[4], 0xA800);
  EXPECT_EQ(PreviewPalette[6], kTextHighlight);
  EXPECT_EQ(PreviewPalette[15], kTextInk);
  EXPECT_EQ(PreviewPalette[16], 0x0000);
  EXPECT_EQ(PreviewPalette[17], kTextShadow);
  EXPECT_EQ(PreviewPalette[31], 0xFFFF);
  EXPECT_EQ(PreviewPalette[32], 0x001F);   // the hue circle starts at full blue
  EXPECT_EQ(PreviewPalette[40], 0xF800);   // ... and reaches full red 8 steps later
  EXPECT_EQ(PreviewPalette[104], 0x000E);  // medium intensity blue (0x1C >> 1)
  EXPECT_EQ(PreviewPalette[255], 0x0000);
}

}  // namespace
}  // namespace varnel
