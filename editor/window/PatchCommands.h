#pragma once

#include <QString>

#include <memory>

#include "varnel/ui/Dialogs.h"

class QSettings;

namespace varnel::editor::window {

struct WorkflowContext;
class Session;

// "Create Patch...": the differences between an original ROM file and the
// image in memory (or the ROM file on disk), written as an IPS or BPS patch;
// and Edit > Fix Header Checksum with its setting for Save Rom File.
class PatchCommands final {
 public:
  // Without settings the last original is remembered for this run only.
  PatchCommands(const WorkflowContext& context, QSettings* settings);
  ~PatchCommands();

  // Menu commands.
  void CreatePatch();
  void FixHeaderChecksum();
  void SetFixChecksumOnSave(bool on);

 private:
  const WorkflowContext& c_;
  std::unique_ptr<Session> session_;
  QString lastOriginal_;
  ui::OpenFileSettings patchOriginal_;
  ui::SaveFileSettings patchSave_;
};

}  // namespace varnel::editor::window
