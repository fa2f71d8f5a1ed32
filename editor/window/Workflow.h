#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "varnel/editor/EditorState.h"
#include "varnel/editor/Selection.h"
#include "varnel/render/StringMarks.h"
#include "varnel/ui/Dialogs.h"

class QAction;
class QImage;
class QMenu;
class QSettings;

namespace varnel::editor::window {

class CheckWindow;
class EditorWindows;
class ScriptHighlighter;
class Session;
class StringListModel;
class TableFitView;

// The translator's workflow beside the described program: the string list's
// marks (the selected string's follows every keystroke), "Check Script...",
// the text editor's colours, "Create IPS Patch...", "Export Preview..." and
// Ctrl+Shift+C, and the session (last files, selection and window places,
// the recent files). It hooks into the windows through their signals and
// adds its menu items where no described item changes its place.
class Workflow final : public QObject {
  Q_OBJECT

 public:
  // Without settings nothing is remembered between runs (and nothing is read).
  Workflow(EditorState& state, ui::Dialogs& dialogs, EditorWindows& windows, QSettings* settings);
  ~Workflow() override;

  CheckWindow& CheckForm() const { return *check_; }
  // The preview picture at 1x or 2x, as the export writes it.
  QImage PreviewPicture(int scale) const;

  // Menu commands.
  void ShowScriptCheck();
  void PreviewInGameFont();
  void CaretMoved();
  void CreateIpsPatch();
  void ExportPreview();
  void CopyPreview();
  void ReopenLastSession();
  void OpenRecent(int index);
  void ClearRecentFiles();

 private:
  void AddMenuItems();
  QAction* NewAction(const char* name, std::string_view caption);
  void UpdateSessionItems();

  void BlockShown();
  void StringShown(SelectionTrigger trigger);
  void MarkAll();
  void RefreshCheck();
  void ChooseString(int string);
  void RememberAll(bool restamp);
  void RestoreWindows();
  void SelectRemembered(int block, int string);
  template <typename Work>
  void Guarded(Work&& work);

  EditorState& state_;
  ui::Dialogs& dialogs_;
  EditorWindows& w_;
  std::unique_ptr<Session> session_;
  StringListModel* strings_ = nullptr;
  ScriptHighlighter* highlighter_ = nullptr;
  CheckWindow* check_ = nullptr;
  TableFitView* tableFit_ = nullptr;  // with a table: what the game shows
  QAction* gameFont_ = nullptr;       // Preview Translation in Game Font
  QAction* followCaret_ = nullptr;    // Preview Follows the Caret
  bool following_ = false;            // a selection of ours is running
  QMenu* recent_ = nullptr;
  QAction* reopen_ = nullptr;
  std::vector<render::StringMark> marks_;
  bool editedSinceMarks_ = false;
  QString dataFile_;  // the data file loaded last
  ui::OpenFileSettings patchOriginal_;
  ui::SaveFileSettings patchSave_;
  ui::SaveFileSettings exportSave_;
};

}  // namespace varnel::editor::window
