#pragma once

#include <QImage>
#include <QObject>

#include <memory>

#include "varnel/editor/EditorState.h"
#include "varnel/ui/Dialogs.h"

class QSettings;

namespace varnel::editor::window {

class CheckWindow;
class EditorWindows;
class PatchCommands;
class PreviewExport;
class ScriptMarks;
class SessionCommands;
class TranslationCommands;
struct WorkflowContext;

// The translator's workflow beside the editor's own commands, one part per
// feature: the marks and Check Script (ScriptMarks), the session
// (SessionCommands), Export Preview and Ctrl+Shift+C (PreviewExport) and
// Create IPS Patch (PatchCommands). This class places their menu items, where
// no item of the editor's own changes its place, and passes on what the main
// window reports, in the order the parts depend on.
class Workflow final : public QObject {
  Q_OBJECT

 public:
  // Without settings nothing is remembered between runs (and nothing is read).
  Workflow(EditorState& state, ui::Dialogs& dialogs, EditorWindows& windows, QSettings* settings);
  ~Workflow() override;

  CheckWindow& CheckForm() const;
  // The preview picture at 1x or 2x, as the export writes it.
  QImage PreviewPicture(int scale) const;

 private:
  void AddMenuItems();

  std::unique_ptr<WorkflowContext> c_;
  std::unique_ptr<ScriptMarks> marks_;
  std::unique_ptr<SessionCommands> session_;
  std::unique_ptr<PreviewExport> export_;
  std::unique_ptr<PatchCommands> patch_;
  std::unique_ptr<TranslationCommands> translation_;
};

}  // namespace varnel::editor::window
