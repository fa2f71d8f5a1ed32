#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "varnel/compressor/GlyphSheet.h"

namespace varnel::cli {

// Reads an indexed (palette) PNG of any bit depth into one palette index per
// pixel. False, with the reason in `error`, for a file that is no PNG, a PNG
// without a palette (the index decides a glyph pixel, so a picture whose
// colours were turned into plain RGB cannot be read back), or a picture too
// large to hold.
// `paletteRgb`, when given, receives the palette as red, green, blue triples.
bool ReadIndexedPng(std::span<const uint8_t> file, comp::IndexedPicture& picture,
                    std::string& error, std::vector<uint8_t>* paletteRgb = nullptr);

}  // namespace varnel::cli
