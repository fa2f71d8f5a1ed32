#pragma once

#include "varnel/ui/Dialogs.h"

namespace varnel::editor::window {

struct WorkflowContext;

// File > Export Translation... and Import Translation...: the blocks'
// translations as a PO or CSV file for translation teams, and back into the
// script files, over the same functions as `varnel2 export` and `import`.
class TranslationCommands final {
 public:
  explicit TranslationCommands(const WorkflowContext& context) : c_(context) {}

  void ExportTranslation();
  void ImportTranslation();

 private:
  const WorkflowContext& c_;
  ui::SaveFileSettings exportSave_;
  ui::OpenFileSettings importOpen_;
};

}  // namespace varnel::editor::window
