/*
 * Does the arithmetic for the editor's windows: scrolling a preview box by key, placing the
 * companion windows around the main one, and sizing client areas and lists. Only the scroll key
 * changes the editor state; the other functions just return values.
 */
#include "varnel/editor/Navigation.h"

namespace varnel::editor {

namespace {
constexpr int kLineRows = 16;   // one text line of a box
constexpr int kShownRows = 96;  // six lines in a box's window
constexpr int kZoomExtraRows = 256;
}  // namespace

KeyOutcome PreviewScrollKey(EditorState& state, bool shift, bool ctrl, ScrollKey key) {
  if (!shift && !ctrl) return KeyOutcome::Redraw;
  // Ctrl wins when both modifiers are held.
  uint16_t& scrollRow = state.scrollRows[ctrl ? 1 : 0];
  switch (key) {
    case ScrollKey::Up:
      // Testing for 0 is enough because rows move in steps of 16 from there; a start that is no
      // multiple of 16 would wrap around.
      if (scrollRow == 0) return KeyOutcome::Consumed;
      scrollRow = static_cast<uint16_t>(scrollRow - kLineRows);
      return KeyOutcome::Redraw;
    case ScrollKey::Down:
      if (scrollRow + kShownRows >= kCanvasRows) return KeyOutcome::Consumed;
      scrollRow = static_cast<uint16_t>(scrollRow + kLineRows);
      return KeyOutcome::Redraw;
    case ScrollKey::Other:
      break;
  }
  return KeyOutcome::Consumed;
}

SatellitePlaces ArrangeSatellites(const WindowRect& main, const WindowRect& txtForm,
                                  const WindowRect& cmForm, bool withSender) {
  SatellitePlaces places;
  // The windows keep a gap of 2: a main window at left 100 and 500 wide puts TxtForm at 602.
  places.TxtForm = {main.left + main.width + 2, main.top};
  places.cmForm = {places.TxtForm.left, places.TxtForm.top + txtForm.height + 2};
  if (withSender) {
    places.KanaForm = {main.left, main.top + main.height + 2};
  } else {
    places.KanaForm = {places.cmForm.left, places.cmForm.top + cmForm.height + 2};
  }
  return places;
}

ClientSize DefaultClientSize(const EditorState& state) {
  return {state.defaultClientWidth, state.defaultClientHeight};
}

ClientSize ZoomedClientSize(const EditorState& state) {
  return {state.defaultClientWidth * 2, state.defaultClientHeight + kZoomExtraRows};
}

ListLayout ListDataLayout(int clientWidth, int clientHeight) {
  // Integer division keeps both lists equally wide: 401 gives 200 each.
  const int half = clientWidth / 2;
  ListLayout layout;
  layout.bList = {0, 0, half, clientHeight};
  layout.pList = {half, 0, half, clientHeight};
  return layout;
}

}  // namespace varnel::editor
