#pragma once

#include "varnel/ui/Dialogs.h"

namespace varnel::ui {

// The programs' dialogs: QFileDialog and QMessageBox.
class QtDialogs final : public Dialogs {
 public:
  QStringList OpenFiles(QWidget* parent, OpenFileSettings& settings) override;
  QString SaveFile(QWidget* parent, SaveFileSettings& settings) override;
  void Message(QWidget* parent, const QString& text) override;
  bool Question(QWidget* parent, const QString& text, const QString& caption) override;
  void Stop(QWidget* parent, const QString& text, const QString& caption) override;
};

}  // namespace varnel::ui
