#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace varnel::ui {

// The settings of an open-file dialog. A form keeps one of these per dialog
// component (the editor's shared `Open1`, the utility's `FOpen`), so what one
// command sets stays for the next, which the editor's commands rely on.
struct OpenFileSettings {
  QString title;       // empty: the toolkit's default caption
  QString filter;      // in the programs' own form, "Snes file | *.smc"; see ToQtFilter
  QString initialDir;  // empty: the current folder
  QString fileName;    // preselected; after a confirmed dialog, the first chosen file
  bool multiSelect = false;
};

struct SaveFileSettings {
  QString title;
  QString filter;  // the programs' own form
  QString initialDir;
  QString fileName;       // preselected; after a confirmed dialog, the chosen file
  QString defaultSuffix;  // added when the user types a name without one ("txt")
  // The filter (a pair of `filter`, from 0) shown first; after a confirmed
  // dialog, the one the user chose.
  int selectedFilter = 0;
};

// The answer to a question that offers Cancel.
enum class Answer { Yes, No, Cancel };

// Every modal interaction of the programs goes through this seam: the programs
// use QtDialogs, the tests ScriptedDialogs.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The chosen files (full paths); empty when the user cancelled. One file at
  // most unless settings.multiSelect.
  virtual QStringList OpenFiles(QWidget* parent, OpenFileSettings& settings) = 0;

  // The chosen path, empty when cancelled.
  virtual QString SaveFile(QWidget* parent, SaveFileSettings& settings) = 0;

  // A plain message box with an OK button and the application's title as caption.
  virtual void Message(QWidget* parent, const QString& text) = 0;

  // A Yes/No question with a question icon and no Cancel; true for Yes.
  virtual bool Question(QWidget* parent, const QString& text, const QString& caption) = 0;

  // A Yes/No/Cancel question with a question icon, Yes the default. Escape and
  // the box's close button answer Cancel: nothing is saved and nothing is
  // discarded, so a stray key never loses work.
  virtual Answer QuestionOrCancel(QWidget* parent, const QString& text, const QString& caption) = 0;

  // A message with a stop icon and an OK button.
  virtual void Stop(QWidget* parent, const QString& text, const QString& caption) = 0;

  // The first chosen file, or empty when cancelled.
  QString OpenFile(QWidget* parent, OpenFileSettings& settings) {
    const QStringList files = OpenFiles(parent, settings);
    return files.isEmpty() ? QString() : files.first();
  }
};

// Converts a filter of the programs' own form, pairs "description | patterns"
// joined by '|', patterns separated by ';' ("SNES ROM | *.s*c; *.fig;",
// "IPS files (*.ips)|*.ips"), into Qt's "description (patterns);;..." form.
// A description that already ends with its patterns in parentheses is kept as
// it is; "*.*" becomes "*", which on Windows matches every file as "*" does here.
QString ToQtFilter(const QString& filter);

}  // namespace varnel::ui
