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
// main window closes afterwards (the "Fatal Error" paths), and the system's reason
// for a failure (for the command-line tool; the windows show the fixed texts).
struct Outcome {
  std::string message;
  MessageKind kind = MessageKind::Plain;
  std::string caption;  // Stop: the box's caption
  bool closeMainWindow = false;
  std::string detail;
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
