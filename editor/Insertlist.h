#pragma once

#include "editor/Forms.h"

class QFrame;
class QListWidget;
class QProgressBar;

namespace varnel::editor::window {

// The insert progress window, created hidden; its command comes later.
class TInsertForm final : public ToolForm {
  Q_OBJECT

 public:
  explicit TInsertForm(QWidget* parent);

 private:
  QProgressBar* CGauge1 = nullptr;
  QFrame* Panel1 = nullptr;
  QListWidget* ListBox1 = nullptr;
};

}  // namespace varnel::editor::window
