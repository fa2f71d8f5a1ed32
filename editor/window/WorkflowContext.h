#pragma once

#include <QString>

#include <utility>

#include "editor/window/EditorWindows.h"
#include "varnel/editor/EditorState.h"
#include "varnel/ui/Dialogs.h"
#include "varnel/ui/SlotGuard.h"

namespace varnel::editor::window {

// What every part of the workflow works on: the state, the dialogs and the
// windows. The main window is the parent of every message.
struct WorkflowContext {
  EditorState& state;
  ui::Dialogs& dialogs;
  EditorWindows& w;

  void Message(const QString& text) const { dialogs.Message(&w.myForm, text); }

  // A handler's work, inside the boundary no exception crosses.
  template <typename Work>
  void Guarded(Work&& work) const {
    ui::Guarded(&w.myForm, dialogs, std::forward<Work>(work));
  }
};

}  // namespace varnel::editor::window
