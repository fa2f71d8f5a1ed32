#pragma once

#include "varnel/ui/Dialogs.h"

class QImage;

namespace varnel::editor::window {

struct WorkflowContext;

// "Export Preview..." and Ctrl+Shift+C: the game box as a PNG file or on the
// clipboard.
class PreviewExport final {
 public:
  explicit PreviewExport(const WorkflowContext& context) : c_(context) {}

  // The preview picture at 1x or 2x, as the export writes it.
  QImage PreviewPicture(int scale) const;

  // Menu commands.
  void ExportPreview();
  void CopyPreview();

 private:
  const WorkflowContext& c_;
  ui::SaveFileSettings exportSave_;
};

}  // namespace varnel::editor::window
