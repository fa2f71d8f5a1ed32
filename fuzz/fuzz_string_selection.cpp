// The whole road of a string selection with random inputs, as the editor's
// windows take it: a ROM image, a font, a text block data file, a script text
// (as bytes, or as the window's UTF-16) and the text editor's selection; the
// block and the string are picked from the lists the data file makes, then
// SelectBlock and SelectString find and encode the string's section, and the
// preview draws the boxes the selection asks for.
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
#include "varnel/editor/Selection.h"
#include "varnel/editor/TranslatedText.h"
#include "varnel/render/TextboxRenderer.h"

using namespace varnel::editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One state for every input, as one editor session selects string after string.
  static auto state = std::make_unique<EditorState>();
  static auto preview = std::make_unique<varnel::render::PreviewBuffers>();
  FuzzedDataProvider in(data, size);

  // The data file: a .BLOCK line into the image first, so that most inputs
  // select something, then whatever the input adds.
  const uint16_t table = in.ConsumeIntegral<uint16_t>();
  const uint16_t count = in.ConsumeIntegral<uint8_t>();
  const std::string dataFile = ".BLOCK $" + std::to_string(table) + " $0 $0 " +
                               std::to_string(count) + "\n" + in.ConsumeRandomLengthString(2048);
  const std::string script = in.ConsumeRandomLengthString(4096);
  const bool utf16 = in.ConsumeBool();
  const uint32_t blockPick = in.ConsumeIntegral<uint8_t>();
  StringSelectionRequest request;
  request.string = in.ConsumeIntegral<uint16_t>();
  request.trigger = static_cast<SelectionTrigger>(in.ConsumeIntegralInRange(0, 2));
  request.keepScrollRows = in.ConsumeBool();
  request.selectionStart = in.ConsumeIntegralInRange<int32_t>(-2, 5000);
  request.selectionLength = in.ConsumeIntegralInRange<int32_t>(-2, 5000);
  request.firstVisibleLine = in.ConsumeIntegralInRange<int32_t>(-2, 500);
  state->scrollRows[0] = static_cast<uint16_t>(in.ConsumeIntegralInRange(0, 42) * 16);
  state->scrollRows[1] = static_cast<uint16_t>(in.ConsumeIntegralInRange(0, 42) * 16);
  state->gFONT = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 300 * 32));
  state->rom.file = in.ConsumeRemainingBytes<uint8_t>();
  if (state->rom.file.empty()) state->rom.file.push_back(0xFF);

  // The data file as LoadTextBlockDataFile applies it.
  DataFileParse parse = ParseTextBlockData(dataFile, state->singleByteTable, state->doubleByteTable,
                                           state->fontFormat, state->view);
  if (parse.blocks.size() != parse.blockEntries.size()) std::abort();
  state->blocks = std::move(parse.blocks);
  state->blockEntries = std::move(parse.blockEntries);
  state->fontFormat = parse.fontFormat;
  state->view = parse.view;
  state->dataFileLoaded = true;
  if (state->blocks.empty()) return 0;

  const uint32_t index = blockPick % state->blocks.size();
  const BlockSelection block = SelectBlock(*state, index, false);
  if (!block.selected || state->currentBlock != index ||
      block.stringCount != (state->blocks[index].stringCount & 0xFFFF)) {
    std::abort();
  }
  // Mostly a string of the list; sometimes one past it, which selects nothing.
  if (block.stringCount > 0 && request.string > block.stringCount) {
    request.string %= block.stringCount;
  }

  std::u16string wide;
  if (utf16) {
    for (const char c : script)
      wide += c == '\n' ? u'\u2029' : static_cast<char16_t>(static_cast<uint8_t>(c));
  }
  const StringSelection selection =
      utf16 ? SelectString(*state, wide, request) : SelectString(*state, script, request);
  if (selection.selected != (request.string < block.stringCount)) std::abort();
  if (!selection.selected) {
    if (selection.redraw.gameBox || selection.redraw.translatedBox) std::abort();
    return 0;
  }
  if (!selection.redraw.gameBox || selection.redraw.translatedBox != selection.sectionFound) {
    std::abort();
  }
  varnel::render::DrawSelection(*state, *preview, selection.redraw);
  if (selection.kanaCaption != "Kana Text: String #" + std::to_string(request.string)) {
    std::abort();
  }
  const GameString s = ReadGameString(state->rom.view(), state->blocks[index], request.string);
  if (s.pointerValid && state->fontFormat.lineWidth != 0 &&
      state->currentStringPointer != s.pointer) {
    std::abort();
  }
  if (selection.sectionFound) {
    // The encoded section ends with its closing byte inside translatedText.
    const auto& text = state->translatedText;
    bool closed = false;
    for (size_t i = 0; i + 1 < text.size() && !closed; ++i) closed = text[i] == kTextEnd;
    if (!closed) std::abort();
  }
  if (state->view.translatedTextMark) std::abort();  // every selection leaves it clear
  return 0;
}
