// The main window's guard over the two files it writes back, the ROM and the
// shown script: what was read is remembered (size, modification time and a
// SHA-256 of the bytes), a save over a file another program has changed since
// asks first, a change on disk reloads the file when the editor has no unsaved
// change of it and is told at once when it has, and the ROM's lock is held
// while the image has unsaved changes, so that in-place commands and a second
// editor know.

#include <QCryptographicHash>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <utility>

#include "editor/window/MainWindow.h"
#include "editor/window/SafetyMessages.h"
#include "editor/window/ScriptEditorWindow.h"
#include "varnel/common/Printf.h"
#include "varnel/editor/RomFile.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/SlotGuard.h"

using varnel::ui::FromAscii;
using varnel::ui::FromUtf8;

namespace varnel::editor::window {

namespace {

namespace safety = messages::safety;

constexpr int kNoteShownMs = 15000;
constexpr int kSettleMs = 250;

// The file's name, UTF-8, for a message's %s.
QByteArray NameOf(const std::string& path) {
  return QFileInfo(ui::ToQString(path)).fileName().toUtf8();
}

}  // namespace

MainWindow::DiskStamp MainWindow::StampOfBytes(const std::string& path,
                                               std::span<const uint8_t> bytes) {
  DiskStamp stamp;
  const QFileInfo info(ui::ToQString(path));
  stamp.size = static_cast<qint64>(bytes.size());
  stamp.modified = info.lastModified();
  stamp.hash = QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<qsizetype>(bytes.size())),
                                        QCryptographicHash::Sha256);
  return stamp;
}

MainWindow::DiskStamp MainWindow::StampOfFile(const std::string& path) {
  DiskStamp stamp;
  QFile file(ui::ToQString(path));
  const QFileInfo info(file);
  if (path.empty() || !info.isFile() || !file.open(QIODevice::ReadOnly)) return stamp;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return stamp;
  stamp.size = file.size();
  stamp.modified = info.lastModified();
  stamp.hash = hash.result();
  return stamp;
}

MainWindow::DiskChange MainWindow::CompareWithDisk(const std::string& path, const DiskStamp& read) {
  if (!read.known()) return DiskChange::Same;  // nothing was read from it
  const QFileInfo info(ui::ToQString(path));
  if (!info.exists()) return DiskChange::Gone;
  // A new size is a change without reading a byte; the same size and time is
  // still hashed, since a program may write within the clock's resolution.
  if (info.size() != read.size) return DiskChange::Changed;
  const DiskStamp now = StampOfFile(path);
  if (!now.known()) return DiskChange::Gone;
  return now.hash == read.hash ? DiskChange::Same : DiskChange::Changed;
}

void MainWindow::SetUpDiskWatch() {
  watcher_ = new QFileSystemWatcher(this);
  // A writer that rewrites a file in place is seen half way (truncated, then
  // written): the change is looked at once the file has been quiet a moment.
  settleTimer_ = new QTimer(this);
  settleTimer_->setSingleShot(true);
  connect(settleTimer_, &QTimer::timeout, this, [this] {
    const QStringList paths = std::exchange(pendingChanges_, {});
    ui::Guarded(this, dialogs_, [this, &paths] {
      for (const QString& path : paths) FileChangedOnDisk(path);
    });
  });
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
    if (!pendingChanges_.contains(path)) pendingChanges_ << path;
    settleTimer_->start(kSettleMs);
  });
  note_ = new QLabel(StatusBar1);
  note_->setObjectName(QStringLiteral("StatusBarNote"));
  note_->hide();
  StatusBar1->addPermanentWidget(note_);
  noteTimer_ = new QTimer(this);
  noteTimer_->setSingleShot(true);
  connect(noteTimer_, &QTimer::timeout, this, [this] {
    note_->clear();
    note_->hide();
  });
}

void MainWindow::ShowNote(const QString& text) {
  // A panel of its own beside the two panels, so that their texts stay.
  note_->setText(text);
  note_->show();
  noteTimer_->start(kNoteShownMs);
}

void MainWindow::WatchFiles() {
  if (!watcher_) return;
  QStringList wanted;
  for (const std::string& path :
       {state_.rom.loaded() ? state_.rom.romPath : std::string(), state_.scriptPath}) {
    if (!path.empty() && QFileInfo(ui::ToQString(path)).isFile()) wanted << ui::ToQString(path);
  }
  const QStringList watched = watcher_->files();
  for (const QString& path : watched) {
    if (!wanted.contains(path)) watcher_->removePath(path);
  }
  // A file replaced by a rename is a new file: it is watched again.
  for (const QString& path : wanted) {
    watcher_->removePath(path);
    watcher_->addPath(path);
  }
}

void MainWindow::RomRead() {
  romStamp_ = StampOfBytes(state_.rom.romPath, state_.rom.file);
  toldRom_.clear();
  WatchFiles();
}

