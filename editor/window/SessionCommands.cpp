/*
 * Carries out the session and recent-file commands: it writes down the open files, selection,
 * table and windows through Session, and brings them back on request. BlockShown, StringShown,
 * TableLoaded and RomSaved each record the part that changed, while RememberAll records everything
 * at once. Reopening checks the stored files first, then opens them, loads the table, selects the
 * block and string, and places the windows. The recent submenu is rebuilt from the stored list
 * whenever that list changes here.
 */
#include "editor/window/SessionCommands.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <array>

#include "editor/window/CheckWindow.h"
#include "editor/window/ListModels.h"
#include "editor/window/MenuCaptions.h"
#include "editor/window/ScriptMarks.h"
#include "editor/window/Session.h"
#include "editor/window/SessionMessages.h"
#include "editor/window/WorkflowContext.h"
#include "varnel/common/Printf.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/MenuTable.h"

using varnel::ui::FromAscii;
using varnel::ui::FromUtf8;

namespace varnel::editor::window {

namespace {

constexpr char kSessionTableGone[] =
    "The table file %s of the last session is gone; load one with Load Table File.";

namespace m = messages::workflow;

// An empty first path matches nothing, so a ROM that has no path is not taken for the remembered
// one.
bool SamePath(const QString& a, const QString& b) {
  return !a.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// A menu takes a single "&" as a mnemonic mark, so "R&D.bin" must be passed as "R&&D.bin" to show
// as written.
QString MenuText(const QString& text) {
  QString escaped = text;
  return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// With null settings session_ stays empty: nothing is recorded, and the menu shows no recent
// files.
SessionCommands::SessionCommands(const WorkflowContext& context, ScriptMarks& marks,
                                 QSettings* settings)
    : c_(context), marks_(marks) {
  if (settings) session_ = std::make_unique<Session>(*settings);
}

// Defined here, where Session.h is included, because deleting a Session needs its complete type.
SessionCommands::~SessionCommands() = default;

// Must run before the other methods that refresh the menu, since UpdateSessionItems uses both
// pointers unchecked.
void SessionCommands::SetMenuItems(QAction* reopen, QMenu* recent) {
  reopen_ = reopen;
  recent_ = recent;
  UpdateSessionItems();
}

void SessionCommands::UpdateSessionItems() {
  reopen_->setEnabled(session_ && session_->HasLast());
  recent_->clear();
  // The list's entries belong to the submenu, which deletes them on the next clear.
  ui::MenuBuilder b(&c_.w.myForm, Qt::ApplicationShortcut, this);
  const QList<Session::Recent> recent =
      session_ ? session_->RecentFiles() : QList<Session::Recent>();
  for (int i = 0; i < recent.size(); ++i) {
    // The number doubles as the mnemonic: the first entry reads "&1 path". AddRecent keeps at most
    // eight entries, so it stays one digit.
    QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(MenuText(recent[i].rom));
    if (!recent[i].data.isEmpty()) {
      // Formatted apart from the ROM path, so that a "%1" inside that path is not filled in by
      // mistake.
      text += QStringLiteral("  [%1]").arg(MenuText(QFileInfo(recent[i].data).fileName()));
    }
    // A named local, because the item below holds a raw pointer into it while Add runs.
    const QByteArray name = "RecentFile" + QByteArray::number(i + 1);
    // The action holds the position, not the path, and OpenRecent reads the list again. The menu
    // must therefore be rebuilt after every change to the list, or an entry would open another
    // file.
    b.Add(recent_, {name.constData(),
                    text,
                    {},
                    [this, i] { c_.Guarded([this, i] { OpenRecent(i); }); },
                    ui::kMenuOwned});
  }
  if (recent.isEmpty()) {
    b.Add(recent_, {"", FromAscii(m::NoRecentFiles), {}, {}, ui::kMenuOwned | ui::kDisabled});
  } else {
    b.Add(recent_, {"", QStringLiteral("-")});
    b.Add(recent_, {"ClearRecentFiles1",
                    FromAscii(m::ClearRecentFiles1),
                    {},
                    [this] { c_.Guarded([this] { ClearRecentFiles(); }); },
                    ui::kMenuOwned});
  }
}

void SessionCommands::BlockShown() {
  const EditorState& state = c_.state;
  if (!session_ || !state.rom.loaded()) return;
  const QString rom = ui::ToQString(state.rom.romPath);
  // No restamp here: showing a block doesn't alter the files, and hashing them each time would be
  // wasted work.
  session_->RememberFiles(rom, dataFile_, false);
  session_->RememberSelection(static_cast<int>(state.currentBlock),
                              static_cast<int>(state.currentString));
  // The list is rewritten only when its newest entry isn't already this ROM with this data file.
  const QList<Session::Recent> recent = session_->RecentFiles();
  if (recent.isEmpty() || !SamePath(recent.first().rom, rom) ||
      !SamePath(recent.first().data, dataFile_)) {
    session_->AddRecent(rom, dataFile_);
  }
  UpdateSessionItems();
}

// Only a click in the list is recorded here; selections with another trigger, such as following
// the caret, are left to BlockShown and RememberAll.
void SessionCommands::StringShown(SelectionTrigger trigger) {
  if (session_ && trigger == SelectionTrigger::ListClick) {
    session_->RememberSelection(static_cast<int>(c_.state.currentBlock),
                                static_cast<int>(c_.state.currentString));
  }
}

void SessionCommands::TableLoaded() {
  if (session_) session_->RememberTable(ui::ToQString(c_.state.tablePath));
}

void SessionCommands::RomSaved() {
  if (session_ && c_.state.rom.loaded()) {
    // Saving changes the bytes under the same path, so a restamp is forced; with the old stamp,
    // the next reopen would report the ROM as changed.
    session_->RememberFiles(ui::ToQString(c_.state.rom.romPath), dataFile_, true);
  }
}

// RememberAll and RestoreWindows both go through this list, so a window added here is saved and
// restored alike. The main window is handled apart, without its visibility.
std::array<QWidget*, 5> SessionCommands::RememberedSatellites() const {
  EditorWindows& w = c_.w;
  return {&w.TxtForm, &w.HexForm, &w.KanaForm, &w.cmForm, &marks_.CheckForm()};
}

void SessionCommands::RememberAll(bool restamp) {
  const EditorState& state = c_.state;
  if (!session_ || !state.rom.loaded()) return;
  session_->RememberFiles(ui::ToQString(state.rom.romPath), dataFile_, restamp);
  session_->RememberSelection(static_cast<int>(state.currentBlock),
                              static_cast<int>(state.currentString));
  session_->RememberTable(ui::ToQString(state.tablePath));
  session_->RememberWindow(c_.w.myForm, false);
  for (QWidget* form : RememberedSatellites()) session_->RememberWindow(*form, true);
}

// Needs a session; ReopenLastSession has checked for one.
void SessionCommands::RestoreWindows() {
  // The main window first: its resize arranges the satellites, which then go
  // where they were.
  session_->RestoreWindow(c_.w.myForm, false);
  for (QWidget* form : RememberedSatellites()) session_->RestoreWindow(*form, true);
  // Restoring may have made the check window visible, and it must then be filled for the block now
  // shown.
  marks_.RefreshIfShown();
}

void SessionCommands::ReopenLastSession() {
  if (!session_ || !session_->HasLast()) {
    c_.Message(FromAscii(m::kNoLastSession));
    return;
  }
  // A copy taken before opening, because BlockShown overwrites the stored block and string once
  // another block is shown.
  const Session::Last last = session_->ReadLast();
  for (const QString& path : {last.rom.path, last.data.path}) {
    if (!Reopenable(path)) {
      c_.Message(FromUtf8(common::Printf(m::kSessionRelative, path.toUtf8().constData())));
      return;
    }
  }
  const FileChange rom = CompareWithDisk(last.rom);
  // A missing ROM ends the command, whereas a missing data file is only noted and the ROM is
  // opened without it.
  if (rom == FileChange::Gone) {
    c_.Message(FromUtf8(common::Printf(m::kSessionRomGone, last.rom.path.toUtf8().constData())));
    return;
  }
  QStringList notes;
  if (rom == FileChange::Changed)
    notes << FromUtf8(common::Printf(m::kSessionRomChanged, last.rom.path.toUtf8().constData()));
  QString data = last.data.path;
  if (!data.isEmpty()) {
    const FileChange change = CompareWithDisk(last.data);
    if (change == FileChange::Gone) {
      notes << FromUtf8(common::Printf(m::kSessionDataGone, data.toUtf8().constData()));
      data.clear();  // the ROM open asks for one, as it always does
    } else if (change == FileChange::Changed) {
      notes << FromUtf8(common::Printf(m::kSessionDataChanged, data.toUtf8().constData()));
    }
  }
  // Everything found so far goes into one message, shown before the files are opened.
  if (!notes.isEmpty()) c_.Message(notes.join(QStringLiteral("\n\n")));

  c_.w.myForm.OpenFromCommandLine(last.rom.path, data);
  // If the open failed, or another ROM is still loaded, the remembered table and selection don't
  // belong to it and are not applied.
  if (!c_.state.rom.loaded() || !SamePath(ui::ToQString(c_.state.rom.romPath), last.rom.path)) {
    return;
  }
  // The table loaded then, unless the data file has just named one.
  if (!last.table.isEmpty() && c_.state.tablePath.empty()) {
    if (QFileInfo(last.table).isFile()) {
      c_.w.myForm.LoadTable(ui::ToPath(last.table));
    } else {
      c_.Message(FromUtf8(common::Printf(kSessionTableGone, last.table.toUtf8().constData())));
    }
  }
  SelectRemembered(last.block, last.string);
  RestoreWindows();
}

// Negative numbers mean nothing was remembered. If the block no longer exists the string isn't
// tried, since its number counts within that block.
void SessionCommands::SelectRemembered(int block, int string) {
  EditorWindows& w = c_.w;
  if (w.cmForm.BlockCount() == 0 || block < 0) return;
  if (block >= w.cmForm.BlockCount()) {
    c_.Message(FromAscii(common::Printf(m::kSessionBlockGone, static_cast<unsigned>(block))));
    return;
  }
  if (w.cmForm.SelectedBlock() != block) {
    w.cmForm.SelectBlock(block);
    w.myForm.ShowSelectedBlock();
  }
  if (string < 0) return;
  // Checked after the block is shown, because the row count is that of the block now in the list.
  // With 10 strings, 9 is the last one accepted.
  if (string >= w.cmForm.Strings()->rowCount()) {
    c_.Message(FromAscii(common::Printf(m::kSessionStringGone, static_cast<unsigned>(string))));
    return;
  }
  w.cmForm.SelectString(string);
  w.myForm.ShowSelectedString(SelectionTrigger::ListClick);
}

void SessionCommands::OpenRecent(int index) {
  if (!session_) return;
  const QList<Session::Recent> recent = session_->RecentFiles();
  if (index < 0 || index >= recent.size()) return;
  const Session::Recent chosen = recent[index];
  // A relative path in either place removes the whole entry, and the menu is rebuilt before the
  // message appears.
  for (const QString& path : {chosen.rom, chosen.data}) {
    if (!Reopenable(path)) {
      session_->RemoveRecent(chosen.rom);
      UpdateSessionItems();
      c_.Message(FromUtf8(common::Printf(m::kRecentRelative, path.toUtf8().constData())));
      return;
    }
  }
  if (!QFileInfo(chosen.rom).isFile()) {
    session_->RemoveRecent(chosen.rom);
    UpdateSessionItems();
    c_.Message(FromUtf8(common::Printf(m::kRecentGone, chosen.rom.toUtf8().constData())));
    return;
  }
  QString data = chosen.data;
  // A missing data file doesn't cost the entry its place: the ROM is opened with an empty data
  // path instead.
  if (!data.isEmpty() && !QFileInfo(data).isFile()) {
    c_.Message(FromUtf8(common::Printf(m::kRecentDataGone, data.toUtf8().constData())));
    data.clear();
  }
  c_.w.myForm.OpenFromCommandLine(chosen.rom, data);
}

void SessionCommands::ClearRecentFiles() {
  if (!session_) return;
  session_->ClearRecent();
  UpdateSessionItems();
}

}  // namespace varnel::editor::window
