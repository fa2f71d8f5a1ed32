#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "varnel/editor/EditorState.h"
#include "varnel/render/PixelRoutines.h"
#include "varnel/render/TextLayout.h"

namespace varnel::render {

// The picture of the preview, reached one row at a time. A window's bitmap
// hands out its scanlines this way (they need not be contiguous, nor in order),
// so the renderer asks for every row it writes.
class WatchedPicture;
class PictureRows {
 public:
  virtual ~PictureRows() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual Pixel* row(int y) = 0;
  virtual const Pixel* row(int y) const = 0;
  // The picture as one that tells which rows were written (below), or null.
  virtual const WatchedPicture* watched() const { return nullptr; }
};

// A picture that notes, for each row, when it was last handed out for writing
// (a running count of rows handed out): whoever left pixels in some rows can
// tell that nobody has written them since without reading them.
class WatchedPicture final : public PictureRows {
 public:
  explicit WatchedPicture(std::unique_ptr<PictureRows> picture);
  int width() const override { return picture_->width(); }
  int height() const override { return picture_->height(); }
  Pixel* row(int y) override {
    if (y >= 0 && static_cast<size_t>(y) < lastWritten_.size()) lastWritten_[y] = ++written_;
    return picture_->row(y);
  }
  const Pixel* row(int y) const override {
    return static_cast<const PictureRows&>(*picture_).row(y);
  }
  const WatchedPicture* watched() const override { return this; }
  uint64_t written() const { return written_; }
  // Whether no row of [from, from + count) was handed out after `written()` was `since`.
  bool Unwritten(int from, int count, uint64_t since) const;
  // The picture watched, and a number no other WatchedPicture of the process
  // takes: a count kept from one is no count of another made at its address.
  const PictureRows& watchedRows() const { return *picture_; }
  uint64_t serial() const { return serial_; }

 private:
  std::unique_ptr<PictureRows> picture_;
  uint64_t serial_;
  std::vector<uint64_t> lastWritten_;
  uint64_t written_ = 0;
};

// The picture the editor owns when no window supplies one: rows `pitch` pixels
// apart, cleared to black.
class PictureBuffer final : public PictureRows {
 public:
  PictureBuffer(int width, int height);
  int width() const override { return width_; }
  int height() const override { return height_; }
  Pixel* row(int y) override { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
  const Pixel* row(int y) const override {
    return pixels_.data() + static_cast<size_t>(y) * pitch_;
  }
  int pitch() const { return pitch_; }

 private:
  int width_;
  int height_;
  int pitch_;
  std::vector<Pixel> pixels_;
};

// Whoever shows the picture (the main window's paint box) receives it here.
class PreviewPresenter {
 public:
  virtual ~PreviewPresenter() = default;
  virtual void ShowPreview(const PictureRows& picture) = 0;
};

// One box's text canvas: the laid-out text before it is composed into the picture.
struct TextCanvas {
  static constexpr size_t kStoreBytes = 0xE4000;
  static constexpr uint16_t kRows = 768;

  std::vector<Pixel> pixels = std::vector<Pixel>(kStoreBytes / sizeof(Pixel), 0);
  uint16_t pictureRow = 0;  // picture row of the box's content during composition
  uint16_t stride = 0;      // canvas width in pixels, set at every render
  uint16_t rows = kRows;
  // Rows that hold ink or shadow; every other row is all 0. A render clears only
  // these, because a whole-store clear (0xE4000 bytes) would cost more than the
  // rest of the render, and composes only these.
  static constexpr size_t kMaxRows = 2048;  // the store holds at most 2012 rows of 232
  std::array<uint8_t, kMaxRows> inkedRows{};
  uint16_t inkedRowEnd = 0;  // no row from here on is marked
  uint16_t inkedStride = 0;  // the stride those rows were drawn with
};

inline constexpr int kPictureWidth = 320;
inline constexpr int kPictureHeight = 256;
// The boxes reach column 296 (the game text window) and row 248 (the lower frame).
inline constexpr int kMinPictureWidth = 296;
inline constexpr int kMinPictureHeight = 248;

inline constexpr size_t kGlyphCellSize = 256;

// The renderer's buffers, made once when the editor starts and only written by
// the renderer afterwards.
struct PreviewBuffers {
  explicit PreviewBuffers(int width = kPictureWidth, int height = kPictureHeight);

