/*
 * Carries out the choice of a block or a string and the opening and saving of the block's script
 * text. Each function updates the shared EditorState and hands back a result that tells the caller
 * what to redraw, show or ask. SelectBlock comes first: it sets the string count that bounds
 * SelectString and sizes the skeleton OpenBlockScript may write. OpenBlockScript then records the
 * path, the encoding and whether the text was unread, and SaveTextFile goes by these three.
 */
#include "varnel/editor/Selection.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "varnel/editor/DataFile.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/SelectionMessages.h"
#include "varnel/editor/SourceText.h"
#include "varnel/editor/TranslatedText.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

bool SelectionPossible(const EditorState& state) {
  return state.rom.loaded() && state.workRam != nullptr;
}

// Errors count as "no file", and so does a directory, since only a regular file passes.
bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Shared body of both SelectString overloads. The search leaves its hit in state.foundLine and
// state.foundAt, and EncodeSection then starts from that place in the same text.
template <typename Char>
StringSelection SelectStringT(EditorState& state, std::basic_string_view<Char> text,
                              const StringSelectionRequest& request) {
  StringSelection selection;
  // Refused before the state is touched. With a string count of 0 every request ends here.
  if (!SelectionPossible(state) || request.string >= state.currentStringCount) return selection;
  selection.selected = true;

  // While the user types in the text editor the boxes keep their scroll rows.
  if (!request.keepScrollRows) {
    state.scrollRows.fill(0);
  }
  const uint32_t j = request.string;
  state.currentString = j;
  // The mark of "Display Translated Text" is left clear by every selection.
  state.view.translatedTextMark = false;
  // Neither the search nor the encoder reads what drawing changes (the pointer,
  // the format's defaults), so both boxes are drawn after them.
  selection.redraw.gameBox = true;

  selection.kanaCaption = std::string(messages::kKanaCaptionPrefix) + std::to_string(j);

  // Made at every keystroke: to_chars, not a formatted print.
  char search[24] = ".STRING ";
  *std::to_chars(search + 8, search + sizeof search - 1, j).ptr = '\0';
  FindRequest find;
  find.selectionStart = request.selectionStart;
  find.selectionLength = request.selectionLength;
  find.firstVisibleLine = request.firstVisibleLine;
  // For j = 12 this is ".STRING 12". The digits start at index 8, right after the eight characters
  // of the prefix, and the ten digits a uint32_t can need leave room for the closing zero.
  find.searchText = search;
  find.noScroll = request.trigger == SelectionTrigger::Editing;
  find.memo = request.memo;
  selection.find = Find1Find(state, text, find);
  // Set once more, so the requested string is the current one whatever the search leaves in the
  // state.
  state.currentString = j;

  // A missing section leaves translatedText, and so the lower box, as they were.
  if (state.foundLine != -1) {
    // The cast relies on the test above: foundAt is used only when the search has a hit.
    EncodeSection(text, static_cast<size_t>(state.foundAt), state.translatedText);
    selection.sectionFound = true;
    selection.redraw.translatedBox = true;
  }

  // Taken last, so it shows the scroll rows as they stand after the search.
  selection.lineStatus = LineStatusText(state);
  selection.focusStringList = request.trigger == SelectionTrigger::ListClick;
  return selection;
}

}  // namespace

// Makes a block current but loads no script: the caller gets the new script's path and, once the
// user has answered about saving, can pass it to OpenBlockScript.
BlockSelection SelectBlock(EditorState& state, uint32_t index, bool textModified) {
  BlockSelection selection;
  if (!SelectionPossible(state) || index >= state.blocks.size()) return selection;
  const BlockDescriptor& block = state.blocks[index];
  state.currentPointerTable = block.pointerTable;
  // Only the low 16 bits count, as in BlockSourceTexts: a stringCount of 0x10005 gives 5 strings.
  state.currentStringCount = static_cast<uint16_t>(block.stringCount & 0xFFFF);
  state.currentBlock = index;

  selection.selected = true;
  selection.stringCount = state.currentStringCount;
  selection.stringListHint = ItemCountHint(state.currentStringCount);
  selection.scriptPath = ScriptFilePath(state.dumpsDir, state.currentPointerTable).string();
  // state.scriptPath still names the script opened before, because only OpenBlockScript replaces
  // it. The question is therefore about the old text, not about selection.scriptPath.
  selection.askToSave = textModified && FileExists(state.scriptPath);
  return selection;
}

// Needs SelectBlock to have run for the same block, since the skeleton takes its string count and
// source texts from the current block.
BlockScript OpenBlockScript(EditorState& state, const std::string& path) {
  BlockScript script;
  state.scriptPath = path;
  state.scriptUnread = false;
  std::error_code ec;
  // A path whose state cannot be determined sets ec and is not taken for a missing file, so no
  // skeleton is written there.
  if (!std::filesystem::exists(path, ec) && !ec) {
    // A skeleton that cannot be created is skipped without a word, as before.
    std::vector<std::string> sources;
    if (state.skeletonSourceComments) sources = BlockSourceTexts(state, state.currentBlock);
    if (!CreateScriptSkeleton(path, state.currentStringCount,
                              state.skeletonSourceComments ? &sources : nullptr)) {
      return script;
    }
    script.created = true;
  }
  // Tested before the load, because reading from a pipe could wait without end.
  if (IsSpecialFile(path)) {
    script.unreadable = true;
    script.message =
        std::string(messages::kScriptNotRegular) + std::filesystem::path(path).filename().string();
    return script;
  }
  state.scriptUtf8 = false;
  if (std::optional<ScriptUtf16> wide = LoadScriptUtf16(path)) {
    // Must come before the move below, which takes the text out of wide.
    script.text = ScriptTextForSections(wide->text);
    if (wide->encoding == ScriptEncoding::Utf8) {
      state.scriptUtf8 = true;
      // The UTF-16 text is handed over only for a UTF-8 file; for other encodings the caller has
      // script.text alone.
      script.wideText = std::move(wide->text);
    }
  }
  if (!script.text) {
    script.unreadable = true;
    // Makes SaveTextFile refuse, so that a box that never received the file's text cannot
    // overwrite the file.
    state.scriptUnread = true;
    script.message =
        std::string(messages::kScriptUnreadable) + std::filesystem::path(path).filename().string();
  }
  return script;
}

