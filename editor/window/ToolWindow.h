#pragma once

#include <QSize>

#include <QWidget>
#include <functional>
#include <vector>

namespace varnel::editor::window {

// A satellite window of the editor: a small-titled tool window above the main
// window, with the outer size of its design. The window manager tells the
// frame's size only once the window is up, so the size is set again then
// (without one, as offscreen, there is no frame).
class ToolWindow : public QWidget {
  Q_OBJECT

 public:
  ToolWindow(QWidget* parent, const QSize& outerSize, Qt::WindowFlags extraFlags = {});

  // Runs `then` once the window has its frame and its outer size (at once
  // when it has them already): only then do its outer bounds hold still.
  void WhenSized(std::function<void()> then);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QSize outerSize_;
  bool frameAdjusted_ = false;  // the adjustment is asked for
  bool sized_ = false;          // and done
  std::vector<std::function<void()>> whenSized_;
};

// Runs `then` once the window manager has put its frame around the window
// (it tells the frame's size only after the window is up), or at once where
// windows have no frames (offscreen) or when none comes within a second.
void WhenFramed(QWidget* window, std::function<void()> then);

// Moves a window so that its frame's top-left corner is at `place`.
void PlaceWindow(QWidget* window, const QPoint& place);

// The window's place centred on its screen.
void CentreOnScreen(QWidget* window, const QSize& outerSize);

}  // namespace varnel::editor::window
