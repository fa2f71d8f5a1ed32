#pragma once

#include <QFont>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace varnel::editor::window {

// The kana windows' font: "MS Gothic", IPA Gothic standing in for it, then
// the first installed font that has Japanese, so that every machine shows the
// same one rather than whatever the font fallback picks.
QFont KanaFont(int pixelHeight);

// Whether any installed font draws Japanese (looked up once).
bool JapaneseFontInstalled();

struct KanaListing {
  QString text;
  // Characters no font could draw were shown as their Shift-JIS codes.
  bool codesShown = false;
};

// Which characters the screen can draw; empty: all of them.
using DrawableCharacter = std::function<bool(char16_t)>;

// Where no installed font draws Japanese: the characters that `font` and its
// fallbacks have. Empty where a Japanese font is installed.
DrawableCharacter DrawableIn(const QFont& font);

// The text of a memo to which `items` were added one after the other as lines:
// each item ends with a line break, and an item holding CR LF shows as several
// lines. The bytes are Shift-JIS (the table's texts) and ASCII (the control
// code names); each line is decoded on its own, so a cut character never takes
// the line break with it. A character that cannot be drawn is shown as its
// code in braces ("{8342}"), never as an empty box.
KanaListing KanaListingText(const std::vector<std::string>& items,
                            const DrawableCharacter& drawable);

}  // namespace varnel::editor::window
