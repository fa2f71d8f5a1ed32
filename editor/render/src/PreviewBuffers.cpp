#include "varnel/render/PreviewBuffers.h"

#include <algorithm>

namespace varnel::render {

namespace {
// Rows start on 32-byte boundaries, as a bitmap's scanlines often do.
int PitchFor(int width) {
  return (std::max(width, 0) + 15) / 16 * 16;
}
}  // namespace

PictureBuffer::PictureBuffer(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pitch_(PitchFor(width)),
      pixels_(static_cast<size_t>(pitch_) * static_cast<size_t>(height_), 0) {}

PreviewBuffers::PreviewBuffers(int width, int height)
    : videoBitmap(std::make_unique<PictureBuffer>(width, height)),
      screenBuffer(static_cast<size_t>(videoBitmap->width()) * videoBitmap->height(), 0) {}

void PreviewBuffers::UsePicture(std::unique_ptr<PictureRows> picture) {
  if (!picture) return;
  videoBitmap = std::move(picture);
  // A new picture and a cleared frame buffer hold neither box's last render.
  gameBoxShown.valid = false;
  translatedBoxShown.valid = false;
  screenBuffer.assign(static_cast<size_t>(videoBitmap->width()) * videoBitmap->height(), 0);
}

}  // namespace varnel::render
