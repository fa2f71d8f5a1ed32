#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varnel::common {

// How a window shows an outcome's message.
enum class MessageKind : uint8_t {
  Plain,  // a message box with an OK button (the programs' usual box)
  Stop,   // a message box with the stop icon and its own caption
};

// What every library operation that a window reports hands back, beside its own
// status: the text to show (empty: nothing to show), how to show it, whether the
// main window closes afterwards (the "Fatal Error" paths), the system's reason
// for a failure (for the command-line tool; the windows show the fixed texts),
// and a warning that goes with a success.
struct Outcome {
  std::string message;
  MessageKind kind = MessageKind::Plain;
  std::string caption;  // Stop: the box's caption
  bool closeMainWindow = false;
  std::string detail;
  // Ours, said beside the message (UTF-8: it may name a file): which file and
  // why, under a described text that says neither. The windows show it below
  // the message in the same box.
  std::string note;
  // A note on a success the user should hear of (a save written in place
  // because no temporary file could be made); the windows may leave it unshown.
  std::string warning;
};

// A result with its status and the text to show, everything else as default.
template <typename Result, typename Status>
Result MakeOutcome(Status status, std::string_view message) {
  Result result;
  result.status = status;
  result.message = std::string(message);
  return result;
}

}  // namespace varnel::common
