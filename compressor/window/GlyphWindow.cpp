/*
 * Shows the glyphs of one data file as a clickable sheet, lets the user draw in an enlarged copy
 * of one glyph and writes the result back. The window owns the record bytes; the sheet and the
 * canvas hold plain pointers into them, so a drawn pixel changes the window's data at once. A
 * click on the sheet selects the glyph and points the canvas at its record. Each changed pixel
 * comes back as a signal that marks the data modified and redraws label, sheet and title. Open
 * must succeed before glyphs can be shown or saved.
 */
#include "compressor/window/GlyphWindow.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <span>

#include "varnel/compressor/FontGlyphs.h"
#include "varnel/compressor/GlyphSheet.h"
#include "varnel/compressor/UtilityState.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/Fonts.h"

namespace varnel::comp::window {

namespace {

// The labels depend on 16 columns: the column is the last hexadecimal digit of a glyph number, and
// a row starts at a multiple of 16.
constexpr uint32_t kSheetColumns = 16;
// Room for the row numbers at the left and the column digits on top.
constexpr int kLabelWidth = 34;
constexpr int kLabelHeight = 14;
const QColor kSelection(0xFF, 0xD0, 0x00);

// The palette is four RGB triples, so value must be 0 to 3; value 2 reads bytes 6, 7 and 8.
QColor ValueColour(int value) {
  const std::array<uint8_t, 12> rgb = GlyphSheetPaletteRgb();
  return QColor(rgb[3 * value], rgb[3 * value + 1], rgb[3 * value + 2]);
}

QImage SheetImage(const std::vector<uint8_t>& records, int zoom) {
  const IndexedPicture picture =
      DrawGlyphSheet(records, kSheetColumns, static_cast<uint32_t>(zoom));
  QImage image(int(picture.width), int(picture.height), QImage::Format_Indexed8);
  QList<QRgb> table;
  // Pixel values index this table directly, so the entries must stay in value order.
  for (int v = 0; v < 4; ++v) table << ValueColour(v).rgb();
  image.setColorTable(table);
  for (uint32_t y = 0; y < picture.height; ++y) {
    // Copied row by row because QImage pads each scan line to a multiple of four bytes, while the
    // picture's rows follow each other without gaps.
    std::copy_n(picture.pixels.data() + size_t{y} * picture.width, picture.width,
                image.scanLine(int(y)));
  }
  return image;
}

// The division drops an incomplete record at the end, and no records at all count as zero glyphs.
uint32_t GlyphCount(const std::vector<uint8_t>* records) {
  return records == nullptr ? 0 : static_cast<uint32_t>(records->size() / kGlyphRecordSize);
}

}  // namespace

// --- the sheet ---------------------------------------------------------------

GlyphSheetView::GlyphSheetView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("glyphSheet"));
  setFont(ui::NamedFont(ui::ArialFamilies(), 10));
  setMouseTracking(true);
}

// Keeps the pointer, not a copy: the vector must outlive its use here. After its bytes change,
// Refresh must be called, because painting uses the image rendered earlier.
void GlyphSheetView::SetRecords(const std::vector<uint8_t>* records) {
  records_ = records;
  Refresh();
}

void GlyphSheetView::SetZoom(int zoom) {
  // Clamped here as well, so that callers other than the spin box cannot ask for a scale outside
  // the limits.
  zoom_ = std::clamp(zoom, 1, int(kMaxSheetScale));
  Refresh();
}

void GlyphSheetView::SetSelected(int glyph) {
  selected_ = glyph;
  update();
}

void GlyphSheetView::Refresh() {
  sheet_ = records_ == nullptr || records_->empty() ? QImage() : SheetImage(*records_, zoom_);
  // The fixed size gives the scroll area its range. Without records the image is null and 0 by 0,
  // which leaves a widget of 36 by 16 pixels.
  setFixedSize(kLabelWidth + sheet_.width() + 2, kLabelHeight + sheet_.height() + 2);
  update();
}

QPoint GlyphSheetView::Origin() const {
  return QPoint(kLabelWidth, kLabelHeight);
}

// The counterpart of GlyphAt, built on the same layout. It does not check k against the number of
// glyphs.
QPoint GlyphSheetView::CellCentre(uint32_t k) const {
  const GlyphSheetLayout layout{GlyphCount(records_), kSheetColumns, uint32_t(zoom_)};
  return Origin() + QPoint(int(layout.cellX(k) + layout.cellWidth() / 2),
                           int(layout.cellY(k) + layout.cellHeight() / 2));
}