void MainWindow::ScriptRead() {
  scriptStamp_ = StampOfFile(state_.scriptPath);
  toldScript_.clear();
  WatchFiles();
}

void MainWindow::TellIfHeldElsewhere() {
  if (state_.rom.romModified && romLock_.held() && romLock_.Covers(state_.rom.romPath)) return;
  const common::LockResult probe =
      common::LockTarget(state_.rom.romPath, std::chrono::milliseconds(0));
  if (probe.status == common::LockStatus::InUse) {
    dialogs_.Message(this, FromUtf8(common::Printf(safety::kRomHeldElsewhere,
                                                   NameOf(state_.rom.romPath).constData())));
  }
}

void MainWindow::SyncRomLock() {
  if (!state_.rom.loaded() || !state_.rom.romModified) {
    romLock_.Release();
    return;
  }
  if (romLock_.held() && romLock_.Covers(state_.rom.romPath)) return;
  romLock_.Release();
  // Taken without waiting: another holder (an editor with unsaved changes, or
  // a command writing it) keeps it, and the save then waits for it as always.
  common::LockResult locked = common::LockTarget(state_.rom.romPath, std::chrono::milliseconds(0));
  if (locked.status == common::LockStatus::Locked) romLock_ = std::move(locked.lock);
}

const common::TargetLock* MainWindow::RomLockForSave() const {
  return romLock_.held() && romLock_.Covers(state_.rom.romPath) ? &romLock_ : nullptr;
}

bool MainWindow::MayOverwrite(const std::string& path, const DiskStamp& read) {
  if (CompareWithDisk(path, read) != DiskChange::Changed) return true;
  // Yes: the other program's bytes are lost; No: the file stays, and so do the
  // editor's unsaved changes and their mark.
  return dialogs_.Question(
      this, FromUtf8(common::Printf(safety::kChangedOnDiskQuestion, NameOf(path).constData())),
      FromAscii(safety::kChangedOnDiskCaption));
}

void MainWindow::FileChangedOnDisk(const QString& path) {
  if (closing_ || !state_.mainWindowReady) return;
  const std::string changed = ui::ToPath(path).string();
  const bool isRom = state_.rom.loaded() && changed == state_.rom.romPath;
  const bool isScript = !state_.scriptPath.empty() && changed == state_.scriptPath;
  WatchFiles();
  if (isRom) RomChangedOnDisk();
  if (isScript) ScriptChangedOnDisk();
}

void MainWindow::TellChangedOnce(const std::string& path, QByteArray& told,
                                 const QString& message) {
  // Once for each version on disk, at once rather than at the save.
  const DiskStamp now = StampOfFile(path);
  if (now.hash == told) return;
  told = now.hash;
  dialogs_.Message(this, message);
}

void MainWindow::RomChangedOnDisk() {
  const std::string path = state_.rom.romPath;
  if (CompareWithDisk(path, romStamp_) != DiskChange::Changed) return;
  if (state_.rom.romModified) {
    TellChangedOnce(
        path, toldRom_,
        FromUtf8(common::Printf(safety::kRomChangedWhileModified, NameOf(path).constData())));
    return;
  }
  const RomOpenResult reopened = OpenRom(state_, path);
  if (ui::ShowOutcome(this, dialogs_, reopened)) {
    FatalClose();
    return;
  }
  if (!reopened.ok()) return;  // the image read before stays
  RomRead();
  RedrawSelection();
  ShowNote(FromUtf8(common::Printf(safety::kReloaded, NameOf(path).constData())));
}

void MainWindow::ScriptChangedOnDisk() {
  const std::string path = state_.scriptPath;
  if (CompareWithDisk(path, scriptStamp_) != DiskChange::Changed) return;
  if (s_.TxtForm->Modified()) {
    TellChangedOnce(
        path, toldScript_,
        FromUtf8(common::Printf(safety::kScriptChangedWhileModified, NameOf(path).constData())));
    return;
  }
  const BlockScript script = OpenBlockScript(state_, path);
  if (!script.text) return;
  const int caret = s_.TxtForm->CaretPosition();
  if (script.wideText) {
    s_.TxtForm->SetText(*script.wideText);  // a UTF-8 file, as it is
  } else {
    s_.TxtForm->SetText(*script.text);
  }
  s_.TxtForm->SetModified(false);
  ScriptRead();
  RedrawSelection();
  s_.TxtForm->PutCaret(caret);
  ShowNote(FromUtf8(common::Printf(safety::kReloaded, NameOf(path).constData())));
}

void MainWindow::RedrawSelection() {
  // The selected string again from the bytes just read; the caret stays.
  const int caret = s_.TxtForm->CaretPosition();
  ShowSelectedString(SelectionTrigger::Programmatic);
  s_.TxtForm->PutCaret(caret);
}

}  // namespace varnel::editor::window
