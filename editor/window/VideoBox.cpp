#include "editor/window/VideoBox.h"

#include <QPaintEvent>
#include <QPainter>

#include <memory>

using namespace varnel::render;

namespace varnel::editor::window {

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
  update();
}

void VideoBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (picture_ && state_.rom.loaded()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), picture_->image());
  } else {
    painter.fillRect(rect(), Qt::black);
  }
}

}  // namespace varnel::editor::window