int GlyphSheetView::GlyphAt(const QPoint& point) const {
  const GlyphSheetLayout layout{GlyphCount(records_), kSheetColumns, uint32_t(zoom_)};
  const QPoint p = point - Origin();
  // Points on the labels or on the first grid line lie before 1 and hit nothing.
  if (p.x() < 1 || p.y() < 1 || p.x() >= int(layout.width()) || p.y() >= int(layout.height())) {
    return -1;
  }
  // A cell and the grid line after it form one step. If a cell were 16 wide, x = 17 would give 16
  // / 17 = 0, still the first column, and x = 18 would give 17 / 17 = 1.
  const int column = (p.x() - 1) / int(layout.cellWidth() + 1);
  const int row = (p.y() - 1) / int(layout.cellHeight() + 1);
  const int k = row * int(kSheetColumns) + column;
  // The last row may be only partly filled; its empty places give -1.
  return k < int(layout.glyphs) ? k : -1;
}

void GlyphSheetView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  if (sheet_.isNull()) return;
  const GlyphSheetLayout layout{GlyphCount(records_), kSheetColumns, uint32_t(zoom_)};
  p.drawImage(Origin(), sheet_);
  // The numbers: each row's first glyph in hexadecimal at the left, the last
  // digit of each column on top.
  p.setPen(palette().color(QPalette::WindowText));
  const int cw = int(layout.cellWidth()) + 1, ch = int(layout.cellHeight()) + 1;
  for (uint32_t c = 0; c < kSheetColumns; ++c) {
    // The extra 1 skips the grid line at the left edge, so the digits are centred over the cells.
    p.drawText(QRect(kLabelWidth + 1 + int(c) * cw, 0, cw, kLabelHeight), Qt::AlignCenter,
               QString::number(c, 16).toUpper());
  }
  for (uint32_t r = 0; r < layout.rows(); ++r) {
    // For r = 2 the label is 2 * 16 = 32, written as 020.
    p.drawText(
        QRect(0, kLabelHeight + 1 + int(r) * ch, kLabelWidth - 4, ch),
        Qt::AlignRight | Qt::AlignVCenter,
        QString::number(r * kSheetColumns, 16).toUpper().rightJustified(3, QLatin1Char('0')));
  }
  // The sign is tested first, since -1 cast to unsigned would be a huge number.
  if (selected_ >= 0 && uint32_t(selected_) < layout.glyphs) {
    p.setPen(QPen(kSelection, 1));
    p.setBrush(Qt::NoBrush);
    const QPoint at = Origin() + QPoint(int(layout.cellX(uint32_t(selected_))) - 1,
                                        int(layout.cellY(uint32_t(selected_))) - 1);
    // With a pen one pixel wide, drawRect covers one pixel more than the given size, so the frame
    // falls on the grid lines around the cell and hides none of the glyph.
    p.drawRect(QRect(at, QSize(cw, ch)));
  }
}

void GlyphSheetView::mousePressEvent(QMouseEvent* event) {
  const int k = GlyphAt(event->position().toPoint());
  if (k >= 0) emit GlyphClicked(k);
}

bool GlyphSheetView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int k = GlyphAt(help->pos());
    if (k >= 0) {
      QToolTip::showText(
          help->globalPos(),
          tr("Glyph %1 (%2)")
              .arg(QString::number(k, 16).toUpper().rightJustified(3, QLatin1Char('0')))
              .arg(k),
          this);
    } else {
      QToolTip::hideText();
    }
    // Reports the tool tip event as handled. Other types must go on to QWidget::event, which calls
    // the paint and mouse handlers.
    return true;
  }
  return QWidget::event(event);
}

// --- the enlarged glyph ------------------------------------------------------

GlyphCanvas::GlyphCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("glyphCanvas"));
  // The extra pixel holds the closing grid line at the right and bottom.
  setFixedSize(kGlyphColumns * kPixelSize + 1, kGlyphRows * kPixelSize + 1);
  setCursor(Qt::CrossCursor);
}

// The record is edited in place and not owned. Whoever replaces the buffer must set a new pointer
// or nullptr before the next paint.
void GlyphCanvas::SetRecord(uint8_t* record) {
  record_ = record;
  update();
}

QPoint GlyphCanvas::PixelCentre(int row, int column) {
  return QPoint(column * kPixelSize + kPixelSize / 2, row * kPixelSize + kPixelSize / 2);
}

void GlyphCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The whole area gets the grid colour first; the squares are then drawn 17 pixels wide in steps
  // of 18, and the gaps left over are the grid.
  p.fillRect(rect(), ValueColour(kGridIndex));
  if (record_ == nullptr) return;
  const std::span<const uint8_t> record(record_, kGlyphRecordSize);
  for (int r = 0; r < kGlyphRows; ++r) {
    for (int c = 0; c < kGlyphColumns; ++c) {
      p.fillRect(c * kPixelSize + 1, r * kPixelSize + 1, kPixelSize - 1, kPixelSize - 1,
                 ValueColour(GlyphPixel(record, r, c)));
    }
  }
}

