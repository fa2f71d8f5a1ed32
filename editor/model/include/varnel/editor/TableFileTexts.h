#pragma once

#include <array>
#include <optional>
#include <string>

namespace varnel::editor {

// One of the three tables a table file fills: 256 slots, each empty or holding
// one text (raw bytes, no terminator inside).
using TableFileTexts = std::array<std::optional<std::string>, 256>;

}  // namespace varnel::editor
