#pragma once

#include <QMainWindow>
#include <QString>

#include <filesystem>
#include <optional>

#include "varnel/editor/EditorState.h"
#include "varnel/editor/Selection.h"
#include "varnel/ui/Dialogs.h"

class QAction;
class QLabel;
class QListWidget;
class QStatusBar;

namespace varnel::editor::window {

class TTxtForm;
class THexForm;
class TKanaForm;
class TcmForm;
class TInsertForm;
class TviewKana;
class VideoBox;

// The main window: the preview, the status bar and the menu of every command.
// It is the mediator of the editor: the satellites report clicks and edits, it
// runs the window-free operation and then updates the windows in the order the
// program has always done. It holds no state of its own beyond its controls
// and the open dialog's settings.
class TmyForm final : public QMainWindow {
  Q_OBJECT

 public:
  TmyForm(EditorState& state, ui::Dialogs& dialogs, QWidget* parent = nullptr);
  ~TmyForm() override;

  struct Satellites {
    TTxtForm* TxtForm = nullptr;
    THexForm* HexForm = nullptr;
    TKanaForm* KanaForm = nullptr;
    TcmForm* cmForm = nullptr;
    TInsertForm* InsertForm = nullptr;
    TviewKana* viewKana = nullptr;
  };
  void SetSatellites(const Satellites& satellites);

  // `Varnel2Text ROM [DATAFILE]`: the ROM open without its dialog, then the
  // data file without asking when one is named (else its dialog, as always).
  void OpenFromCommandLine(const QString& rom, const QString& dataFile);

  // The open dialog `Open1`: each command sets what it needs, the rest stays.
  ui::OpenFileSettings Open1;
  // The save dialog `FSave`, kept the same way.
  ui::SaveFileSettings FSave;

  // The client area (the preview and the status bar; the menu bar is not part of it).
  QSize ClientSize() const;
  void SetClientSize(const QSize& size);

  VideoBox* Video() const { return Video_; }

  // The arrangement of an ordinary resize (with the main window as sender).
  void ArrangeSatellites() { FormResize(true); }

 public slots:
  // File
  void OpenBinaryTextData1Click();
  void LoadDataFileClick();
  void SaveTextFile1Click();
  void SaveRomFile1Click();
  void Exit1Click();
  // Edit (the ROM tools)
  void Insert1Click();
  void PATCHRomFile1Click();
  void LoadTableFile1Click();
  void InsertCOMPRESSIONintoROM1Click();
  // View
  void DisplayTextEditor1Click();
  void DTTClick();
  void ViewHexData1Click();
  void DisplayKanaTextDump1Click();
  void DecompresstoFiles1Click();
  void HideCodesClick();
  void UseVWFRoutine1Click();
  // Program
  void DumpMemory1Click();
  void DumpKanatoafile1Click();
  void ViewKanaDump1Click();
  void Red1Click();
  void TEOnTopClick();
  // Window
  void DefaultWindowSize1Click();
  void Zoominx21Click();
  // Edit: Insert Translation... (InsertTranslation.cpp)
  void InsertTranslation1Click();

  // Selections, as the satellites ask for them.
  void bListClick();
  void pListClick(SelectionTrigger trigger);

 signals:
  // For the additions beside the described program (editor/Workflow.h); each
  // comes at the end of what it reports.
  void BlockShown();
  void StringShown(SelectionTrigger trigger);
  void DataFileLoaded(const QString& path);
  void Closing();  // the close goes ahead; the buffers are still there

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
  void LoadDataFile(const std::filesystem::path& path);
  // Saves the text; false when nothing was written.
  bool SaveText();
  bool SaveRom();
  void ShowTranslatedText();
  void MirrorMarks();
  void RedrawAndShowLines();
  void SetStatus(int panel, const QString& text);
  void ShowMessage(std::string_view text);
  void FatalClose();
  template <typename Work>
  void Guarded(Work&& work);
  QAction* Action(const char* name) const;

  EditorState& state_;
  ui::Dialogs& dialogs_;
  Satellites s_;
  VideoBox* Video_ = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* panel0_ = nullptr;
  QLabel* panel1_ = nullptr;
  QListWidget* ptrBox = nullptr;
  bool closing_ = false;
  bool kanaCodesExplained_ = false;  // the missing Japanese font was reported
};

}  // namespace varnel::editor::window