  // Replaces the picture by one the window supplies (at start-up); the frame
  // buffer takes its size.
  void UsePicture(std::unique_ptr<PictureRows> picture);

  // A WatchedPicture around the picture, so the renderer can tell which rows
  // someone else wrote; a picture set here without one has every box drawn whole.
  std::unique_ptr<PictureRows> videoBitmap;
  std::vector<Pixel> screenBuffer;     // the picture's size, rows contiguous: frames are drawn here
  std::array<TextCanvas, 2> canvases;  // indexed by RenderTarget
  TileMap tileMap;
  std::array<uint8_t, kGlyphCellSize> glyphCell{};
  PreviewPresenter* presenter = nullptr;  // not owned; null until a window shows the picture

  // While active, the upper box draws these codes in place of the selected
  // game string: the translation as it will go in (a game string holds at most
  // 32 codes). The string's pointer is still read.
  struct ShownCodes {
    bool active = false;
    uint32_t count = 0;
    std::array<uint16_t, 32> codes{};
  } gameCodes;

  // Everything a render of the game box reads, taken before it draws: the
  // same inputs give the same canvas, frame and picture rows.
  struct GameBoxInputs {
    bool romLoaded = false;
    bool dataFileLoaded = false;
    int pictureWidth = 0;
    int pictureHeight = 0;
    size_t screenBufferSize = 0;
    uint16_t canvasRows = 0;
    uint16_t scrollRow = 0;
    uint8_t glyphRows = 0;
    uint8_t glyphColumns = 0;
    editor::FontFormat format;    // as found, before the render sets its line width
    editor::PreviewOptions view;  // every option, read or not
    bool codesShown = false;      // gameCodes in place of the string
    bool stringValid = false;
    uint16_t pointer = 0;
    uint32_t count = 0;                // codes drawn
    std::array<uint16_t, 32> codes{};  // 0 past count
    uint32_t recordsPresent = 0;       // bit i: code i's font record lies inside gFONT
    std::array<std::array<uint8_t, 32>, 32> records{};  // those records' bytes
    // A cell of more than 128 values reads the cell buffer's upper half, which
    // the game's glyphs never write: what the last drawn glyph left there,
    // each value below the box's ink threshold as 0.
    bool readsUpperCell = false;
    std::array<uint8_t, kGlyphCellSize / 2> upperCell{};

    bool operator==(const GameBoxInputs&) const = default;
  };
  // The last complete render of the game box: its inputs, and the picture's
  // count of rows written after it (its frame's rows, the text window's among
  // them, are left as it drew them while none of them is written again).
  struct GameBoxShown {
    bool valid = false;
    GameBoxInputs inputs;
    uint64_t written = 0;
  } gameBoxShown;

  // The last render of the translated box that a selection may build on: what
  // its frame was drawn from, which text window rows had text composed over
  // the frame, and the picture's count of rows written after it. Only that
  // box's render writes its rows of the frame buffer, so with the same frame
  // inputs they still hold that frame.
  struct TranslatedBoxShown {
    bool valid = false;
    int pictureWidth = 0;
    int pictureHeight = 0;
    editor::BoxHue hue = editor::BoxHue::Blue;
    bool solid = false;
    std::array<uint8_t, kTextWindowRows> textRows{};  // 1: a canvas row was composed
    uint64_t written = 0;
    // The text its canvas holds, line by line (each line's glyph bytes), when
    // valid; the next render's lines are split into `nextLines`.
    bool linesValid = false;
    bool variableWidth = false;
    std::vector<std::string> lines;
    size_t lineCount = 0;
    std::vector<std::string> nextLines;
    size_t nextLineCount = 0;
  } translatedBoxShown;
};

}  // namespace varnel::render
