#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "varnel/ui/Dialogs.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace varnel::comp::window {

// Every glyph of the data file in the preview's colours, in rows of 16 under
// their numbers (row labels give the number of the row's first glyph, column
// labels the last hexadecimal digit).
class GlyphSheetView : public QWidget {
  Q_OBJECT

 public:
  explicit GlyphSheetView(QWidget* parent = nullptr);

  void SetRecords(const std::vector<uint8_t>* records);
  void SetZoom(int zoom);
  int zoom() const { return zoom_; }
  void SetSelected(int glyph);
  void Refresh();  // after a record changed
  // The widget point at the centre of glyph k's cell (for a click).
  QPoint CellCentre(uint32_t k) const;
  int GlyphAt(const QPoint& point) const;  // -1: no glyph there

 signals:
  void GlyphClicked(int glyph);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;  // tool tips

 private:
  QPoint Origin() const;

  const std::vector<uint8_t>* records_ = nullptr;
  QImage sheet_;
  int zoom_ = 2;
  int selected_ = -1;
};

// One glyph enlarged: a click or a drag paints the chosen value.
class GlyphCanvas : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPixelSize = 18;

  explicit GlyphCanvas(QWidget* parent = nullptr);
  void SetRecord(uint8_t* record);  // nullptr: nothing shown
  void SetValue(uint8_t value) { value_ = value; }
  uint8_t value() const { return value_; }
  // The widget point at the centre of a glyph pixel.
  static QPoint PixelCentre(int row, int column);

 signals:
  void PixelDrawn();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void DrawAt(const QPoint& point);

  uint8_t* record_ = nullptr;
  uint8_t value_ = 3;
};

// The glyph window of the compression utility: the glyphs of one data file
// (VQ2_0000.dat), a glyph enlarged to draw in, and Save, which writes the file
// back for Recompress Block... to put into the ROM.
class GlyphWindow : public QWidget {
  Q_OBJECT

 public:
  GlyphWindow(ui::Dialogs& dialogs, QWidget* parent = nullptr);

  // Reads the data file; false (with its message shown) when it cannot be read.
  bool Open(const std::filesystem::path& dataFile);
  const std::filesystem::path& dataFile() const { return dataFile_; }
  const std::vector<uint8_t>& records() const { return records_; }
  bool modified() const { return modified_; }

  GlyphSheetView* sheet = nullptr;
  QScrollArea* sheetArea = nullptr;
  QSpinBox* zoom = nullptr;
  GlyphCanvas* canvas = nullptr;
  QLabel* glyphLabel = nullptr;
  QToolButton* colours[4] = {};
  QPushButton* saveButton = nullptr;
  QLabel* statusLabel = nullptr;

 public slots:
  void ShowGlyph(int glyph);
  bool Save();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void UpdateTitle();
  void UpdateGlyphLabel();

  ui::Dialogs& dialogs_;
  std::filesystem::path dataFile_;
  std::vector<uint8_t> records_;
  std::vector<uint32_t> spaces_;  // each glyph's block space, from compfile.txt beside the file
  int glyph_ = -1;
  bool modified_ = false;
};

}  // namespace varnel::comp::window
