#pragma once

#include <QImage>
#include <QWidget>

#include "varnel/editor/EditorState.h"
#include "varnel/render/PreviewBuffers.h"

namespace varnel::editor::window {

// The preview picture as a 16-bit QImage that the renderer draws into row by
// row: no copy between the renderer and the screen.
class ImagePicture final : public render::PictureRows {
 public:
  ImagePicture(int width, int height);
  bool isNull() const { return image_.isNull(); }
  const QImage& image() const { return image_; }
  int width() const override { return image_.width(); }
  int height() const override { return image_.height(); }
  render::Pixel* row(int y) override;
  const render::Pixel* row(int y) const override;

 private:
  QImage image_;
};

// The paint box `Video`: shows the picture stretched to its size with
// nearest-neighbour scaling, so pixel art stays crisp (640 x 512 is exactly 2x).
class VideoBox final : public QWidget, public render::PreviewPresenter {
  Q_OBJECT

 public:
  VideoBox(const EditorState& state, render::PreviewBuffers& preview, QWidget* parent);
  ~VideoBox() override;

  // Makes the picture and hands it to the renderer. False when the bitmap
  // cannot be made.
  bool CreatePicture(const QSize& size);

  // The picture as last presented, and how often it was.
  const QImage* presentedImage() const;
  int presentations() const { return presentations_; }

  void ShowPreview(const render::PictureRows& picture) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const EditorState& state_;
  render::PreviewBuffers& preview_;
  const ImagePicture* picture_ = nullptr;  // owned by the preview buffers
  // The picture's rows as last painted (null: nothing known), so that a
  // presentation repaints only the rows that changed since.
  QImage painted_;
  int presentations_ = 0;
};

}  // namespace varnel::editor::window
