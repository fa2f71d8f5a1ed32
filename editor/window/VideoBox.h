#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <vector>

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
  // How many picture rows the presentations compared with the rows painted.
  int64_t rowsCompared() const { return rowsCompared_; }

  void ShowPreview(const render::PictureRows& picture) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Notes the picture's rows as shown after `part` of the box was painted.
  void NotePainted(const QRect& part);

  const EditorState& state_;
  render::PreviewBuffers& preview_;
  const ImagePicture* picture_ = nullptr;  // owned by the preview buffers
  // The picture's rows as last painted (null: nothing known), so that a
  // presentation repaints only the rows that changed since.
  QImage painted_;
  // 1 for a row painted in part while it differed from painted_, so that the
  // screen shows neither: the next presentation paints it again.
  std::vector<uint8_t> mixed_;
  // While valid, a row of painted_ (not mixed) holds the picture's row, or the
  // box is to paint it (an update asked for), unless the watched picture
  // `serial` handed it out for writing after its count was `written`: a
  // presentation compares only the rows that were.
  struct {
    bool valid = false;
    uint64_t serial = 0;
    uint64_t written = 0;
  } record_;
  int presentations_ = 0;
  int64_t rowsCompared_ = 0;
};

}  // namespace varnel::editor::window
