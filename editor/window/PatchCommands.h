#pragma once

#include "varnel/ui/Dialogs.h"

namespace varnel::editor::window {

struct WorkflowContext;

// "Create IPS Patch...": the differences between an original ROM file and the
// image in memory, written as a patch file.
class PatchCommands final {
 public:
  explicit PatchCommands(const WorkflowContext& context) : c_(context) {}

  // Menu command.
  void CreateIpsPatch();

 private:
  const WorkflowContext& c_;
  ui::OpenFileSettings patchOriginal_;
  ui::SaveFileSettings patchSave_;
};

}  // namespace varnel::editor::window
