/*
 * Shows the exception's text and, once Stop returns, asks the event loop to end with status 1.
 */
#include "varnel/ui/SlotGuard.h"

#include <QApplication>

namespace varnel::ui {

void ReportEscapedException(QWidget* parent, Dialogs& dialogs, const char* what) {
  dialogs.Stop(parent, QString::fromLocal8Bit(what), QApplication::applicationDisplayName());
  QCoreApplication::exit(1);
}

}  // namespace varnel::ui
