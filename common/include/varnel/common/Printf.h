#pragma once

#include <string>

namespace varnel::common {

// Every message with values in it is made here. The compiler checks each
// call's arguments against its format, which must be a literal or a constant
// character array (`inline constexpr char kName[] = "...";`): the build warns
// about formats it cannot see (-Wformat-nonliteral), so a std::string_view's
// data() does not pass. The text is as long as it comes out.
__attribute__((format(printf, 1, 2))) std::string Printf(const char* format, ...);

}  // namespace varnel::common
