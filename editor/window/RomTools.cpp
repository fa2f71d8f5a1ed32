// The main window's ROM tools: the Edit menu's patcher, table file and
// insertion commands, and the Program menu's dumps. Each handler gathers its
// dialog's answer, calls the window-free operation and shows its outcome.

#include <QListWidget>

#include <filesystem>
#include <vector>

#include "editor/window/InsertProgressWindow.h"
#include "editor/window/KanaDumpWindow.h"
#include "editor/window/ListDataWindow.h"
#include "editor/window/MainWindow.h"
#include "editor/window/SafetyMessages.h"
#include "varnel/common/Printf.h"
#include "varnel/editor/IpsPatch.h"
#include "varnel/editor/IpsPatchMessages.h"
#include "varnel/editor/Kana.h"
#include "varnel/editor/KanaMessages.h"
#include "varnel/editor/MemoryDump.h"
#include "varnel/editor/TableFile.h"
#include "varnel/editor/TableFileMessages.h"
#include "varnel/editor/TextInsertionMessages.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/SlotGuard.h"

using varnel::ui::FromAscii;

namespace varnel::editor::window {

namespace {

// Multiple selection of `Open1` lasts as long as the command that allows it.
class MultiSelectWhileAlive {
 public:
  explicit MultiSelectWhileAlive(ui::OpenFileSettings& open) : open_(open) {
    open_.multiSelect = true;
  }
  ~MultiSelectWhileAlive() { open_.multiSelect = false; }
  MultiSelectWhileAlive(const MultiSelectWhileAlive&) = delete;
  MultiSelectWhileAlive& operator=(const MultiSelectWhileAlive&) = delete;

 private:
  ui::OpenFileSettings& open_;
};

}  // namespace

// --- Edit --------------------------------------------------------------------

void MainWindow::ApplyPatchFiles() {
  if (!state_.rom.loaded() || !state_.workRam) return;
  if (state_.rom.romModified && dialogs_.Question(this, FromAscii(messages::kIpsSaveQuestion),
                                                  FromAscii(messages::kIpsCaption))) {
    SaveRomFileAndReport();
  }
  Open1.title = FromAscii(messages::kIpsDialogTitle);
  Open1.initialDir = ui::ToQString(state_.startDir);
  Open1.fileName.clear();
  Open1.filter = FromAscii(messages::kIpsDialogFilter);
  const MultiSelectWhileAlive multiSelect(Open1);
  const QStringList files = dialogs_.OpenFiles(this, Open1);
  if (files.isEmpty()) return;
  std::vector<std::filesystem::path> paths;
  paths.reserve(static_cast<size_t>(files.size()));
  for (const QString& file : files) paths.push_back(ui::ToPath(file));
  // The image is replaced; the lists, the font and the previews stay until the
  // next selection reads the patched image.
  const IpsRunResult run = ApplyIpsPatches(state_, paths);
  if (ui::ShowOutcome(this, dialogs_, run)) {
    FatalClose();
    return;
  }
  if (run.withdrewEarlier()) {
    dialogs_.Message(this, ui::FromUtf8(common::Printf(
                               messages::safety::kPatchesWithdrawn,
                               ui::ToQString(run.failedPath.filename()).toUtf8().constData(),
                               static_cast<unsigned>(paths.size()))));
  }
}

void MainWindow::AskForTableAndLoad() {
  // The file name field and the options stay as the last use left them.
  Open1.title = FromAscii(messages::kTableDialogTitle);
  Open1.filter = FromAscii(messages::kTableDialogFilter);
  Open1.initialDir = ui::ToQString(state_.startDir);
  const QString file = dialogs_.OpenFile(this, Open1);
  if (file.isEmpty()) return;
  LoadTable(ui::ToPath(file));
}

void MainWindow::LoadTable(const std::filesystem::path& path) {
  // Set before the file is read: a file that cannot be read still counts.
  state_.tablePath = path.string();
  const TableFileResult loaded = LoadTableFile(state_, state_.tablePath);
  if (ui::ShowOutcome(this, dialogs_, loaded)) {
    FatalClose();
    return;
  }
  emit TableLoaded();
}

void MainWindow::InsertTextIntoRom() {
  if (!state_.rom.loaded() || !state_.workRam) return;
  if (state_.tablePath.empty()) {
    ShowMessage(messages::kMustLoadTable);
    return;
  }
  InsertProgressWindow* form = s_.InsertForm;
  form->List()->clear();
  form->show();
  form->raise();
  ptrBox->clear();
  // A block without strings (or none selected yet) sets the maximum to -1.
  form->Gauge()->SetMaxValue(int{state_.currentStringCount} - 1);
  form->Gauge()->SetMinValue(0);
  form->setWindowTitle(FromAscii(messages::kInsertCaption));
}

void MainWindow::InsertCompressionIntoRom() {
  if (!state_.rom.loaded() || !state_.workRam) return;
  if (state_.tablePath.empty()) ShowMessage(messages::kMustLoadTable);
}

// --- Program -----------------------------------------------------------------

void MainWindow::DumpMemoryToFile() {
  // No ROM needed: the work area exists from start-up.
  FSave.initialDir = ui::ToQString(state_.startDir);
  FSave.title = FromAscii(messages::kMemoryDumpDialogTitle);
  FSave.fileName.clear();
  const QString file = dialogs_.SaveFile(this, FSave);
  if (file.isEmpty()) return;
  const MemoryDumpResult written = WriteMemoryDumpFile(state_, ui::ToPath(file));
  if (ui::ShowOutcome(this, dialogs_, written)) FatalClose();
}

void MainWindow::DumpKanaToFile() {
  if (!state_.rom.loaded()) return;
  FSave.initialDir = ui::ToQString(state_.startDir);
  FSave.title = FromAscii(messages::kKanaDumpDialogTitle);
  FSave.fileName.clear();
  const QString file = dialogs_.SaveFile(this, FSave);
  if (file.isEmpty()) return;
  const KanaDumpResult written = WriteKanaDumpFile(state_, ui::ToPath(file));
  if (ui::ShowOutcome(this, dialogs_, written)) FatalClose();
}

void MainWindow::ShowKanaDump() {
  const std::optional<std::vector<std::string>> items = KanaViewOfSelection(state_);
  if (!items) return;
  const bool codesShown = s_.viewKana->ShowListing(*items);
  // Said once: from then on the braces explain themselves.
  if (codesShown && !kanaCodesExplained_) {
    kanaCodesExplained_ = true;
    ShowMessage(messages::kNoJapaneseFont);
  }
}

}  // namespace varnel::editor::window
