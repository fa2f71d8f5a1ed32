/*
 * Draws a table of sample strings through DrawSelection and compares each resulting RGB565 picture
 * with the PNG named after its case. A case first becomes view options, a selection, scroll rows
 * and a translation, then one render fills both boxes of a fresh set of buffers. When an update is
 * asked for, the same picture is widened to 8 bits per channel and saved instead. The comparison
 * goes the other way and narrows the PNG to 5, 6 and 5 bits, so the two conversions have to undo
 * each other exactly.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RenderFixture.h"
#include "varnel/editor/Selection.h"

using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::render;

namespace varnel {
namespace {

// Whole pictures of the sample ROM, compared pixel for pixel with reviewed PNGs.
// VARNEL_UPDATE_GOLDEN=1 rewrites them (and 2x copies for review in the build
// folder, wherever the test is started from) instead of comparing, and then
// fails, so that a run that rewrote them never passes for one that checked them.
struct GoldenCase {
  // Serves as the file name of the PNG without its extension, so it must be unique in the table
  // and renaming a case means renaming its picture.
  const char* name;
  uint32_t block;
  uint32_t string;
  bool variableWidth;
  BoxHue hue;
  bool solid;
  uint16_t gameScroll;
  uint16_t textScroll;
  // One byte per glyph: '\n' becomes the line break code in SetTranslation, and other bytes pass
  // through unchanged.
  const char* translation;
};

// A hex escape takes in every hex digit that follows, so literals are split after one: "\xDC"
// directly followed by "bel" would be read as a longer escape.
const GoldenCase kCases[] = {
    {"fixed_blue_gradient", 0, 4, false, BoxHue::Blue, false, 0, 0,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
    {"vwf_green_solid", 0, 2, true, BoxHue::Green, true, 0, 0, "Alto: See you again, \xFD!"},
    {"vwf_red_gradient", 2, 1, true, BoxHue::Red, false, 0, 0,
     "Shopkeeper: Welcome! Would you\n"
     "like to buy some herbs? They\n"
     "cost 15 gold (each) - a bargain.\n"
     "\"Quick, jump over the lazy fox!\"\n"
     "#1 {x = y + z * 2} [a/b|c\\d] ~_^\n"
     "\xC4"
     "rger, \xD6"
     "l, \xDC"
     "bel, f\xEA"
     "te, \xE0 bient\xF4"
     "t!"},
    {"scrolled_blue_solid", 0, 3, true, BoxHue::Blue, true, 16, 32,
     "Line one\nLine two\nLine three\nLine four\nLine five\nLine six\nLine seven\nLine eight"},
    {"font_sheet_vwf", 1, 2, true, BoxHue::Green, false, 0, 0,
     "!\"#$%&'()*+,-./0123456789:;<=>?@\n"
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`\n"
     "abcdefghijklmnopqrstuvwxyz{|}~\x7F\n"
     "\xC2\xC4\xC6\xC8\xCB\xCE\xD0\xD2\xD4\xD6\xD8\xDA\xDC\xDE\n"
     "\xE0\xE2\xE4\xE6\xE8\xEA\xEC\xEE\xF0\xF2\xF4\xF6\xFA\n"
     "Sphinx of black quartz, judge my vow."},
};

void Render(EditorState& state, PreviewBuffers& preview, const GoldenCase& c) {
  // Has to come first, because it replaces the whole view and turns variable width on; options set
  // earlier would be lost.
  testing::LoadDemo(state);
  state.view.variableWidth = c.variableWidth;
  state.view.hue = c.hue;
  state.view.solid = c.solid;
  state.currentBlock = c.block;
  state.currentString = c.string;
  state.scrollRows = {c.gameScroll, c.textScroll};
  // As string selection asks for it.
  testing::SetTranslation(state, c.translation);
  DrawSelection(state, preview, {.gameBox = true, .translatedBox = true});
}

// RGB565 widened to 8 bits per channel by repeating each channel's top bits.
QImage ToImage(const PictureRows& picture) {
  QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    const Pixel* row = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      const int r = row[x] >> 11, g = (row[x] >> 5) & 0x3F, b = row[x] & 0x1F;
      // The repeated bits go below the original ones, so a right shift restores the channel: red
      // 16 becomes 128 | 4 = 132, and 132 >> 3 is 16 again. Full intensity 31 becomes 255.
      image.setPixel(x, y, qRgb((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)));
    }
  }
  return image;
}

TEST(GoldenPicture, MatchesTheReviewedPictures) {
  const std::filesystem::path dir = VARNEL_GOLDEN_DIR;
  const std::filesystem::path review = VARNEL_GOLDEN_REVIEW_DIR;
  // Only the variable's presence counts, so setting it to 0 or to an empty value also rewrites the
  // pictures.
  const bool update = std::getenv("VARNEL_UPDATE_GOLDEN") != nullptr;
  for (const GoldenCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EditorState state;
    PreviewBuffers preview;
    Render(state, preview, c);
    const PictureRows& picture = *preview.videoBitmap;
    const std::string path = (dir / (std::string(c.name) + ".png")).string();
    if (update) {
      const QImage image = ToImage(picture);
      ASSERT_TRUE(image.save(QString::fromStdString(path)));
      // Only the review folder is created on demand; the golden folder must already exist or the
      // save above fails.
      std::filesystem::create_directories(review);
      ASSERT_TRUE(
          image.scaled(image.width() * 2, image.height() * 2)
              .save(QString::fromStdString((review / (std::string(c.name) + "@2x.png")).string())));
      continue;
    }
    QImage golden(QString::fromStdString(path));
    // A missing or unreadable PNG loads as a null image. The assertion leaves the test at once, so
    // later cases are not compared.
    ASSERT_FALSE(golden.isNull()) << path;
    ASSERT_EQ(golden.width(), picture.width());
    ASSERT_EQ(golden.height(), picture.height());
    golden = golden.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb g = golden.pixel(x, y);
        const Pixel expected =
            static_cast<Pixel>(((qRed(g) >> 3) << 11) | ((qGreen(g) >> 2) << 5) | (qBlue(g) >> 3));
        // The count rises only on a mismatch, since && skips it otherwise. The first five
        // differing pixels are reported one by one, and the rest only add to the total.
        if (picture.row(y)[x] != expected && differing++ < 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << picture.row(y)[x]
                        << " instead of " << expected;
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
  if (update) {
    FAIL() << "golden pictures in " << dir.string() << " rewritten: review and commit them ("
           << review.string() << " has 2x copies)";
  }
}

}  // namespace
}  // namespace varnel
