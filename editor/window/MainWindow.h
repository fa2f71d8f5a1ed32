#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "varnel/common/FileLock.h"

#include "varnel/editor/DataFile.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/Selection.h"
#include "varnel/render/PreviewBuffers.h"
#include "varnel/ui/Dialogs.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QStatusBar;
class QFileSystemWatcher;
class QTimer;

namespace varnel::editor::window {

class DataWarningsWindow;
class ScriptEditorWindow;
class HexDataWindow;
class KanaTextWindow;
class ListDataWindow;
class InsertProgressWindow;
class KanaDumpWindow;
class VideoBox;

// The main window: the preview, the status bar and the menu of every command.
// It is the mediator of the editor: the satellites report clicks and edits, it
// runs the window-free operation and then updates the windows in a fixed order
// (the text, the preview, the lists, the status bar). It holds no state of its own beyond its
// controls and the open dialog's settings.
class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // `preview`: the renderer's buffers, which the paint box's picture joins;
  // they outlive the window.
  MainWindow(EditorState& state, render::PreviewBuffers& preview, ui::Dialogs& dialogs,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  struct Satellites {
    ScriptEditorWindow* TxtForm = nullptr;
    HexDataWindow* HexForm = nullptr;
    KanaTextWindow* KanaForm = nullptr;
    ListDataWindow* cmForm = nullptr;
    InsertProgressWindow* InsertForm = nullptr;
    KanaDumpWindow* viewKana = nullptr;
  };
  void SetSatellites(const Satellites& satellites);

  // `Varnel2Text ROM [DATAFILE]`: the ROM open without its dialog, then the
  // data file without asking when one is named (else its dialog, as always).
  void OpenFromCommandLine(const QString& rom, const QString& dataFile);

  // The open dialog `Open1`: each command sets what it needs, the rest stays.
  ui::OpenFileSettings Open1;
  // The save dialog `FSave`, kept the same way.
  ui::SaveFileSettings FSave;
  // Save Text File As..., kept between uses.
  ui::SaveFileSettings saveTextAs_;

  // The client area (the preview and the status bar; the menu bar is not part of it).
  QSize ClientSize() const;
  void SetClientSize(const QSize& size);

  VideoBox* Video() const { return Video_; }
  // The warnings of the last data file loaded; null until one had any.
  DataWarningsWindow* DataWarningsForm() const { return dataWarnings_; }

  // The menus and items that the additions place theirs beside or listen to.
  QMenu* FileMenu() const { return File1; }
  QMenu* EditMenu() const { return Edit1; }
  QMenu* ViewMenu() const { return View1; }
  QAction* SaveRomItem() const { return SaveRomFile1; }
  QAction* SaveRomSeparator() const { return N1; }  // follows "S&ave Rom File"
  QAction* PatchRomItem() const { return PATCHRomFile1; }
  QAction* VariableWidthItem() const { return UseVWFRoutine1; }

  // The arrangement of an ordinary resize (with the main window as sender).
  void ArrangeSatellites() { FormResize(true); }

  // The ROM's lock follows romModified: held from the first unsaved change of
  // the image to its save (DiskChanges.cpp). Every menu command ends with it.
  void SyncRomLock();
  bool HoldsRomLock() const { return romLock_.held(); }

 public slots:
  // File
  void AskForRomAndOpen();
  void AskForDataFileAndLoad();
  void SaveTextFileAndReport();
  void SaveTextFileAs();  // ours: a copy of the text in a file the user names
  void SaveRomFileAndReport();
  void CloseEditor();
  // Edit (the ROM tools)
  void InsertTextIntoRom();
  void ApplyPatchFiles();
  void AskForTableAndLoad();
  // The table file loader on `path` (the menu's dialog, the data file's
  // table, the session's), tablePath set first.
  void LoadTable(const std::filesystem::path& path);
  void InsertCompressionIntoRom();
  // View
  void ShowTextEditor();
  void TranslatedTextChosen();
  void ShowHexData();
  void ShowKanaText();
  void ShowListData();
  void HideCodesChosen();
  void VariableWidthChosen();
  // Program
  void DumpMemoryToFile();
  void DumpKanaToFile();
  void ShowKanaDump();
  void BoxColourChosen();
  void KeepEditorsOnTopChosen();
  // Window
  void RestoreDefaultWindowSize();
  void ZoomInTwice();
  // Edit: Insert Translation... (InsertTranslation.cpp)
  void InsertBlockTranslation();

  // Selections, as the satellites ask for them.
  void ShowSelectedBlock();
  void ShowSelectedString(SelectionTrigger trigger);

 signals:
  // For our additions beside the editor's own commands (editor/window/Workflow.h);
  // each comes at the end of what it reports.
  void BlockShown();
  void StringShown(SelectionTrigger trigger);
  void DataFileLoaded(const QString& path);
  void Closing();      // the close goes ahead; the buffers are still there
  void TableLoaded();  // a table file was chosen and read (or found unreadable)
  void RomSaved();     // the image reached the ROM file (by any command or at close)

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenu();
  void FormCreate();
  bool FormKeyDown(QKeyEvent* event);
  void FormResize(bool withSender);
  void OpenRomFile(const std::filesystem::path& rom,
                   const std::optional<std::filesystem::path>& dataFile);
  // Both load a data file and show its first block; true when they did (a
  // dialog cancelled or a file refused shows nothing).
  bool ChooseAndLoadDataFile();
  bool LoadDataFile(const std::filesystem::path& path);
  // Saves the text; false when nothing was written.
  bool SaveText();
  bool SaveRom();
  void ShowTranslatedText();
  // The block question was cancelled: the list shows the block and string shown before.
  void KeepShownBlock(uint32_t block, int string);
  void MirrorMarks();
  void RedrawAndShowLines();
  void SetStatus(int panel, const QString& text);
  void ShowMessage(std::string_view text);
  void FatalClose();
  template <typename Work>
  void Guarded(Work&& work);
  QAction* Action(const char* name) const;

  // What the editor read of a file (DiskChanges.cpp).
  struct DiskStamp {
    qint64 size = -1;
    QDateTime modified;
    QByteArray hash;  // SHA-256
    bool known() const { return size >= 0; }
  };
  enum class DiskChange { Same, Changed, Gone };
  static DiskStamp StampOfBytes(const std::string& path, std::span<const uint8_t> bytes);
  static DiskStamp StampOfFile(const std::string& path);
  static DiskChange CompareWithDisk(const std::string& path, const DiskStamp& read);
  void SetUpDiskWatch();
  void WatchFiles();
  void RomRead();
  void ScriptRead();
  void PlaceNotePanel();
  void TellIfHeldElsewhere();
  const common::TargetLock* RomLockForSave() const;
  // False when the file changed on disk since it was read and the user keeps it.
  bool MayOverwrite(const std::string& path, const DiskStamp& read);
  void FileChangedOnDisk(const QString& path);
  void TellChangedOnce(const std::string& path, QByteArray& told, const QString& message);
  void RomChangedOnDisk();
  void ScriptChangedOnDisk();
  void RedrawSelection();
  void ShowNote(const QString& text);
  void ShowDataFileWarnings(const std::filesystem::path& path,
                            const std::vector<DataFileWarning>& warnings);

  EditorState& state_;
  render::PreviewBuffers& preview_;
  ui::Dialogs& dialogs_;
  Satellites s_;
  VideoBox* Video_ = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* panel0_ = nullptr;
  QLabel* panel1_ = nullptr;
  QListWidget* ptrBox = nullptr;
  QMenu* File1 = nullptr;
  QMenu* Edit1 = nullptr;
  QMenu* View1 = nullptr;
  QAction* SaveRomFile1 = nullptr;
  QAction* N1 = nullptr;
  QAction* PATCHRomFile1 = nullptr;
  QAction* UseVWFRoutine1 = nullptr;
  bool closing_ = false;
  bool savingToClose_ = false;  // Yes at a question of the close: a failed save keeps it open
  SearchMemo lastFind_;         // the string selection's last search
  QAction* translatedTextItem_ = nullptr;  // "DTT", found at the first selection
  // The block and string the hex and kana windows show.
  std::pair<uint32_t, uint32_t> sourceShown_{UINT32_MAX, UINT32_MAX};
  bool kanaCodesExplained_ = false;  // the missing Japanese font was reported
  QFileSystemWatcher* watcher_ = nullptr;
  QLabel* note_ = nullptr;  // our panel beside the two, for the reload notes
  QTimer* noteTimer_ = nullptr;
  DataWarningsWindow* dataWarnings_ = nullptr;  // made at the first data file with warnings
  QTimer* settleTimer_ = nullptr;
  QStringList pendingChanges_;
  DiskStamp romStamp_;
  DiskStamp scriptStamp_;
  QByteArray toldRom_;  // the version on disk already told about
  QByteArray toldScript_;
  common::TargetLock romLock_;
};

}  // namespace varnel::editor::window
