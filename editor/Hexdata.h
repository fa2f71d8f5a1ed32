#pragma once

#include <QImage>

#include "editor/Forms.h"

namespace varnel::editor::window {

// The "Hex Data" window: black, with the empty paint box `chPic`; what it
// will show comes later.
class THexForm final : public ToolForm {
  Q_OBJECT

 public:
  explicit THexForm(QWidget* parent);
  // The main window's close handler releases the 8 x 16 bitmap.
  void ReleaseBitmap() { bitmap_ = QImage(); }
  bool HasBitmap() const { return !bitmap_.isNull(); }

 private:
  QWidget* chPic = nullptr;
  QImage bitmap_;
};

}  // namespace varnel::editor::window
