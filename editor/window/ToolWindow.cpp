/*
 * Gives a window its designed outer size although the frame is unknown until it is up. The first
 * show starts a poll for the frame, the client area is then shrunk by it, and the callbacks queued
 * by WhenSized run last.
 */
#include "editor/window/ToolWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace varnel::editor::window {

ToolWindow::ToolWindow(QWidget* parent, const QSize& outerSize, Qt::WindowFlags extraFlags)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | extraFlags),
      outerSize_(outerSize) {
  resize(outerSize);
}

void ToolWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (frameAdjusted_) return;
  frameAdjusted_ = true;
  WhenFramed(this, [this] {
    const QSize frame = frameGeometry().size() - size();
    // An outer size of 400x300 with a frame of 8x30 leaves a client area of 392x270.
    if (frame.width() > 0 || frame.height() > 0) resize(outerSize_ - frame);
    sized_ = true;
    // The list is emptied before it is run, and sized_ is already true, so a callback that calls
    // WhenSized runs at once instead of growing the list under the loop.
    for (const std::function<void()>& then : std::exchange(whenSized_, {})) then();
  });
}

void ToolWindow::WhenSized(std::function<void()> then) {
  if (sized_) {
    then();
    return;
  }
  whenSized_.push_back(std::move(then));
}

namespace {
// A frame shows as a difference between the two sizes; 50 tries 20 ms apart make the one second
// limit.
void PollFrame(QWidget* window, std::function<void()> then, int tries) {
  if (tries <= 0 || window->frameGeometry().size() != window->size()) {
    then();
    return;
  }
  // With the window as context, the timer's call is dropped if the window is destroyed first.
  QTimer::singleShot(20, window, [window, then = std::move(then), tries]() mutable {
    PollFrame(window, std::move(then), tries - 1);
  });
}
}  // namespace

void WhenFramed(QWidget* window, std::function<void()> then) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    then();
    return;
  }
  PollFrame(window, std::move(then), 50);
}

void PlaceWindow(QWidget* window, const QPoint& place) {
  window->move(place);
}

void CentreOnScreen(QWidget* window, const QSize& outerSize) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  window->move(area.left() + (area.width() - outerSize.width()) / 2,
               area.top() + (area.height() - outerSize.height()) / 2);
}

}  // namespace varnel::editor::window
