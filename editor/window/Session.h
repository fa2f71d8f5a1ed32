#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QSettings;
class QWidget;

namespace varnel::editor::window {

// A file as it was when the session was last written down: its size and a hash
// of its bytes, so that a file changed in between is told apart from one that
// was only touched.
struct FileStamp {
  QString path;
  qint64 size = -1;
  QByteArray hash;
};

enum class FileChange { Same, Changed, Gone };

FileStamp StampOf(const QString& path);
FileChange CompareWithDisk(const FileStamp& recorded);

// False for a path an older version wrote down as typed (relative): the
// folder it was relative to is not known, so it names no file for certain.
bool Reopenable(const QString& path);

// What the editor remembers between runs (QSettings): the last ROM and data
// file with their stamps, the block and string, the windows' places and
// sizes, and the recent files. The preview's marks are not kept; the data
// file sets them.
class Session {
 public:
  explicit Session(QSettings& settings);

  struct Last {
    FileStamp rom;
    FileStamp data;
    int block = -1;
    int string = -1;
    QString table;  // the table file loaded last (absolute), empty for none
  };
  bool HasLast() const;
  Last ReadLast() const;

  // The files now open; they are stamped again when their paths change or
  // `restamp` asks for it (the file on disk may have been written).
  void RememberFiles(const QString& rom, const QString& data, bool restamp);
  void RememberSelection(int block, int string);
  void RememberTable(const QString& table);

  void RememberWindow(const QWidget& window, bool withVisibility);
  // False when nothing is remembered for the window.
  bool RestoreWindow(QWidget& window, bool withVisibility) const;

  struct Recent {
    QString rom;
    QString data;
  };
  static constexpr int kMaxRecent = 8;
  QList<Recent> RecentFiles() const;
  void AddRecent(const QString& rom, const QString& data);
  void RemoveRecent(const QString& rom);
  void ClearRecent();

  // The original last chosen for Create Patch...; empty before the first.
  QString PatchOriginal() const;
  void RememberPatchOriginal(const QString& path);
  // The setting "Fix the header checksum on Save Rom File"; off until set.
  bool FixChecksumOnSave() const;
  void RememberFixChecksumOnSave(bool on);

 private:
  void WriteStamp(const QString& key, const FileStamp& stamp);
  FileStamp ReadStamp(const QString& key) const;
  void WriteRecent(const QList<Recent>& recent);

  QSettings& settings_;
};

}  // namespace varnel::editor::window
