#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "varnel/render/TextFit.h"

namespace varnel::render {

// What the string list shows beside a string: whether it is translated, and
// whether its translation fits the box.
enum class StringMark : uint8_t {
  Unchecked,     // not looked at yet
  Untranslated,  // no section, or one without text
  Fits,
  DoesNotFit,   // a line wider than the box, or more lines than it shows
  UnknownCode,  // fits, but names a code the encoder writes out letter by letter
};

StringMark MarkOf(const TextFit& fit);

// The marks of strings 0 .. count - 1 against the script, as string selection
// from the top of the text finds their sections. `marks` gets count entries.
void MarkScript(std::u16string_view script, uint32_t count, bool variableWidth,
                std::vector<StringMark>& marks);
void MarkScript(std::string_view script, uint32_t count, bool variableWidth,
                std::vector<StringMark>& marks);

}  // namespace varnel::render
