#pragma once

#include <QImage>

#include "editor/window/ToolWindow.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/HexData.h"

namespace varnel::editor::window {

// The "Hex Data" window: the ROM bytes of the selected game string from its
// header on, 16 to a row behind the row's ROM offset, the string's own bytes
// bright and the bytes after it dim. The arrow keys move a cursor over the
// bytes (the page scrolls a row at its edges), and the paint box `chPic` shows
// the glyph of the code under the cursor from gFONT, magnified eight times, in
// the preview's colours. Text columns beside the rows show each byte's source
// character through the data file's tables. It follows string selections only, never the typing
// in the text editor. The window is wider than its 397-pixel design so a
// 16-byte row fits beside `chPic`, which moves right of the rows.
class HexDataWindow final : public ToolWindow {
  Q_OBJECT

 public:
  HexDataWindow(const EditorState& state, QWidget* parent);

  // The main window's close handler releases the 8 x 16 bitmap.
  void ReleaseBitmap() { bitmap_ = QImage(); }
  bool HasBitmap() const { return !bitmap_.isNull(); }

  // After a string selection: the page of the selected string.
  void ShowSelection();

  const HexView& View() const { return view_; }
  // The glyph under the cursor as `chPic` shows it, before magnifying.
  const QImage& GlyphBitmap() const { return bitmap_; }
  // How often a selection filled the page.
  int fills() const { return fills_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RefreshGlyph();

  const EditorState& state_;
  HexView view_;
  QWidget* chPic = nullptr;
  QImage bitmap_;
  int fills_ = 0;
};

}  // namespace varnel::editor::window