// Saves to the script opened last, in the encoding it was read with.
SaveTextResult SaveTextFile(const EditorState& state, std::u16string_view text) {
  if (state.scriptPath.empty()) {
    SaveTextResult result;
    result.status = SaveTextStatus::NoFile;
    result.message = messages::kNoScriptFile;
    return result;
  }
  if (state.scriptUnread) {
    SaveTextResult result;
    result.status = SaveTextStatus::Failed;
    result.message = std::string(messages::kScriptUnreadSave) +
                     std::filesystem::path(state.scriptPath).filename().string();
    return result;
  }
  return SaveTextFileAs(state.scriptPath, text,
                        state.scriptUtf8 ? ScriptEncoding::Utf8 : ScriptEncoding::Bytes);
}

// Works without the EditorState, so neither the unread mark nor the current script path plays a
// part here. The whole text is converted before anything is written: one character the encoding
// cannot hold leaves the file as it was.
SaveTextResult SaveTextFileAs(const std::string& path, std::u16string_view text,
                              ScriptEncoding encoding) {
  SaveTextResult result;
  if (IsSpecialFile(path)) {
    // Writing to a pipe would wait for a reader, and the text would not be kept.
    result.status = SaveTextStatus::Failed;
    result.message = std::string(messages::kScriptNotRegularSave) +
                     std::filesystem::path(path).filename().string();
    return result;
  }
  std::string bytes;
  // A value here is the index of the first character that could not be converted; no value means
  // that bytes holds the whole text.
  if (const std::optional<size_t> at = ScriptFileBytesFromUtf16(text, encoding, bytes)) {
    const int32_t line = LineOfPosition(text, static_cast<int32_t>(*at));
    // Walks back to the start of the line. In "ab\ncdX" with X at index 5 it stops at 3, just
    // after the line feed, and the column shown is 5 - 3 + 1 = 3.
    size_t column = *at;
    while (column > 0 && text[column - 1] != u'\n' && text[column - 1] != u'\u2029' &&
           text[column - 1] != u'\u2028') {
      --column;
    }
    char where[96];
    // Line and column are shown from 1. The value is a single UTF-16 unit, so a character outside
    // the basic plane appears as one surrogate.
    std::snprintf(where, sizeof where, "U+%04X at line %d, column %zu.",
                  static_cast<unsigned>(text[*at]), line + 1, *at - column + 1);
    result.status = SaveTextStatus::CannotHoldChar;
    result.message =
        std::string(encoding == ScriptEncoding::Utf8 ? messages::kCharacterNotSavedInSection
                                                     : messages::kCharacterNotSaved) +
        where;
    return result;
  }
  const WriteResult write = common::WriteFileAtomically(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  const std::string name = std::filesystem::path(path).filename().string();
  if (!write.ok) {
    result.status = SaveTextStatus::Failed;
    result.detail = write.detail;
    // The message names the file and the system's detail, then adds advice chosen by the kind of
    // failure.
    result.message =
        std::string(messages::kScriptNotWritten) + "\"" + name + "\" (" + write.detail + ")." +
        std::string(write.status == WriteStatus::ReadOnly ? messages::kScriptNotWrittenReadOnly
                    : write.status == WriteStatus::InUse  ? messages::kScriptNotWrittenInUse
                                                          : messages::kScriptNotWrittenOther);
    return result;
  }
  result.status = SaveTextStatus::Saved;
  result.message = ScriptSavedMessage(path);
  return result;
}

StringSelection SelectString(EditorState& state, std::u16string_view text,
                             const StringSelectionRequest& request) {
  return SelectStringT(state, text, request);
}
StringSelection SelectString(EditorState& state, std::string_view text,
                             const StringSelectionRequest& request) {
  return SelectStringT(state, text, request);
}

// The pointer holds only the low 16 bits of the address; the bits above come from its table. With
// a table at 1A8000, pointer 9234 and string 3 the text is "Offset: 1A9234 | PTR: 9234 -> 1A8006",
// as each pointer takes two bytes. Without a valid block the table counts as 0.
std::string OffsetStatusText(const EditorState& state) {
  const uint32_t table =
      state.currentBlock < state.blocks.size() ? state.blocks[state.currentBlock].pointerTable : 0;
  const uint32_t pointer = state.currentStringPointer;
  char text[64];
  std::snprintf(text, sizeof text, "Offset: %06X | PTR: %04X -> %06X",
                static_cast<unsigned>((table & 0xFF0000u) | pointer),
                static_cast<unsigned>(pointer),
                static_cast<unsigned>(table + 2 * state.currentString));
  return text;
}

// Whole steps of 16 are shown, the remainder dropped: 48 and 63 both give 3.
std::string LineStatusText(const EditorState& state) {
  return std::string(messages::kLineStatusPrefix) + std::to_string(state.scrollRows[0] / 16) +
         ", " + std::to_string(state.scrollRows[1] / 16);
}

}  // namespace varnel::editor
