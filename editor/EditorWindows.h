#pragma once

#include "editor/Hexdata.h"
#include "editor/Insertlist.h"
#include "editor/Kanastring.h"
#include "editor/Kanaview.h"
#include "editor/Listblock.h"
#include "editor/Textedit.h"
#include "editor/Vq2_main.h"
#include "editor/Workflow.h"

#include <memory>

class QSettings;

namespace varnel::editor::window {

// The editor's seven windows, made in the program's order (C++ builds the
// members in declaration order): the main window first, whose creation
// prepares the state's buffers, then its satellites. main() and the window
// tests both build this.
class EditorWindows {
 public:
  // `settings`: where the session is remembered; none, nothing is (tests give
  // their own, so the user's settings are never touched).
  EditorWindows(EditorState& state, ui::Dialogs& dialogs, QSettings* settings = nullptr);

  // Shows the windows that are visible at start and arranges the satellites.
  void Show();

  TmyForm myForm;
  TTxtForm TxtForm;
  THexForm HexForm;
  TKanaForm KanaForm;
  TcmForm cmForm;
  TInsertForm InsertForm;  // hidden at start
  TviewKana viewKana;      // hidden at start
  // Beside the seven: marks, checks, patch making, export and the session.
  std::unique_ptr<Workflow> workflow;
};

}  // namespace varnel::editor::window
