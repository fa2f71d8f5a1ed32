#pragma once

// Messages with numbers in them, from the printf formats of EditorMessages.h.

#include <cstdarg>
#include <cstdio>
#include <string>

namespace varnel::editor::detail {

__attribute__((format(printf, 1, 2))) inline std::string Printf(const char* format, ...) {
  char text[384];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

}  // namespace varnel::editor::detail
