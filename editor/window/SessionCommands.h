#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <memory>

#include "varnel/editor/Selection.h"

class QAction;
class QMenu;
class QSettings;
class QWidget;

namespace varnel::editor::window {

class ScriptMarks;
class Session;
struct WorkflowContext;

// The session: the last files, selection and window places (Reopen Last
// Session) and the recent files. Without settings nothing is remembered
// between runs (and nothing is read).
class SessionCommands final : public QObject {
 public:
  SessionCommands(const WorkflowContext& context, ScriptMarks& marks, QSettings* settings);
  ~SessionCommands() override;

  // The File menu's items this part keeps up to date.
  void SetMenuItems(QAction* reopen, QMenu* recent);

  // Menu commands.
  void ReopenLastSession();
  void OpenRecent(int index);
  void ClearRecentFiles();

  // What the main window reports.
  void BlockShown();
  void StringShown(SelectionTrigger trigger);
  void DataFileLoaded(const QString& path) { dataFile_ = path; }
  void TableLoaded();
  // The ROM on disk may have been written: its stamp follows it.
  void RomSaved();
  // The files, the selection and the windows' places; `restamp` stamps the
  // files again.
  void RememberAll(bool restamp);

 private:
  void UpdateSessionItems();
  void RestoreWindows();
  // The windows whose places and visibility the session keeps (the main
  // window's place is kept without its visibility).
  std::array<QWidget*, 5> RememberedSatellites() const;
  void SelectRemembered(int block, int string);

  const WorkflowContext& c_;
  ScriptMarks& marks_;
  std::unique_ptr<Session> session_;
  QMenu* recent_ = nullptr;
  QAction* reopen_ = nullptr;
  QString dataFile_;  // the data file loaded last
};

}  // namespace varnel::editor::window
