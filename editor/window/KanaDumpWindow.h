#pragma once

#include <string>
#include <utility>
#include <vector>

#include "editor/window/KanaFont.h"
#include "editor/window/ToolWindow.h"

class QPlainTextEdit;

namespace varnel::editor::window {

// The kana dump viewer "Current Kana Dump", created hidden and centred on the
// screen. Its memo `kanaMemo` is editable; nothing reads the listing back.
class KanaDumpWindow final : public ToolWindow {
  Q_OBJECT

 public:
  explicit KanaDumpWindow(QWidget* parent);

  // View Kana Dump: shows the window and replaces the memo's listing by the
  // items, each added as a line. The memo is hidden while it is filled, and
  // filled at once, so it never redraws line by line. True when characters
  // no font could draw were shown as their codes.
  bool ShowListing(const std::vector<std::string>& items);

  // Which characters the screen can draw (at start: every one where a
  // Japanese font is installed, else those of the memo's font).
  void SetDrawable(DrawableCharacter drawable) { drawable_ = std::move(drawable); }

 private:
  QPlainTextEdit* kanaMemo = nullptr;
  DrawableCharacter drawable_;
};

}  // namespace varnel::editor::window
