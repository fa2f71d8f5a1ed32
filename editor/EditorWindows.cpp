#include "editor/EditorWindows.h"

namespace varnel::editor::window {

EditorWindows::EditorWindows(EditorState& state, ui::Dialogs& dialogs)
    : myForm(state, dialogs),
      TxtForm(&myForm),
      HexForm(&myForm),
      KanaForm(&myForm),
      cmForm(state.blockEntries, &myForm),
      InsertForm(&myForm),
      viewKana(&myForm) {
  myForm.SetSatellites({&TxtForm, &HexForm, &KanaForm, &cmForm, &InsertForm, &viewKana});
  // Direct connections: each selection runs inside the click or keystroke
  // that asked for it, in the described order.
  QObject::connect(&cmForm, &TcmForm::bListClick, &myForm, &TmyForm::bListClick);
  QObject::connect(&cmForm, &TcmForm::pListClick, &myForm,
                   [this] { myForm.pListClick(SelectionTrigger::ListClick); });
  QObject::connect(&TxtForm, &TTxtForm::Edited, &myForm,
                   [this] { myForm.pListClick(SelectionTrigger::Editing); });
  QObject::connect(&TxtForm, &TTxtForm::Resized, &myForm,
                   [this] { myForm.pListClick(SelectionTrigger::Programmatic); });
}

void EditorWindows::Show() {
  myForm.show();
  TxtForm.show();
  HexForm.show();
  KanaForm.show();
  cmForm.show();
  myForm.DefaultWindowSize1Click();
  myForm.activateWindow();
  // Again once the frames are known: the arrangement places outer bounds.
  for (QWidget* form : {static_cast<QWidget*>(&myForm), static_cast<QWidget*>(&TxtForm),
                        static_cast<QWidget*>(&cmForm)}) {
    WhenFramed(form, [this] { myForm.ArrangeSatellites(); });
  }
}

}  // namespace varnel::editor::window