void GlyphCanvas::DrawAt(const QPoint& point) {
  if (record_ == nullptr) return;
  const int column = point.x() / kPixelSize, row = point.y() / kPixelSize;
  // The sign needs its own test because division rounds toward zero: x = -5 gives column 0. Such
  // points do arrive, since a drag that began on the canvas keeps sending moves outside it.
  if (point.x() < 0 || point.y() < 0 || column >= kGlyphColumns || row >= kGlyphRows) return;
  const std::span<uint8_t> record(record_, kGlyphRecordSize);
  // A drag sends many moves within one pixel; stopping here avoids a redraw of the sheet and a
  // false modified mark when nothing changes.
  if (GlyphPixel(record, row, column) == value_) return;
  SetGlyphPixel(record, row, column, value_);
  update();
  emit PixelDrawn();
}

void GlyphCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) DrawAt(event->position().toPoint());
}

void GlyphCanvas::mouseMoveEvent(QMouseEvent* event) {
  // A move event has no button of its own, so the held buttons are tested instead of button().
  if (event->buttons() & Qt::LeftButton) DrawAt(event->position().toPoint());
}

// --- the window --------------------------------------------------------------

GlyphWindow::GlyphWindow(ui::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
  setObjectName(QStringLiteral("GlyphWindow"));

  sheet = new GlyphSheetView;
  sheetArea = new QScrollArea;
  sheetArea->setObjectName(QStringLiteral("glyphSheetArea"));
  // The scroll area takes ownership of the sheet. It must not resize it, as the sheet sets its own
  // size from the zoom.
  sheetArea->setWidget(sheet);
  sheetArea->setWidgetResizable(false);

  zoom = new QSpinBox;
  zoom->setObjectName(QStringLiteral("zoom"));
  zoom->setRange(1, 8);
  zoom->setValue(sheet->zoom());
  zoom->setPrefix(tr("Zoom "));
  zoom->setSuffix(QStringLiteral("x"));
  connect(zoom, &QSpinBox::valueChanged, sheet, &GlyphSheetView::SetZoom);

  canvas = new GlyphCanvas;
  glyphLabel = new QLabel(tr("Click a glyph to draw in it."));
  glyphLabel->setObjectName(QStringLiteral("glyphLabel"));
  glyphLabel->setWordWrap(true);
  // Three lines always, so the canvas below does not move when the text changes.
  glyphLabel->setFixedHeight(3 * glyphLabel->fontMetrics().lineSpacing() + 4);

  auto* colourRow = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  const char* const names[4] = {"0 background", "1 (never shown)", "2 highlight", "3 text"};
  for (int v = 0; v < 4; ++v) {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("colour%1").arg(v));
    button->setCheckable(true);
    button->setFixedSize(30, 30);
    button->setToolTip(tr("Draw with value %1").arg(QString::fromLatin1(names[v])));
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 2px solid #888; }"
                                         "QToolButton:checked { border: 3px solid #FFD000; }")
                              .arg(ValueColour(v).name()));
    // The button's id is the pixel value, which idClicked hands straight to the canvas.
    group->addButton(button, v);
    colourRow->addWidget(button);
    colours[v] = button;
  }
  colourRow->addStretch();
  // Checking a button in code does not emit idClicked, so this has to agree with the canvas's
  // initial value, 3.
  colours[3]->setChecked(true);
  connect(group, &QButtonGroup::idClicked, this,
          [this](int v) { canvas->SetValue(static_cast<uint8_t>(v)); });

  saveButton = new QPushButton(tr("&Save"));
  saveButton->setObjectName(QStringLiteral("saveButton"));
  saveButton->setShortcut(QKeySequence::Save);
  saveButton->setToolTip(
      tr("Write the glyphs to the data file; Recompress Block... with its "
         "compfile.txt then puts them into the ROM"));
  connect(saveButton, &QPushButton::clicked, this, &GlyphWindow::Save);
  statusLabel = new QLabel;
  statusLabel->setObjectName(QStringLiteral("statusLabel"));
  statusLabel->setWordWrap(true);

  // A fixed width, so that a longer text wraps and the canvas never moves under the pointer.
  auto* sidePanel = new QWidget;
  sidePanel->setFixedWidth(GlyphCanvas::kPixelSize * kGlyphColumns + 24);
  auto* side = new QVBoxLayout(sidePanel);
  side->setContentsMargins(0, 0, 0, 0);
  side->addWidget(zoom);
  side->addWidget(glyphLabel);
  side->addWidget(canvas);
  side->addLayout(colourRow);
  side->addWidget(saveButton);
  side->addWidget(statusLabel);
  side->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(sheetArea, 1);
  layout->addWidget(sidePanel);

  connect(sheet, &GlyphSheetView::GlyphClicked, this, &GlyphWindow::ShowGlyph);
  // The flag is set before UpdateTitle reads it. The sheet is rendered anew because its cached
  // image does not follow the record.
  connect(canvas, &GlyphCanvas::PixelDrawn, this, [this] {
    modified_ = true;
    UpdateGlyphLabel();
    sheet->Refresh();
    UpdateTitle();
  });
  // The sheet at zoom 2 beside the enlarged glyph.
  resize(560, 620);
}

