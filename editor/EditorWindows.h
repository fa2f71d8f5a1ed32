#pragma once

#include "editor/Hexdata.h"
#include "editor/Insertlist.h"
#include "editor/Kanastring.h"
#include "editor/Kanaview.h"
#include "editor/Listblock.h"
#include "editor/Textedit.h"
#include "editor/Vq2_main.h"

namespace varnel::editor::window {

// The editor's seven windows, made in the program's order (C++ builds the
// members in declaration order): the main window first, whose creation
// prepares the state's buffers, then its satellites. main() and the window
// tests both build this.
class EditorWindows {
 public:
  EditorWindows(EditorState& state, ui::Dialogs& dialogs);

  // Shows the windows that are visible at start and arranges the satellites.
  void Show();

  TmyForm myForm;
  TTxtForm TxtForm;
  THexForm HexForm;
  TKanaForm KanaForm;
  TcmForm cmForm;
  TInsertForm InsertForm;  // hidden at start
  TviewKana viewKana;      // hidden at start
};

}  // namespace varnel::editor::window
