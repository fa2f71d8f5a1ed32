#pragma once

namespace varnel::ui {

// How a windowed program's repaints reach an X server: through the connection
// instead of shared memory, chosen before the QApplication is made.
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
// left as it is. What is set here is taken out of the environment again once
// the QApplication has read it (Release()), so that programs started from
// this one decide for themselves.
class ImagesThroughTheConnection {
 public:
  ImagesThroughTheConnection();
  ~ImagesThroughTheConnection() { Release(); }
  ImagesThroughTheConnection(const ImagesThroughTheConnection&) = delete;
  ImagesThroughTheConnection& operator=(const ImagesThroughTheConnection&) = delete;

  // Call once the QApplication exists.
  void Release();
  // Whether the choice was made here (the environment did not say).
  bool chosenHere() const { return chosenHere_; }

 private:
  bool chosenHere_ = false;
};

}  // namespace varnel::ui
