#pragma once

#include "editor/Forms.h"

class QPlainTextEdit;

namespace varnel::editor::window {

// The kana dump viewer "Current Kana Dump", created hidden; its command comes later.
class TviewKana final : public ToolForm {
  Q_OBJECT

 public:
  explicit TviewKana(QWidget* parent);

 private:
  QPlainTextEdit* kanaMemo = nullptr;
};

}  // namespace varnel::editor::window
