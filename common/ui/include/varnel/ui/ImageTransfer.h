#pragma once

namespace varnel::ui {

// Asks Qt to send a windowed program's repaints to an X server through the
// connection instead of shared memory. Call it first thing in main(), before
// any thread is started (it sets an environment variable) and before the
// QApplication is made (which reads it).
//
// After it sends a window's pixels through shared memory, Qt's X11 backing
// store waits for the server to answer before it paints over them again, so
// that the server never reads pixels half painted: one round trip per repaint
// of a window, which wakes two of its threads. Typing repaints a few rows of
// two windows on every key (the line in the text editor, the translation in
// the preview); sent through the connection, those rows cost less than the
// round trips, in this program and in the server.
//
// A user's own QT_XCB_NO_MITSHM (any value: Qt only asks whether it is set) is
// left as it is. Returns whether the variable was set here.
bool ChooseImagesThroughTheConnection();

}  // namespace varnel::ui
