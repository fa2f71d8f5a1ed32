#pragma once

#include <QString>

#include <exception>
#include <string_view>
#include <utility>

#include "varnel/common/Outcome.h"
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

// A described message with our note below it, after an empty line, so the
// message stays first and whole; the message alone when there is no note.
inline QString WithNote(const QString& message, std::string_view note) {
  if (note.empty()) return message;
  return message + QStringLiteral("\n\n") +
         QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size()));
}

// Shows a library outcome's message, when it has one, as its kind asks (a
// plain box, or one with the stop icon and its caption); true when the outcome
// asks for the main window to close.
template <typename Result>
bool ShowOutcome(QWidget* parent, Dialogs& dialogs, const Result& result) {
  const common::Outcome& outcome = result;
  if (!outcome.message.empty()) {
    const QString text =
        WithNote(QString::fromLatin1(outcome.message.data(), qsizetype(outcome.message.size())),
                 outcome.note);
    if (outcome.kind == common::MessageKind::Stop) {
      dialogs.Stop(parent, text,
                   QString::fromLatin1(outcome.caption.data(), qsizetype(outcome.caption.size())));
    } else {
      dialogs.Message(parent, text);
    }
  }
  return outcome.closeMainWindow;
}

}  // namespace varnel::ui
