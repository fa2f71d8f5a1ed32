// The whole road of a string selection with random inputs: a ROM image, a font,
// a text block data file, a script text and the text editor's selection; the
// block and the string are picked from the lists the data file makes. The game
// box is drawn, the string's section is searched for and encoded, and the
// translated box drawn.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "varnel/editor/DataFile.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/GameString.h"
#include "varnel/editor/TextSearch.h"
#include "varnel/editor/TranslatedText.h"
#include "varnel/render/TextboxRenderer.h"

using namespace varnel::editor;
using namespace varnel::render;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One state for every input, as one editor session selects string after string.
  static auto state = std::make_unique<EditorState>();
  FuzzedDataProvider in(data, size);

  // The data file: a .BLOCK line into the image first, so that most inputs
  // select something, then whatever the input adds.
  const uint16_t table = in.ConsumeIntegral<uint16_t>();
  const uint16_t count = in.ConsumeIntegral<uint8_t>();
  std::string dataFile = ".BLOCK $" + std::to_string(table) + " $0 $0 " + std::to_string(count) +
                         "\n" + in.ConsumeRandomLengthString(2048);
  const std::string script = in.ConsumeRandomLengthString(4096);
  const uint32_t blockPick = in.ConsumeIntegral<uint8_t>();
  const uint32_t stringPick = in.ConsumeIntegral<uint16_t>();
  FindRequest request;
  request.selectionStart = in.ConsumeIntegralInRange<int32_t>(-2, 5000);
  request.selectionLength = in.ConsumeIntegralInRange<int32_t>(-2, 5000);
  request.firstVisibleLine = in.ConsumeIntegralInRange<int32_t>(-2, 500);
  request.noScroll = in.ConsumeBool();
  state->gFONT = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 300 * 32));
  state->rom.file = in.ConsumeRemainingBytes<uint8_t>();
  if (state->rom.file.empty()) state->rom.file.push_back(0xFF);

  // The data file as LoadTextBlockDataFile applies it.
  DataFileParse parse = ParseTextBlockData(dataFile, state->singleByteTable, state->doubleByteTable,
                                           state->fontFormat, state->marks);
  if (parse.blocks.size() != parse.blockEntries.size()) std::abort();
  state->blocks = std::move(parse.blocks);
  state->blockEntries = std::move(parse.blockEntries);
  state->fontFormat = parse.fontFormat;
  state->marks = parse.marks;
  state->dataFileLoaded = true;
  if (state->blocks.empty()) return 0;

  // Block selection, then a string of the list it shows.
  const uint32_t block = blockPick % state->blocks.size();
  state->currentBlock = block;
  state->currentPointerTable = state->blocks[block].pointerTable;
  state->currentStringCount = static_cast<uint16_t>(state->blocks[block].stringCount & 0xFFFF);
  if (state->currentStringCount == 0) return 0;
  state->currentString = stringPick % state->currentStringCount;

  // The game box.
  state->marks.DTT = false;
  RenderTextbox(*state, RenderTarget::GameTextBox, state->fontFormat.glyphRows,
                state->fontFormat.glyphColumns);
  const GameString s =
      ReadGameString(state->rom.view(), state->blocks[block], state->currentString);
  if (s.pointerValid && state->fontFormat.lineWidth != 0 &&
      state->currentStringPointer != s.pointer) {
    std::abort();
  }

  // The section in the text editor, encoded and drawn in the lower box.
  const std::string search = ".STRING " + std::to_string(state->currentString);
  request.searchText = search;
  const FindResult found = Find1Find(*state, script, request);
  if (found.found) {
    if (state->foundAt < 0 || static_cast<size_t>(state->foundAt) >= script.size()) std::abort();
    const EncodeResult encoded =
        EncodeSection(script, static_cast<size_t>(state->foundAt), state->translatedText);
    if (encoded.length == 0 || encoded.length > state->translatedText.size() ||
        state->translatedText[encoded.length - 1] != kTextEnd) {
      std::abort();
    }
    state->marks.DTT = true;
    RenderTextbox(*state, RenderTarget::TranslatedTextBox, 16, 8);
    state->marks.DTT = false;
  }
  return 0;
}
