#pragma once

#include <cstdint>

#include "varnel/editor/EditorState.h"

namespace varnel::editor {

// The preview's scroll keys, as the main window sees every key first.
enum class ScrollKey : uint8_t { Up, Down, Other };

enum class KeyOutcome : uint8_t {
  Consumed,  // not passed on, nothing redrawn
  Redraw,    // redraw both boxes, rewrite status panel 1, pass the key on
};

// Shift picks the game box's canvas, Ctrl the translated box's (Ctrl wins);
// an arrow moves its scroll row by one 16-pixel line within 0-672, any other
// key with either held is consumed, and a key without them redraws.
KeyOutcome PreviewScrollKey(EditorState& state, bool shift, bool ctrl, ScrollKey key);

// Outer window bounds.
struct WindowRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct WindowPlace {
  int left = 0;
  int top = 0;
};

struct SatellitePlaces {
  WindowPlace TxtForm;
  WindowPlace cmForm;
  WindowPlace KanaForm;
};

// The satellites around the main window: the text editor to its right, the
// "List Data" window below the text editor, the kana window below the main
// window (`withSender`, every ordinary resize) or below "List Data" (zoom).
SatellitePlaces ArrangeSatellites(const WindowRect& main, const WindowRect& txtForm,
                                  const WindowRect& cmForm, bool withSender);

struct ClientSize {
  int width = 0;
  int height = 0;
};

// "Default Window Size" and "Zoom in x 2": both from the recorded default.
ClientSize DefaultClientSize(const EditorState& state);
ClientSize ZoomedClientSize(const EditorState& state);

// The "List Data" window: the block list in the left half, the string list in
// the right half; with an odd width the last column stays empty.
struct ListLayout {
  WindowRect bList;
  WindowRect pList;
};
ListLayout ListDataLayout(int clientWidth, int clientHeight);

}  // namespace varnel::editor
