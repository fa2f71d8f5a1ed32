#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "varnel/common/Outcome.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/TextSearch.h"

namespace varnel::editor {

// Block selection (a click in the block list, or after a ROM or a data file
// was loaded), up to the question about the text shown so far. The window
// asks it when `askToSave`, then calls OpenBlockScript.
struct BlockSelection {
  bool selected = false;       // false: no ROM, no work area, or no such block
  uint16_t stringCount = 0;    // entries of the string list, "String# %-5d"
  std::string stringListHint;  // "N item(s)"
  std::string scriptPath;      // the block's script text file
  // The file shown so far exists and the text editor carries the modified mark.
  bool askToSave = false;
};

// Sets currentBlock, currentPointerTable and currentStringCount (the low 16 bits
// of the block's count). scriptPath still names the file shown so far.
BlockSelection SelectBlock(EditorState& state, uint32_t index, bool textModified);

struct BlockScript : common::Outcome {
  // The text for the editor (line breaks '\n'): the file as read, or the
  // skeleton just written. Empty optional when the file could not be created
  // (the editor keeps what it shows) or could not be read (`unreadable`).
  std::optional<std::string> text;
  // A UTF-8 file: its text as the window shows it (`text` is then its
  // one-byte form for the section readers).
  std::optional<std::u16string> wideText;
  bool created = false;
  bool unreadable = false;  // the message says so
};

// Makes `path` the script text file of the selected block: loads it, or creates
// it with the skeleton of currentStringCount strings when it does not exist.
// A new file is shown at once: the user expects to see the file just made.
BlockScript OpenBlockScript(EditorState& state, const std::string& path);

enum class SaveTextStatus : uint8_t {
  NoFile,          // no block selected yet: nothing to save to
  CannotHoldChar,  // a character above U+00FF: nothing written
  Failed,          // the write failed: the old file stays
  Saved,
};

// The message is always shown.
struct SaveTextResult : common::Outcome {
  SaveTextStatus status = SaveTextStatus::NoFile;
  bool saved() const { return status == SaveTextStatus::Saved; }
};

// Save Text File: writes the editor's text (UTF-16, as the window holds it) to
// scriptPath atomically, and says so only after the write.
SaveTextResult SaveTextFile(const EditorState& state, std::u16string_view text);
// The same save to another file (Save Text File As...).
// A UTF-8 script stays UTF-8 (see ScriptEncoding).
SaveTextResult SaveTextFileAs(const std::string& path, std::u16string_view text,
                              ScriptEncoding encoding = ScriptEncoding::Bytes);

// What caused a string selection.
enum class SelectionTrigger : uint8_t {
  Programmatic,  // block selection, the text editor's resize
  Editing,       // a change of the text editor's text: the editor is not scrolled
  ListClick,     // the string list (or the translated-text toggle)
};

struct StringSelectionRequest {
  uint32_t string = 0;  // the selected entry of the string list
  SelectionTrigger trigger = SelectionTrigger::Programmatic;
  // The text editor is the active window: the preview's scroll rows stay.
  bool keepScrollRows = false;
  // The text editor's selection and first visible line before the search.
  int32_t selectionStart = 0;
  int32_t selectionLength = 0;
  int32_t firstVisibleLine = 0;
  SearchMemo* memo = nullptr;  // optional: the search's last answer (see Find1Find)
};

// What the preview must draw after a string selection, in this order: the game
// box with fontFormat's cell, then the translated box with the built-in font's
// 16 x 8 cell. Drawing the game box stores the string's pointer, so status
// panel 0 (OffsetStatusText) is read after drawing.
struct PreviewRedraw {
  bool gameBox = false;
  bool translatedBox = false;
};

struct StringSelection {
  bool selected = false;         // false: no ROM, no work area, or no such string
  std::string kanaCaption;       // "Kana Text: String #j"
  FindResult find;               // where the window puts the caret and how far it scrolls
  bool sectionFound = false;     // translatedText was encoded: the lower box is to be drawn
  PreviewRedraw redraw;          // nothing when not selected
  std::string lineStatus;        // status panel 1
  bool focusStringList = false;  // a list click gives the string list the focus back
};

// String selection: picks the string, finds the ".STRING j" section in the
// text, encodes it into translatedText, clears the translated-text mark, and
// says what the preview must draw and what the window shows. It draws nothing
// itself; the caller draws `redraw`, then shows OffsetStatusText.
StringSelection SelectString(EditorState& state, std::u16string_view text,
                             const StringSelectionRequest& request);
StringSelection SelectString(EditorState& state, std::string_view text,
                             const StringSelectionRequest& request);

// "Offset: %06X | PTR: %04X -> %06X": the pointer placed in the bank of the
// block's pointer table, the pointer, and where it is stored.
std::string OffsetStatusText(const EditorState& state);
// "Line {Kana, Ascii}: a, b": the first text line shown in each box.
std::string LineStatusText(const EditorState& state);

}  // namespace varnel::editor
