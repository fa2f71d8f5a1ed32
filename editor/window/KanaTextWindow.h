#pragma once

#include <QString>

#include <string>

#include "editor/window/ToolWindow.h"

class QPlainTextEdit;

namespace varnel::editor::window {

// The "Kana Text" window: its caption names the selected string. Its memo
// `kanaEdit` is read-only, in the kana font, and shows the selected string's
// source text (selectable, so it can be copied); the kana commands convert
// every string of the block without it and leave it as they found it.
class KanaTextWindow final : public ToolWindow {
  Q_OBJECT

 public:
  explicit KanaTextWindow(QWidget* parent);

  // After a string selection (never while typing): the string's source text
  // in UTF-8, or the note that the data file has no character table.
  void ShowSourceText(const std::string& utf8, bool hasTable);
  QString SourceText() const;

 private:
  QPlainTextEdit* kanaEdit = nullptr;
};

}  // namespace varnel::editor::window
