#pragma once

#include "editor/Forms.h"

class QPlainTextEdit;

namespace varnel::editor::window {

// The "Kana Text" window: its caption names the selected string; its memo
// `kanaEdit` (read-only, Shift-JIS text) is filled by the kana commands.
class TKanaForm final : public ToolForm {
  Q_OBJECT

 public:
  explicit TKanaForm(QWidget* parent);

 private:
  QPlainTextEdit* kanaEdit = nullptr;
};

}  // namespace varnel::editor::window
