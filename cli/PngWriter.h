#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "varnel/render/PreviewBuffers.h"

namespace varnel::cli {

struct PngState;

// An 8-bit PNG built in memory one row at a time, so that a picture as large as
// a contact sheet of thousands of previews never has to be held whole.
class PngWriter {
 public:
  PngWriter();
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // Rows of width x 3 bytes, red first.
  bool Begin(uint32_t width, uint32_t height);
  // Rows of width palette indices; the palette holds 1-256 colours, 3 bytes each.
  bool BeginIndexed(uint32_t width, uint32_t height, std::span<const uint8_t> paletteRgb);
  // Each call returns false once anything has failed; error() says what.
  bool WriteRow(std::span<const uint8_t> row);
  bool Finish();

  // The whole file, after Finish.
  const std::vector<uint8_t>& bytes() const;
  const std::string& error() const;

 private:
  bool Start(uint32_t width, uint32_t height, std::span<const uint8_t> paletteRgb);

  std::unique_ptr<PngState> state_;
};

// A row of RGB565 pixels as 8-bit RGB, each channel widened by repeating its top
// bits (so white stays 255 and the step back to RGB565 is exact), every pixel
// `scale` times; `out` holds width x scale x 3 bytes.
void WidenRgb565Row(const render::Pixel* row, int width, int scale, uint8_t* out);

// The preview picture as a PNG file, every pixel scale x scale: indexed when it
// has at most 256 colours (a preview nearly always has), RGB otherwise. False
// with the reason in `error` when the encoder fails.
bool EncodePicturePng(const render::PictureRows& picture, int scale, std::vector<uint8_t>& out,
                      std::string& error);

}  // namespace varnel::cli
