#include "editor/window/EditorWindows.h"

#include "varnel/ui/SlotGuard.h"

#include <memory>

namespace varnel::editor::window {

EditorWindows::ShownFirst::ShownFirst(MainWindow& form, Start start) {
  if (start == Start::MainWindowFirst) form.show();
}

EditorWindows::EditorWindows(EditorState& state, ui::Dialogs& dialogs, QSettings* settings,
                             Start start)
    : myForm(state, preview, dialogs),
      shownFirst_(myForm, start),
      TxtForm(&myForm),
      HexForm(state, &myForm),
      KanaForm(&myForm),
      cmForm(state.blockEntries, &myForm),
      InsertForm(&myForm),
      viewKana(&myForm) {
  myForm.SetSatellites({&TxtForm, &HexForm, &KanaForm, &cmForm, &InsertForm, &viewKana});
  // Direct connections: each selection runs inside the click or keystroke
  // that asked for it, in the order of the connections; no exception crosses the loop.
  ui::Dialogs* shown = &dialogs;
  auto guarded = [this, shown](auto work) {
    return [this, shown, work] { ui::Guarded(&myForm, *shown, work); };
  };
  QObject::connect(&cmForm, &ListDataWindow::ShowSelectedBlock, &myForm,
                   guarded([this] { myForm.ShowSelectedBlock(); }));
  QObject::connect(&cmForm, &ListDataWindow::ShowSelectedString, &myForm,
                   guarded([this] { myForm.ShowSelectedString(SelectionTrigger::ListClick); }));
  QObject::connect(&TxtForm, &ScriptEditorWindow::Edited, &myForm,
                   guarded([this] { myForm.ShowSelectedString(SelectionTrigger::Editing); }));
  QObject::connect(&TxtForm, &ScriptEditorWindow::Resized, &myForm,
                   guarded([this] { myForm.ShowSelectedString(SelectionTrigger::Programmatic); }));
  workflow = std::make_unique<Workflow>(state, dialogs, *this, settings);
}

void EditorWindows::Show() {
  if (myForm.isVisible()) {
    // Up before its satellites existed: they take the places its showing
    // would have given them, before they are shown.
    myForm.ArrangeSatellites();
  } else {
    myForm.show();
  }
  TxtForm.show();
  HexForm.show();
  KanaForm.show();
  cmForm.show();
  myForm.RestoreDefaultWindowSize();
  myForm.activateWindow();
  // Again once the frames are known, since the arrangement places outer
  // bounds: when the main window has its frame and the text editor and "List
  // Data" have theirs and the outer sizes they take then. Arranged before the
  // last of them, "List Data" would sit below a text editor one title bar
  // taller than it ends up. Each of them comes within a second.
  auto pending = std::make_shared<int>(3);
  auto arrange = [this, pending] {
    if (--*pending == 0) myForm.ArrangeSatellites();
  };
  WhenFramed(&myForm, arrange);
  TxtForm.WhenSized(arrange);
  cmForm.WhenSized(arrange);
}

}  // namespace varnel::editor::window