bool GlyphWindow::Open(const std::filesystem::path& dataFile) {
  // Loaded into a local first: when reading fails, the file shown before stays as it was.
  GlyphDataOutcome loaded = LoadGlyphData(dataFile);
  if (!loaded.ok) {
    dialogs_.Message(this, QString::fromStdString(loaded.message));
    return false;
  }
  dataFile_ = dataFile;
  // The canvas may still point into the old buffer after this, so its record is cleared below,
  // before control returns to the event loop.
  records_ = std::move(loaded.records);
  spaces_ = GlyphSpaces(dataFile.parent_path() / kBlockListFileName,
                        static_cast<uint32_t>(records_.size() / kGlyphRecordSize));
  modified_ = false;
  glyph_ = -1;
  canvas->SetRecord(nullptr);
  sheet->SetRecords(&records_);
  sheet->SetSelected(-1);
  glyphLabel->setText(
      tr("%1 glyphs. Click a glyph to draw in it.").arg(records_.size() / kGlyphRecordSize));
  statusLabel->clear();
  UpdateTitle();
  return true;
}

void GlyphWindow::ShowGlyph(int glyph) {
  if (glyph < 0 || size_t(glyph) >= records_.size() / kGlyphRecordSize) return;
  glyph_ = glyph;
  sheet->SetSelected(glyph);
  // Stays valid while drawing, since the bytes change in place and only Open replaces the vector.
  canvas->SetRecord(records_.data() + size_t(glyph) * kGlyphRecordSize);
  UpdateGlyphLabel();
}

void GlyphWindow::UpdateGlyphLabel() {
  if (glyph_ < 0) return;
  QString text = tr("Glyph %1 (%2)")
                     .arg(QString::number(glyph_, 16).toUpper().rightJustified(3, QLatin1Char('0')))
                     .arg(glyph_);
  // Whether the drawing still compresses into the glyph's old block, which is
  // all Recompress Block... may write: told while drawing, not after the run.
  const uint32_t space = size_t(glyph_) < spaces_.size() ? spaces_[size_t(glyph_)] : 0;
  // A space of 0, also used for glyphs beyond the end of the list, means there is nothing to
  // compare with, and the label shows just the number.
  if (space > 0) {
    const uint32_t size = CompressedGlyphSize(std::span<const uint8_t>(
        records_.data() + size_t(glyph_) * kGlyphRecordSize, kGlyphRecordSize));
    // An exact fit still counts as fitting. With a space of 32, size 30 gives "30 of its 32 bytes"
    // and 33 gives "1 byte over". The unsigned difference is formed only when size is larger, so
    // it cannot wrap.
    text += size <= space ? tr(": %1 of its %2 bytes").arg(size).arg(space)
                          : tr(": %1 %2 over its block, it will not recompress")
                                .arg(size - space)
                                .arg(size - space == 1 ? tr("byte") : tr("bytes"));
  }
  glyphLabel->setText(text);
}

// The modified mark goes only after a successful write; after a failure the drawing stays in
// memory and closing asks again.
bool GlyphWindow::Save() {
  if (dataFile_.empty()) return false;
  const GlyphDataOutcome saved = SaveGlyphData(dataFile_, records_);
  statusLabel->setText(QString::fromStdString(saved.message));
  if (!saved.ok) {
    dialogs_.Message(this, QString::fromStdString(saved.message));
    return false;
  }
  modified_ = false;
  UpdateTitle();
  return true;
}

void GlyphWindow::UpdateTitle() {
  setWindowTitle(tr("Glyphs - %1%2")
                     .arg(ui::ToQString(dataFile_))
                     .arg(modified_ ? QStringLiteral(" *") : QString()));
}

void GlyphWindow::closeEvent(QCloseEvent* event) {
  // Drawn glyphs are not lost without a word.
  if (modified_ &&
      dialogs_.Question(this, tr("Save the changed glyphs to %1?").arg(ui::ToQString(dataFile_)),
                        windowTitle())) {
    // A failed save keeps the window open, so the drawing can be saved again. Answering no to the
    // question skips this and closes without writing.
    if (!Save()) {
      event->ignore();
      return;
    }
  }
  modified_ = false;
  event->accept();
}

}  // namespace varnel::comp::window
