#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "varnel/editor/EditorState.h"
#include "varnel/render/PreviewBuffers.h"

namespace varnel::editor {
struct PreviewRedraw;
}

namespace varnel::render {

// The two boxes of the preview; the value indexes PreviewBuffers::canvases.
enum class RenderTarget : uint8_t {
  GameTextBox = 0,        // upper box: the game string in the game's font
  TranslatedTextBox = 1,  // lower box: translatedText in the built-in font
};

// The standard VGA start-up palette, each 6-bit component v as red v >> 1,
// green v, blue v >> 1.
extern const std::array<Pixel, 256> PreviewPalette;

inline constexpr Pixel kTextBackground = 0x0000;  // entry 0
inline constexpr Pixel kTextHighlight = 0xAAA0;   // entry 6: game-font value 2
inline constexpr Pixel kTextInk = 0xFFFF;         // entry 15
inline constexpr Pixel kTextShadow = 0x10A2;      // entry 17

// Lays out the target's text into its canvas, draws its frame, composes both
// into the picture (the other box's rows stay as they are, the box shows the
// canvas from state.scrollRows) and presents it. Draws nothing without a ROM or
// a data file. With fontFormat.lineWidth 0 it stores the format's defaults and
// draws nothing, so the next call draws with them. A GameTextBox render stores
// the string's pointer in currentStringPointer.
void RenderTextbox(editor::EditorState& state, PreviewBuffers& buffers, RenderTarget target,
                   uint8_t glyphRows, uint8_t glyphColumns);

// Both boxes with the cell size of fontFormat.
void RedrawPreview(editor::EditorState& state, PreviewBuffers& buffers);

// Whether a selection may leave the game box as it is.
enum class GameBoxReuse : uint8_t {
  Redraw,
  // Only when its render would read exactly what the last complete render of
  // it read (PreviewBuffers::GameBoxInputs) and the picture still holds the
  // rows that render left: the picture and every buffer then end as a render
  // would leave them.
  KeepWhenUnchanged,
};

// What a string selection asks for: the game box with fontFormat's cell, then
// the translated box with the built-in font's 16 x 8 cell.
void DrawSelection(editor::EditorState& state, PreviewBuffers& buffers,
                   const editor::PreviewRedraw& redraw, GameBoxReuse reuse = GameBoxReuse::Redraw);

// Hands the picture to the presenter, when a ROM is loaded and a presenter is set.
void PresentPreview(const editor::EditorState& state, PreviewBuffers& buffers);

// One glyph of the game's font as the game box draws it, into an 8 x 16 picture
// (row by row): value 3 in the ink colour, 2 in the highlight colour, the rest
// background. No glyph, or a glyph beyond the font's records, gives an empty picture.
inline constexpr int kGlyphPictureWidth = 8;
inline constexpr int kGlyphPictureHeight = 16;
void DrawGlyphPicture(const std::vector<uint8_t>& font, std::optional<uint16_t> glyph,
                      std::span<Pixel, kGlyphPictureWidth * kGlyphPictureHeight> pixels);

}  // namespace varnel::render
