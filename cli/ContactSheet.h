#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PngWriter.h"
#include "varnel/render/PreviewBuffers.h"

namespace varnel::cli {

// One PNG of many previews in rows of `columns`, each under a strip with its
// string number. Pictures arrive in order and are written out a row of the sheet
// at a time, so only one such row is held.
class ContactSheet {
 public:
  static constexpr int kLabelRows = 16;

  ContactSheet(uint32_t count, int columns, int scale, int pictureWidth, int pictureHeight);

  bool Add(uint32_t number, const render::PictureRows& picture);
  // Pads the last row of the sheet and ends the file.
  bool Finish();

  const std::vector<uint8_t>& bytes() const { return png_.bytes(); }
  const std::string& error() const { return png_.error(); }

 private:
  bool WriteBand();

  uint32_t count_;
  int columns_;
  int scale_;
  int cellWidth_;
  int cellHeight_;
  uint32_t added_ = 0;
  std::vector<render::Pixel> band_;  // one row of cells, RGB565
  std::vector<uint8_t> line_;        // one widened sheet row
  PngWriter png_;
  bool ok_;
};

}  // namespace varnel::cli
