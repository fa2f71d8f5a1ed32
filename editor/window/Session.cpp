/*
 * Keeps what the editor remembers between runs in QSettings: the last ROM and data file, the
 * selection, window places and the recent list. A file is stored as a stamp, its path, size and
 * SHA-256, which WriteStamp and ReadStamp turn into three keys under one prefix. StampOf makes
 * such a stamp from the disk, and CompareWithDisk sets a stored one against a fresh one. The
 * recent list is changed by reading it whole, editing the copy and writing it back whole.
 */
#include "editor/window/Session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

namespace varnel::editor::window {

namespace {

// Keys are built from the window's objectName, as "windows/<objectName>/geometry", so renaming a
// window loses its remembered place, and two windows of one name would share it.
QString WindowKey(const QWidget& window, const char* what) {
  return QStringLiteral("windows/") + window.objectName() + QLatin1Char('/') + QLatin1String(what);
}

// Paths are written down absolute and without "." and "..", so that another
// working folder reopens the same files.
QString Normalised(const QString& path) {
  // With working folder /w, "a/../b.bin" becomes "/w/b.bin". An empty path stays empty, since it
  // stands for no file.
  return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Compares path text after making both absolute; links are not resolved.
bool SamePath(const QString& a, const QString& b) {
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}  // namespace

// Size stays -1 when the path is empty or the file can't be opened or read; CompareWithDisk relies
// on that to tell failure from an empty file, whose size is 0.
FileStamp StampOf(const QString& path) {
  FileStamp stamp;
  stamp.path = path;
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return stamp;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return stamp;
  stamp.size = file.size();
  stamp.hash = hash.result();
  return stamp;
}

// A file that exists but can't be read counts as Gone. One that couldn't be read when it was
// stamped has size -1 on record, so it comes out as Changed once it is readable.
FileChange CompareWithDisk(const FileStamp& recorded) {
  if (recorded.path.isEmpty() || !QFileInfo(recorded.path).isFile()) return FileChange::Gone;
  const FileStamp now = StampOf(recorded.path);
  if (now.size < 0) return FileChange::Gone;
  return now.size == recorded.size && now.hash == recorded.hash ? FileChange::Same
                                                                : FileChange::Changed;
}

// Empty passes because it means that no file was chosen, as with a session that has no data file.
bool Reopenable(const QString& path) {
  return path.isEmpty() || QDir::isAbsolutePath(path);
}

// Keeps a reference, so the settings object must outlive the session.
Session::Session(QSettings& settings) : settings_(settings) {}

QString Session::PatchOriginal() const {
  return settings_.value(QStringLiteral("session/patchOriginal")).toString();
}

void Session::RememberPatchOriginal(const QString& path) {
  settings_.setValue(QStringLiteral("session/patchOriginal"), path);
}

bool Session::FixChecksumOnSave() const {
  return settings_.value(QStringLiteral("settings/fixChecksumOnSave"), false).toBool();
}

void Session::RememberFixChecksumOnSave(bool on) {
  settings_.setValue(QStringLiteral("settings/fixChecksumOnSave"), on);
}

bool Session::HasLast() const {
  return !settings_.value(QStringLiteral("session/rom/path")).toString().isEmpty();
}

// Missing numbers read as -1, which callers take as nothing remembered.
Session::Last Session::ReadLast() const {
  Last last;
  last.rom = ReadStamp(QStringLiteral("session/rom"));
  last.data = ReadStamp(QStringLiteral("session/data"));
  last.block = settings_.value(QStringLiteral("session/block"), -1).toInt();
  last.string = settings_.value(QStringLiteral("session/string"), -1).toInt();
  last.table = settings_.value(QStringLiteral("session/table")).toString();
  return last;
}

// Stamping hashes the whole file, so an unchanged path keeps its old stamp unless restamp is set.
// A stored relative path is always replaced, even if it resolves to the same file now, so that the
// absolute form gets written.
void Session::RememberFiles(const QString& rom, const QString& data, bool restamp) {
  const Last last = ReadLast();
  if (restamp || !SamePath(last.rom.path, rom) || last.rom.path.isEmpty() ||
      !Reopenable(last.rom.path)) {
    WriteStamp(QStringLiteral("session/rom"), StampOf(Normalised(rom)));
  }
  if (restamp || !SamePath(last.data.path, data) || last.data.path.isEmpty() ||
      !Reopenable(last.data.path)) {
    WriteStamp(QStringLiteral("session/data"), StampOf(Normalised(data)));
  }
}

void Session::RememberSelection(int block, int string) {
  settings_.setValue(QStringLiteral("session/block"), block);
  settings_.setValue(QStringLiteral("session/string"), string);
}

void Session::RememberTable(const QString& table) {
  settings_.setValue(QStringLiteral("session/table"),
                     table.isEmpty() ? QString() : QFileInfo(table).absoluteFilePath());
}

void Session::RememberWindow(const QWidget& window, bool withVisibility) {
  settings_.setValue(WindowKey(window, "geometry"), window.saveGeometry());
  if (withVisibility) settings_.setValue(WindowKey(window, "visible"), window.isVisible());
}

// Without a stored geometry the window is left untouched, its visibility included.
bool Session::RestoreWindow(QWidget& window, bool withVisibility) const {
  const QByteArray geometry = settings_.value(WindowKey(window, "geometry")).toByteArray();
  if (geometry.isEmpty()) return false;
  if (withVisibility) {
    const QVariant visible = settings_.value(WindowKey(window, "visible"));
    if (visible.isValid()) window.setVisible(visible.toBool());
  }
  window.restoreGeometry(geometry);
  return true;
}

QList<Session::Recent> Session::RecentFiles() const {
  QList<Recent> recent;
  const int n = settings_.beginReadArray(QStringLiteral("recent"));
  for (int i = 0; i < n; ++i) {
    settings_.setArrayIndex(i);
    Recent r{settings_.value(QStringLiteral("rom")).toString(),
             settings_.value(QStringLiteral("data")).toString()};
    // Entries without a ROM are dropped, so positions in the returned list can differ from the
    // stored array indexes.
    if (!r.rom.isEmpty()) recent << r;
  }
  settings_.endArray();
  return recent;
}

// Entries are matched by ROM alone: opening a known ROM with another data file replaces its entry
// and moves it to the front. A ninth ROM pushes out the oldest.
void Session::AddRecent(const QString& rom, const QString& data) {
  QList<Recent> recent = RecentFiles();
  recent.removeIf([&](const Recent& r) { return SamePath(r.rom, rom); });
  // Entries an older version wrote relative stay as they are, to be refused.
  recent.prepend({Normalised(rom), Normalised(data)});
  while (recent.size() > kMaxRecent) recent.removeLast();
  WriteRecent(recent);
}

void Session::RemoveRecent(const QString& rom) {
  QList<Recent> recent = RecentFiles();
  recent.removeIf([&](const Recent& r) { return SamePath(r.rom, rom); });
  WriteRecent(recent);
}

void Session::ClearRecent() {
  WriteRecent({});
}

void Session::WriteRecent(const QList<Recent>& recent) {
  // Clears the old array first; otherwise a shorter list would leave the keys of its former last
  // entries behind.
  settings_.remove(QStringLiteral("recent"));
  settings_.beginWriteArray(QStringLiteral("recent"), static_cast<int>(recent.size()));
  for (int i = 0; i < recent.size(); ++i) {
    settings_.setArrayIndex(i);
    settings_.setValue(QStringLiteral("rom"), recent[i].rom);
    settings_.setValue(QStringLiteral("data"), recent[i].data);
  }
  settings_.endArray();
}

void Session::WriteStamp(const QString& key, const FileStamp& stamp) {
  settings_.setValue(key + QStringLiteral("/path"), stamp.path);
  settings_.setValue(key + QStringLiteral("/size"), stamp.size);
  settings_.setValue(key + QStringLiteral("/sha256"), QString::fromLatin1(stamp.hash.toHex()));
}

// A missing size reads as -1, which equals no readable file's size.
FileStamp Session::ReadStamp(const QString& key) const {
  FileStamp stamp;
  stamp.path = settings_.value(key + QStringLiteral("/path")).toString();
  stamp.size = settings_.value(key + QStringLiteral("/size"), -1).toLongLong();
  stamp.hash =
      QByteArray::fromHex(settings_.value(key + QStringLiteral("/sha256")).toString().toLatin1());
  return stamp;
}

}  // namespace varnel::editor::window
