#pragma once

#include "editor/window/HexDataWindow.h"
#include "editor/window/InsertProgressWindow.h"
#include "editor/window/KanaDumpWindow.h"
#include "editor/window/KanaTextWindow.h"
#include "editor/window/ListDataWindow.h"
#include "editor/window/MainWindow.h"
#include "editor/window/ScriptEditorWindow.h"
#include "editor/window/Workflow.h"

#include <memory>

class QSettings;

namespace varnel::editor::window {

// The editor's seven windows, made in a fixed order (C++ builds the
// members in declaration order): the main window first, whose creation
// prepares the state's buffers, then its satellites. main() and the window
// tests both build this.
class EditorWindows {
 public:
  // When the main window comes up. `MainWindowFirst` (the program) shows it
  // as soon as it is made, so that it is on the screen while its satellites
  // are still being built; `WithTheOthers` shows every window in Show(). The
  // windows end in the same places and states either way.
  enum class Start { WithTheOthers, MainWindowFirst };

  // `settings`: where the session is remembered; none, nothing is (tests give
  // their own, so the user's settings are never touched).
  EditorWindows(EditorState& state, ui::Dialogs& dialogs, QSettings* settings = nullptr,
                Start start = Start::WithTheOthers);

  // Shows the windows that are visible at start and arranges the satellites.
  void Show();

  // The renderer's buffers, made before the main window that draws into them
  // and released after it.
  render::PreviewBuffers preview;
  MainWindow myForm;

 private:
  // Shows the main window at `MainWindowFirst`: a member, so that it runs
  // after the main window is made and before the satellites are.
  struct ShownFirst {
    ShownFirst(MainWindow& form, Start start);
  } shownFirst_;

 public:
  ScriptEditorWindow TxtForm;
  HexDataWindow HexForm;
  KanaTextWindow KanaForm;
  ListDataWindow cmForm;
  InsertProgressWindow InsertForm;  // hidden at start
  KanaDumpWindow viewKana;          // hidden at start
  // Beside the seven: marks, checks, patch making, export and the session.
  std::unique_ptr<Workflow> workflow;
};

}  // namespace varnel::editor::window
