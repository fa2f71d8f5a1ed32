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

void VideoBox::ShowPreview(const PictureRows& presented) {
  ++presentations_;
  if (!picture_ || !state_.rom.loaded() || painted_.size() != picture_->image().size() ||
      height() <= 0) {
    record_.valid = false;
    update();
    return;
  }
  // A keystroke redraws both boxes, and the upper one mostly comes out as it
  // was: only the widget's rows that show a changed row are painted again
  // (with a picture row to spare either side, whatever the scale). The rows
  // compared are those the record cannot vouch for: every row without one.
  const QImage& image = picture_->image();
  const size_t bytes = static_cast<size_t>(image.bytesPerLine());
  const WatchedPicture* watched = presented.watched();
  if (watched != nullptr && &watched->watchedRows() != picture_) watched = nullptr;
  const bool known = record_.valid && watched != nullptr && watched->serial() == record_.serial;
  int first = -1;
  int last = -1;
  for (int y = 0; y < image.height(); ++y) {
    if (mixed_[static_cast<size_t>(y)] == 0) {
      if (known && watched->Unwritten(y, 1, record_.written)) continue;
      ++rowsCompared_;
      if (std::memcmp(image.constScanLine(y), painted_.constScanLine(y), bytes) == 0) continue;
    }
    if (first < 0) first = y;
    last = y;
  }
  record_.valid = watched != nullptr;
  if (watched != nullptr) {
    record_.serial = watched->serial();
    record_.written = watched->written();
  }
  if (first < 0) return;
  const double scale = static_cast<double>(height()) / image.height();
  const int top = std::max(0, static_cast<int>(std::floor((first - 1) * scale)));
  const int bottom = std::min(height(), static_cast<int>(std::ceil((last + 2) * scale)));
  update(QRect(0, top, width(), bottom - top));
}

void VideoBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (!picture_ || !state_.rom.loaded()) {
    painter.fillRect(rect(), Qt::black);
    painted_ = QImage();
    record_.valid = false;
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
  // What was painted is the event's region, which need not fill its rect.
  const bool whole = (QRegion(rect()) - event->region()).isEmpty();
  if (painted_.size() != image.size()) {
    if (!whole) return;
    painted_ = image.copy();
    mixed_.assign(static_cast<size_t>(image.height()), 0);
    record_.valid = false;  // the next presentation compares every row once
    return;
  }
  if (whole) {
    NotePainted(rect());
    return;
  }
  for (const QRect& part : event->region()) NotePainted(part & rect());
}

void VideoBox::NotePainted(const QRect& part) {
  // The picture's rows whose every widget row was painted are now shown (a
  // picture row to spare either side inside the box, for the rounding of the
  // stretch). A row painted in part shows its old pixels and its new ones
  // wherever they differ: it is painted again at the next presentation.
  if (part.isEmpty()) return;
  const QImage& image = picture_->image();
  const double scale = static_cast<double>(height()) / image.height();
  const bool fullWidth = part.left() == 0 && part.width() == width();
  const int from = !fullWidth        ? image.height()
                   : part.top() == 0 ? 0
                                     : static_cast<int>(std::ceil(part.top() / scale)) + 1;
  const int to = part.bottom() + 1 == height()
                     ? image.height()
                     : static_cast<int>(std::floor((part.bottom() + 1) / scale)) - 1;
  const int touchedFrom = std::max(0, static_cast<int>(std::floor(part.top() / scale)) - 1);
  const int touchedTo =
      std::min(image.height(), static_cast<int>(std::ceil((part.bottom() + 1) / scale)) + 1);
  const size_t bytes = static_cast<size_t>(image.bytesPerLine());
  for (int y = touchedFrom; y < touchedTo; ++y) {
    if (y >= from && y < to) {
      std::memcpy(painted_.scanLine(y), image.constScanLine(y), bytes);
      mixed_[static_cast<size_t>(y)] = 0;
    } else if (std::memcmp(painted_.constScanLine(y), image.constScanLine(y), bytes) != 0) {
      mixed_[static_cast<size_t>(y)] = 1;
    }
  }
}

}  // namespace varnel::editor::window
