#pragma once

#include "editor/window/ToolWindow.h"

class QPlainTextEdit;

namespace varnel::editor::window {

// The "Kana Text" window: its caption names the selected string. Its memo
// `kanaEdit` is read-only, in the kana font. The kana commands convert every
// string of the block without it and so leave it as they found it: empty,
// since nothing else writes it.
class KanaTextWindow final : public ToolWindow {
  Q_OBJECT

 public:
  explicit KanaTextWindow(QWidget* parent);

 private:
  QPlainTextEdit* kanaEdit = nullptr;
};

}  // namespace varnel::editor::window
