#pragma once

#include <exception>
#include <string_view>
#include <utility>

#include "varnel/ui/Dialogs.h"

class QWidget;

namespace varnel::ui {

// Shows an exception that reached a slot with a stop icon, as the
// application's standard exception display does, and ends the program.
void ReportEscapedException(QWidget* parent, Dialogs& dialogs, const char* what);

// The boundary around a slot's work: an exception must not cross Qt's event loop.
template <typename Work>
void Guarded(QWidget* parent, Dialogs& dialogs, Work&& work) {
  try {
    std::forward<Work>(work)();
  } catch (const std::exception& e) {
    ReportEscapedException(parent, dialogs, e.what());
  } catch (...) {
    ReportEscapedException(parent, dialogs, "Unknown exception");
  }
}

// Shows a library outcome's message, when it has one, as a plain message box;
// true when the outcome asks for the main window to close.
template <typename Outcome>
bool ShowOutcome(QWidget* parent, Dialogs& dialogs, const Outcome& outcome) {
  const std::string_view message(outcome.message);
  if (!message.empty()) {
    dialogs.Message(parent, QString::fromLatin1(message.data(), qsizetype(message.size())));
  }
  if constexpr (requires { outcome.closeMainWindow; }) {
    return outcome.closeMainWindow;
  } else {
    return false;
  }
}

}  // namespace varnel::ui
