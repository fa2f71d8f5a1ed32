#pragma once

#include <utility>

#include "varnel/ui/Dialogs.h"

namespace varnel::ui {

// The programs' dialogs: QFileDialog and QMessageBox.
class QtDialogs final : public Dialogs {
 public:
  // Message boxes carry `messageCaption`, or the application's name when it
  // is empty. (Qt would add a display name to every window's title.)
  explicit QtDialogs(QString messageCaption = QString()) : caption_(std::move(messageCaption)) {}

  QStringList OpenFiles(QWidget* parent, OpenFileSettings& settings) override;
  QString SaveFile(QWidget* parent, SaveFileSettings& settings) override;
  void Message(QWidget* parent, const QString& text) override;
  bool Question(QWidget* parent, const QString& text, const QString& caption) override;
  Answer QuestionOrCancel(QWidget* parent, const QString& text, const QString& caption) override;
  void Stop(QWidget* parent, const QString& text, const QString& caption) override;

 private:
  QString caption_;
};

}  // namespace varnel::ui
