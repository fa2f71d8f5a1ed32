/*
 * Owns the preview's picture and frame buffer, and records per picture row when it was last
 * written, so that a caller can tell whether rows still hold an earlier render.
 */
#include "varnel/render/PreviewBuffers.h"

#include <algorithm>
#include <atomic>

namespace varnel::render {

namespace {
std::atomic<uint64_t> watchedPictures{0};

// Rows start on 32-byte boundaries, as a bitmap's scanlines often do.
int PitchFor(int width) {
  // Rounds up to 16 pixels of two bytes: 240 stays 240, 241 becomes 256.
  return (std::max(width, 0) + 15) / 16 * 16;
}
}  // namespace

PictureBuffer::PictureBuffer(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pitch_(PitchFor(width)),
      pixels_(static_cast<size_t>(pitch_) * static_cast<size_t>(height_), 0) {}

WatchedPicture::WatchedPicture(std::unique_ptr<PictureRows> picture)
    : picture_(std::move(picture)),
      serial_(++watchedPictures),
      lastWritten_(static_cast<size_t>(std::max(picture_->height(), 0)), 0) {}

// A range outside the picture counts as written, which makes the caller draw; an empty range
// inside it counts as unwritten.
bool WatchedPicture::Unwritten(int from, int count, uint64_t since) const {
  if (from < 0 || count < 0 || static_cast<size_t>(from) + count > lastWritten_.size()) {
    return false;
  }
  return std::all_of(lastWritten_.begin() + from, lastWritten_.begin() + from + count,
                     [since](uint64_t at) { return at <= since; });
}

PreviewBuffers::PreviewBuffers(int width, int height)
    : videoBitmap(std::make_unique<WatchedPicture>(std::make_unique<PictureBuffer>(width, height))),
      screenBuffer(static_cast<size_t>(videoBitmap->width()) * videoBitmap->height(), 0) {}

void PreviewBuffers::UsePicture(std::unique_ptr<PictureRows> picture) {
  if (!picture) return;
  videoBitmap = std::make_unique<WatchedPicture>(std::move(picture));
  // A new picture and a cleared frame buffer hold neither box's last render.
  gameBoxShown.valid = false;
  translatedBoxShown.valid = false;
  screenBuffer.assign(static_cast<size_t>(videoBitmap->width()) * videoBitmap->height(), 0);
}

}  // namespace varnel::render
