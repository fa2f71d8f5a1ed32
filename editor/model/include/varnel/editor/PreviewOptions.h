#pragma once

#include <cstdint>

namespace varnel::editor {

// The hue of both preview boxes' frames.
enum class BoxHue : uint8_t { Blue, Green, Red };

// How the preview is drawn, as the main window's View and Textbox Color items
// show it. The data file sets these, the renderer reads them and the window
// mirrors them into its check marks; one value per radio group, so the menu
// can show every state the record can hold. Initial values are those of the
// window's design.
struct PreviewOptions {
  BoxHue hue = BoxHue::Blue;
  bool solid = false;          // solid frame fill; false: the vertical gradient
  bool variableWidth = false;  // each glyph advances by its ink, else by 8
  bool hideCodes = false;      // no display depends on it; the data file and its item set it
  // The mark of "Display Translated Text": set by its toggle and by the data
  // file's ".TransText SHOW"; every string selection leaves it clear.
  bool translatedTextMark = false;

  bool operator==(const PreviewOptions&) const = default;
};

}  // namespace varnel::editor
