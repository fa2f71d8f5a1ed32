#pragma once

#include "varnel/ui/Dialogs.h"

namespace varnel::editor::window {

struct WorkflowContext;
class FindStringsWindow;

// File > Export Translation... and Import Translation...: the blocks'
// translations as a PO or CSV file for translation teams, and back into the
// script files, over the same functions as `varnel2 export` and `import`.
class TranslationCommands final {
 public:
  explicit TranslationCommands(const WorkflowContext& context) : c_(context) {}

  void ExportTranslation();
  void ImportTranslation();
  // Tools: the Find in Strings window, the next string without a translation
  // after the selected one (wrapping round), and a string by its number.
  void FindInStrings();
  void NextUntranslated();
  void GoToString();
  FindStringsWindow* FindForm();

 private:
  const WorkflowContext& c_;
  ui::SaveFileSettings exportSave_;
  ui::OpenFileSettings importOpen_;
  FindStringsWindow* find_ = nullptr;  // made on first use, owned by the main window
  void Search();
  void Choose(int string);
};

}  // namespace varnel::editor::window
