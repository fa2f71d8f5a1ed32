// Random text as the text editor's contents: the search, the section walk and the
// encoder stay inside the text and the output buffer, and the fit check with them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "varnel/editor/TextSearch.h"
#include "varnel/editor/TranslatedText.h"
#include "varnel/render/TextFit.h"

using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::render;

namespace {

struct Collect : EncodedTextReader {
  void Byte(uint8_t b) override { bytes.push_back(b); }
  std::vector<uint8_t> bytes;
};

void Check(const EncodeResult& r, const std::vector<uint8_t>& out) {
  if (out.size() < 2) return;
  if (r.length == 0 || r.length >= out.size() || out[r.length - 1] != kTextEnd ||
      out[r.length] != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto state = std::make_unique<EditorState>();
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A small buffer (size from the first byte) so that cutting is tried too.
  std::vector<uint8_t> out(data[0] % 40);
  const FindResult found = Find1Find(*state, text, {data[0], data[0] % 7, 0, ".STRING 1", false});
  const size_t at = found.found ? static_cast<size_t>(state->foundAt) : data[0] % (text.size() + 1);
  Check(EncodeSection(text, at, out), out);
  const EncodeResult r = EncodeSection(text, at, state->translatedText);
  Check(r, state->translatedText);
  // A reader gets the very bytes of the buffer.
  Collect reader;
  if (EncodeSection(text, at, reader).length != r.length ||
      !std::equal(reader.bytes.begin(), reader.bytes.end(), state->translatedText.begin())) {
    std::abort();
  }
  const TextFit fit = CheckStringFit(text, 1, (data[0] & 1) != 0);
  if (fit.section != SectionState::Missing && fit.lines == 0) std::abort();

  std::vector<std::string_view> lines = SectionTextLines(text, 0);
  lines.push_back(text);  // the whole input as one (long) line
  Check(EncodeTranslatedText(lines, out), out);
  Check(EncodeTranslatedText(lines, state->translatedText), state->translatedText);

  std::u16string wide(text.begin(), text.end());
  for (size_t i = 0; i + 1 < wide.size(); i += 2)
    wide[i] = static_cast<char16_t>(wide[i] << 8 | wide[i + 1]);
  Find1Find(*state, std::u16string_view(wide), {0, 0, 0, ".STRING 1", true});
  Check(EncodeSection(std::u16string_view(wide), 0, out), out);
  return 0;
}
