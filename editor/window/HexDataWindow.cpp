/*
 * Paints the selected string's bytes as hex rows, their decoded characters beside them, and the
 * glyph at the cursor as an enlarged picture. The shared state is view_: ShowSelection fills it,
 * resizeEvent sets its grid, keyPressEvent moves its cursor, and paintEvent just reads it. After
 * each such change RefreshGlyph redraws bitmap_, which GlyphBox paints by reference. Horizontal
 * places are multiples of the width of "0" in HexFont, so layout and painting must keep to that
 * one fixed-pitch font.
 */
#include "editor/window/HexDataWindow.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "editor/window/WindowMessages.h"
#include "varnel/editor/SourceText.h"
#include "varnel/render/TextboxRenderer.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/Fonts.h"

using namespace varnel::render;

namespace varnel::editor::window {

namespace {

constexpr int kMargin = 4;
constexpr int kGap = 8;        // between the rows and chPic
constexpr int kPicture = 128;  // chPic is 128 x 128
constexpr int kMagnify = 8;    // the 8 x 16 glyph as 64 x 128, centred in chPic
constexpr int kFrameRoom = 8;  // the window manager's frame takes about this much

// Widens 5, 6 and 5 bits to 8 each by repeating the top bits at the bottom, so full intensity
// stays full: red 31 gives 248 | 7 = 255, where a plain shift would stop at 248.
QColor FromRgb565(Pixel p) {
  const int r = (p >> 11) & 0x1F;
  const int g = (p >> 5) & 0x3F;
  const int b = p & 0x1F;
  return QColor((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

const QColor kOffsetColour(0x70, 0x90, 0xB0);
const QColor kStringColour = FromRgb565(kTextInk);
const QColor kOtherColour(0x70, 0x70, 0x70);
const QColor kCursorColour = FromRgb565(kTextHighlight);
const QColor kCellEdgeColour(0x38, 0x38, 0x38);

QFont HexFont() {
  return ui::NamedFont(ui::CourierNewFamilies(), 13);
}

// Characters of a whole row: "%06X:" and 16 cells.
int RowCharacters() {
  const HexView view;
  return static_cast<int>(HexCellTextColumn(view, kHexColumns - 1) + HexCellTextWidth(view));
}

// The text columns: two character widths per cell, so a full-width
// character fits above its byte.
constexpr int kTextCellCharacters = 2;

// The advance may be fractional; rounding the whole width up keeps the next part clear of the
// row's last character.
int TextColumnsLeft() {
  const QFontMetricsF metrics(HexFont());
  return kMargin +
         static_cast<int>(
             std::ceil(metrics.horizontalAdvance(QLatin1Char('0')) * RowCharacters())) +
         kGap;
}

int PictureLeft() {
  const QFontMetricsF metrics(HexFont());
  return TextColumnsLeft() +
         static_cast<int>(std::ceil(metrics.horizontalAdvance(QLatin1Char('0')) *
                                    kTextCellCharacters * kHexColumns)) +
         kGap;
}

// Called for the base class's argument, before the window has a font of its own, which is why
// these helpers measure HexFont() directly.
QSize OuterSize() {
  return QSize(PictureLeft() + kPicture + kMargin + kFrameRoom, 175);
}

// `chPic`: the glyph bitmap magnified, nearest neighbour, aspect kept.
class GlyphBox final : public QWidget {
 public:
  GlyphBox(const QImage& bitmap, QWidget* parent) : QWidget(parent), bitmap_(bitmap) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (bitmap_.isNull()) return;
    QPainter p(this);
    // For a glyph 8 pixels wide the cell is 64 wide and starts at (128 - 64) / 2 = 32.
    const QRect cell((width() - kGlyphPictureWidth * kMagnify) / 2, 0,
                     kGlyphPictureWidth * kMagnify, kGlyphPictureHeight * kMagnify);
    p.drawImage(cell, bitmap_);
    // The cell's sides, so an empty glyph still shows its width.
    p.setPen(kCellEdgeColour);
    p.drawLine(cell.left() - 1, cell.top(), cell.left() - 1, cell.bottom());
    p.drawLine(cell.right() + 1, cell.top(), cell.right() + 1, cell.bottom());
  }

 private:
  // The window's own image, not a copy: new pixels written there need just an update() here. The
  // image has to exist whenever this widget paints.
  const QImage& bitmap_;
};

}  // namespace

HexDataWindow::HexDataWindow(const EditorState& state, QWidget* parent)
    : ToolWindow(parent, OuterSize(), Qt::WindowMinimizeButtonHint),
      state_(state),
      bitmap_(kGlyphPictureWidth, kGlyphPictureHeight, QImage::Format_RGB16) {
  setObjectName(QStringLiteral("HexForm"));
  setWindowTitle(ui::FromAscii(messages::kHexDataCaption));
  setFont(HexFont());
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setFocusPolicy(Qt::StrongFocus);
  // A new QImage has undefined pixels, and the picture can be painted before the first selection.
  bitmap_.fill(0);

  chPic = new GlyphBox(bitmap_, this);
  chPic->setObjectName(QStringLiteral("chPic"));
  chPic->setGeometry(PictureLeft(), kMargin, kPicture, kPicture);
  move(340, 466);
}

void HexDataWindow::ShowSelection() {
  FillHexView(view_, state_);
  ++fills_;
  RefreshGlyph();
  update();
}

void HexDataWindow::RefreshGlyph() {
  if (bitmap_.isNull()) return;
  std::array<Pixel, kGlyphPictureWidth * kGlyphPictureHeight> pixels{};
  DrawGlyphPicture(state_.gFONT, HexCursorGlyph(view_), pixels);
  for (int y = 0; y < kGlyphPictureHeight; ++y) {
    // Copied row by row, since a QImage may pad its scan lines. This relies on Pixel having the
    // 16-bit 5-6-5 layout of Format_RGB16.
    std::memcpy(bitmap_.scanLine(y), pixels.data() + y * kGlyphPictureWidth,
                kGlyphPictureWidth * sizeof(Pixel));
  }
  chPic->update();
}

void HexDataWindow::resizeEvent(QResizeEvent* event) {
  ToolWindow::resizeEvent(event);
  const int line = QFontMetrics(font()).lineSpacing();
  // At least one row, and at most 255 so that the cast to uint8_t cannot wrap. A height of 158
  // with lines of 15 gives (158 - 8) / 15 = 10 rows. A line height of 0 is raised to 1 before the
  // division.
  const int rows = std::clamp((height() - 2 * kMargin) / std::max(line, 1), 1, 255);
  SetHexGrid(view_, kHexColumns, static_cast<uint8_t>(rows));
  // No update() is needed for the rows, since Qt repaints a resized widget by default.
  RefreshGlyph();
}

void HexDataWindow::keyPressEvent(QKeyEvent* event) {
  std::optional<HexKey> key;
  switch (event->key()) {
    case Qt::Key_Left:
      key = HexKey::Left;
      break;
    case Qt::Key_Right:
      key = HexKey::Right;
      break;
    case Qt::Key_Up:
      key = HexKey::Up;
      break;
    case Qt::Key_Down:
      key = HexKey::Down;
      break;
    default:
      ToolWindow::keyPressEvent(event);
      return;
  }
  // An arrow key counts as handled even when the cursor cannot move or nothing is filled in yet.
  event->accept();
  if (!view_.filled || !MoveHexCursor(view_, *key)) return;
  RefreshGlyph();
  update();
}

void HexDataWindow::paintEvent(QPaintEvent* event) {
  ToolWindow::paintEvent(event);
  if (!view_.filled) return;
  QPainter p(this);
  p.setFont(font());
  const QFontMetricsF metrics(font());
  const qreal advance = metrics.horizontalAdvance(QLatin1Char('0'));
  const int line = QFontMetrics(font()).lineSpacing();
  const size_t cellWidth = HexCellTextWidth(view_);
  // The character just before the first cell goes to the second run. The subtraction is unsigned,
  // so the first cell must not start at column 0.
  const size_t offsetWidth = HexCellTextColumn(view_, 0) - 1;
  const std::vector<HexRow> rows = HexRows(view_);
  // A row in a few runs of one colour each (its offset, the string's cells,
  // the cells around them), then the cursor's cell over it.
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string_view text = rows[r].text;
    if (text.empty()) continue;
    const qreal top = kMargin + static_cast<qreal>(r * line);
    const qreal baseline = top + metrics.ascent();
    // Draws the characters from `from` up to but not including `to`. The end is cut to the text's
    // length and an empty range draws nothing, so callers need not check for short rows.
    auto draw = [&](size_t from, size_t to, const QColor& colour) {
      to = std::min(to, text.size());
      if (from >= to) return;
      p.setPen(colour);
      p.drawText(QPointF(kMargin + advance * static_cast<qreal>(from), baseline),
                 ui::FromAscii(text.substr(from, to - from)));
    };
    const size_t first = HexCellTextColumn(view_, rows[r].stringFirst);
    // Ends with the string's last cell, not at the start of the next one: for cells 3 to 5
    // stringEnd is 6, and the run stops where cell 5's text does. A row without string cells gets
    // an empty run.
    const size_t end = rows[r].stringEnd > rows[r].stringFirst
                           ? HexCellTextColumn(view_, rows[r].stringEnd - 1) + cellWidth
                           : first;
    draw(0, offsetWidth, kOffsetColour);
    draw(offsetWidth, first, kOtherColour);
    draw(first, end, kStringColour);
    draw(end, text.size(), kOtherColour);
    if (r == view_.cursorRow) {
      const size_t at = HexCellTextColumn(view_, view_.cursorColumn);
      if (at < text.size()) {
        p.fillRect(QRectF(kMargin + advance * static_cast<qreal>(at), top,
                          advance * static_cast<qreal>(cellWidth), line),
                   kCursorColour);
        draw(at, at + cellWidth, Qt::black);
      }
    }
  }
  // The text columns: each cell's character above the place of its byte.
  SourceTextDecoder decoder(state_.singleByteTable, state_.doubleByteTable);
  const std::vector<std::vector<std::string>> characters = HexRowCharacters(view_, decoder);
  const qreal textLeft = TextColumnsLeft();
  const qreal textCell = advance * kTextCellCharacters;
  for (size_t r = 0; r < characters.size(); ++r) {
    const qreal baseline = kMargin + static_cast<qreal>(r * line) + metrics.ascent();
    for (size_t c = 0; c < characters[r].size(); ++c) {
      if (characters[r][c].empty()) continue;
      // Widened to 64 bits before the sum. The offset is compared with the string's length, so it
      // counts from the string's first byte: page offset 32, second row of 16 bytes, fourth
      // one-byte cell gives 32 + 16 + 3 = 51, inside a string of 52 bytes or more.
      const uint64_t first = uint64_t{view_.pageOffset} + r * HexRowBytes(view_);
      const bool inString = first + c * HexBytesPerCell(view_) < view_.string.length;
      // The cursor's colour wins over the string's.
      p.setPen(r == view_.cursorRow && c == view_.cursorColumn ? kCursorColour
               : inString                                      ? kStringColour
                                                               : kOtherColour);
      p.drawText(QPointF(textLeft + textCell * static_cast<qreal>(c), baseline),
                 QString::fromStdString(characters[r][c]));
    }
  }
  // The glyph's number under chPic.
  if (const std::optional<uint16_t> glyph = HexCursorGlyph(view_); glyph && !bitmap_.isNull()) {
    // Room enough: "glyph " and at most four hex digits of a 16-bit number take 11 bytes with the
    // terminator.
    char label[16];
    std::snprintf(label, sizeof label, "glyph %03X", unsigned{*glyph});
    p.setPen(kOtherColour);
    // QRect::bottom() is the last row inside the picture, 4 + 128 - 1 = 131, so the label starts
    // at 133, leaving one pixel free.
    p.drawText(QRect(chPic->x(), chPic->geometry().bottom() + 2, kPicture, line), Qt::AlignHCenter,
               QString::fromLatin1(label));
  }
}

}  // namespace varnel::editor::window
