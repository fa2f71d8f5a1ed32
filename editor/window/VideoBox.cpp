#include "editor/window/VideoBox.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace varnel::render;

namespace varnel::editor::window {

namespace {

constexpr int kPaintBand = 64;  // widget rows drawn at a time

}  // namespace

ImagePicture::ImagePicture(int width, int height) : image_(width, height, QImage::Format_RGB16) {
  if (!image_.isNull()) image_.fill(0);
}

Pixel* ImagePicture::row(int y) {
  return reinterpret_cast<Pixel*>(image_.scanLine(y));
}

const Pixel* ImagePicture::row(int y) const {
  return reinterpret_cast<const Pixel*>(image_.constScanLine(y));
}

VideoBox::VideoBox(const EditorState& state, PreviewBuffers& preview, QWidget* parent)
    : QWidget(parent), state_(state), preview_(preview) {
  setObjectName(QStringLiteral("Video"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

VideoBox::~VideoBox() {
  if (preview_.presenter == this) preview_.presenter = nullptr;
}

bool VideoBox::CreatePicture(const QSize& size) {
  auto picture = std::make_unique<ImagePicture>(size.width(), size.height());
  if (picture->isNull()) return false;
  picture_ = picture.get();
  preview_.UsePicture(std::move(picture));
  preview_.presenter = this;
  return true;
}

const QImage* VideoBox::presentedImage() const {
  return picture_ ? &picture_->image() : nullptr;
}

void VideoBox::ShowPreview(const PictureRows&) {
  ++presentations_;
  if (!picture_ || !state_.rom.loaded() || painted_.size() != picture_->image().size() ||
      height() <= 0) {
    update();
    return;
  }
  // A keystroke redraws both boxes, and the upper one mostly comes out as it
  // was: only the widget's rows that show a changed row are painted again
  // (with a row to spare either side, whatever the scale).
  const QImage& image = picture_->image();
  const size_t bytes = static_cast<size_t>(image.bytesPerLine());
  int first = -1;
  int last = -1;
  for (int y = 0; y < image.height(); ++y) {
    if (std::memcmp(image.constScanLine(y), painted_.constScanLine(y), bytes) != 0) {
      if (first < 0) first = y;
      last = y;
    }
  }
  if (first < 0) return;
  const double scale = static_cast<double>(height()) / image.height();
  const int top = std::max(0, static_cast<int>(std::floor(first * scale)) - 1);
  const int bottom = std::min(height(), static_cast<int>(std::ceil((last + 1) * scale)) + 1);
  update(QRect(0, top, width(), bottom - top));
}

void VideoBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (!picture_ || !state_.rom.loaded()) {
    painter.fillRect(rect(), Qt::black);
    painted_ = QImage();
    return;
  }
  const QImage& image = picture_->image();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // In bands of rows: Qt hands a stretched picture of a hundred rows or more
  // to worker threads, whose start and wait cost more than the drawing. A
  // band draws each of its pixels as the whole picture would.
  const QRect area = event->rect() & rect();
  for (int y = area.top(); y <= area.bottom(); y += kPaintBand) {
    painter.setClipRect(
        QRect(area.left(), y, area.width(), std::min(kPaintBand, area.bottom() + 1 - y)));
    painter.drawImage(rect(), image);
  }
  // The picture's rows whose every widget row was painted are now shown.
  if (painted_.size() != image.size()) {
    if (area != rect()) return;
    painted_ = image.copy();
    return;
  }
  const double scale = static_cast<double>(height()) / image.height();
  const int from = static_cast<int>(std::ceil(area.top() / scale)) + 1;
  const int to =
      std::min(image.height(), static_cast<int>(std::floor((area.bottom() + 1) / scale)) - 1);
  const size_t bytes = static_cast<size_t>(image.bytesPerLine());
  for (int y = area == rect() ? 0 : from; y < (area == rect() ? image.height() : to); ++y) {
    std::memcpy(painted_.scanLine(y), image.constScanLine(y), bytes);
  }
}

}  // namespace varnel::editor::window
