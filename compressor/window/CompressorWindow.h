#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

#include "varnel/compressor/UtilityState.h"
#include "varnel/ui/Dialogs.h"

class QAction;
class QLabel;
class QListWidget;
class QToolButton;
class QMenu;
class QMenuBar;

namespace varnel::comp::window {

class GlyphWindow;

// The compression utility's one window. It holds no state of its own
// beyond its controls and the open dialog's settings: everything else is in the
// UtilityState that main() owns, and every handler hands its work to the
// window-free library and shows what comes back.
class CompressorWindow : public QMainWindow {
  Q_OBJECT

 public:
  CompressorWindow(UtilityState& state, ui::Dialogs& dialogs, QWidget* parent = nullptr);
  ~CompressorWindow() override;

  // Controls, named by their object names.
  QListWidget* ListBox1 = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QMenu* File1 = nullptr;
  QAction* OpenROMFile1 = nullptr;
  QAction* SaveROMFile1 = nullptr;
  QAction* N1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Edit1 = nullptr;
  QMenu* DecompressBlock1 = nullptr;
  QAction* DataC02001 = nullptr;  // data(): the font's table address, 0x130000
  QAction* RecompressBlock1 = nullptr;

  // Ours, beside the described form: the status line (which ROM is open, where
  // its font table lies, how the last run ended), the glyph window's button
  // and its shortcut (Ctrl+G), and the window itself once opened.
  QLabel* statusText = nullptr;
  QToolButton* GlyphsButton = nullptr;
  QAction* ShowGlyphs1 = nullptr;
  GlyphWindow* glyphWindow() const { return glyphWindow_.get(); }
  ui::OpenFileSettings
      GlyphOpen;  // the glyph window's data file dialog, when none was decompressed

  // The open dialog `FOpen`: each command sets its folder, file name and filter.
  ui::OpenFileSettings FOpen;

  // A recompression run is under way (the window processes events meanwhile).
  bool RunActive() const { return running_; }

  void FormCreate();

  // The program's window leaves its place to the window manager (which puts
  // it where it covers no other window when it can), rather than the design's
  // Left 5, Top 54, which lies on top of the script editor's main window.
  // The size stays the design's.
  void LeavePlacementToWindowManager();

  // Open ROM File's work after its dialog, also for a ROM named on the
  // command line: the same messages, and a fatal one closes the window.
  void OpenROMPath(const QString& file);

 public slots:
  void AskForRomAndOpen();
  void SaveRomFileAndReport();
  void CloseUtility();
  void DecompressFontTable();
  void AskForListAndRecompress();
  void OpenGlyphWindow();

 signals:
  // After each line of a recompression run, once pending events were processed.
  void RecompressLineDone();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateMenu();
  void CreateStatusBar();
  void AddEntry(const ListEntry& entry);
  void ScrollToFirstError();
  void ShowMessage(const std::string& text);
  void SetRunActive(bool active);
  void ShowStatus(const QString& runSummary = QString());
  template <typename Handler>
  void Guarded(Handler&& handler);

  UtilityState& state_;
  ui::Dialogs& dialogs_;
  bool running_ = false;
  bool stopRequested_ = false;
  bool closeRequested_ = false;
  bool frameAdjusted_ = false;
  std::unique_ptr<GlyphWindow> glyphWindow_;
};

}  // namespace varnel::comp::window
