/*
 * Shows file choosers and message boxes through Qt, each call blocking in exec() until the user
 * answers. The two file methods build a QFileDialog from a settings object, have Prepare add the
 * filters and the preselected name, and write the choice back into that object only after
 * acceptance, so a cancelled dialog leaves it unchanged. The question methods turn the pressed
 * button into a bool or an Answer.
 */
#include "varnel/ui/QtDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

namespace varnel::ui {

namespace {

// The patterns of a Qt filter entry, "SNES ROM (*.s*c *.fig)" -> *.s*c, *.fig.
QStringList EntryPatterns(const QString& entry) {
  // Searching from the end lets the description hold parentheses of its own. In "ROM (*.a *.b)"
  // the bracket is at 4 and the size is 13, so mid(5, 7) gives "*.a *.b". An entry without
  // brackets is split as patterns itself.
  const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
  const QString inside = open >= 0 && entry.endsWith(QLatin1Char(')'))
                             ? entry.mid(open + 1, entry.size() - open - 2)
                             : entry;
  return inside.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void Prepare(QFileDialog& dialog, const QString& filter, const QString& fileName,
             bool onlyIfListed) {
  const QString qtFilter = ToQtFilter(filter);
  // The filters go in before the name, since the test below reads the first one back from the
  // dialog.
  if (!qtFilter.isEmpty()) dialog.setNameFilters(qtFilter.split(QStringLiteral(";;")));
  if (fileName.isEmpty()) return;
  // Qt's own dialog lists a preselected file even where its filter hides the
  // rest of its kind, and offers it: an open dialog keeps a name only when
  // its filter shows the file (as Qt matches, letter case aside).
  if (onlyIfListed && !qtFilter.isEmpty() &&
      !QDir::match(EntryPatterns(dialog.nameFilters().value(0)), QFileInfo(fileName).fileName())) {
    return;
  }
  dialog.selectFile(fileName);
}

}  // namespace

QStringList QtDialogs::OpenFiles(QWidget* parent, OpenFileSettings& settings) {
  QFileDialog dialog(parent, settings.title, settings.initialDir);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(settings.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  Prepare(dialog, settings.filter, settings.fileName, true);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  // With several files chosen, settings remember only the first, while the caller gets the whole
  // list.
  if (!files.isEmpty()) settings.fileName = files.first();
  return files;
}

QString QtDialogs::SaveFile(QWidget* parent, SaveFileSettings& settings) {
  QFileDialog dialog(parent, settings.title, settings.initialDir);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!settings.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(settings.defaultSuffix);
  Prepare(dialog, settings.filter, settings.fileName, false);
  // Read back from the dialog, so that the lookup after exec() compares strings in the form the
  // dialog itself uses.
  const QStringList filters = dialog.nameFilters();
  // Counts from 0; an index of 0 or one outside the list leaves the dialog's initial filter alone.
  if (settings.selectedFilter > 0 && settings.selectedFilter < filters.size()) {
    dialog.selectNameFilter(filters[settings.selectedFilter]);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  settings.fileName = files.first();
  const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
  // When the chosen filter is not in the list, indexOf gives -1 and the earlier index stays.
  if (chosen >= 0) settings.selectedFilter = static_cast<int>(chosen);
  return files.first();
}

void QtDialogs::Message(QWidget* parent, const QString& text) {
  const QString caption = caption_.isEmpty() ? QGuiApplication::applicationDisplayName() : caption_;
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

bool QtDialogs::Question(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::Yes);
  // Escape or closing the box counts as No, although Return picks Yes.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

Answer QtDialogs::QuestionOrCancel(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Question, caption, text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    // Takes in the Cancel button as well as Escape and closing the box, which report the escape
    // button.
    default:
      return Answer::Cancel;
  }
}

void QtDialogs::Stop(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace varnel::ui
