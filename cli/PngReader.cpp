/*
 * Decodes an indexed PNG from memory into one byte per pixel with libpng. ReadIndexedPng checks
 * the signature and sets libpng up, ReadRows takes the header and palette, and ReadPixels fills
 * the buffer that ReadIndexedPng has sized in between. libpng reports an error by a jump, so both
 * helpers set their own setjmp and turn the jump into false with a reason. ReadState carries the
 * input position, the message and the palette between the callbacks and these functions.
 */
#include "PngReader.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace varnel::cli {

namespace {

// Far beyond any sheet of the font (512 glyphs at scale 16 are about 2 MB).
constexpr uint64_t kMaxPixels = 64u << 20;

// One object serves as libpng's error pointer and its read pointer. `at` stays at or below the
// file size, which OnRead relies on.
struct ReadState {
  std::span<const uint8_t> file;
  size_t at = 0;
  char message[160] = {};
  png_color palette[PNG_MAX_PALETTE_LENGTH] = {};
  int paletteSize = 0;
};

// libpng does not expect an error handler to return. The jump lands at the setjmp of the helper
// now running; the message is cut to 159 characters to fit the array.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep data, size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  // Written as a subtraction because `at` + `length` could wrap round, while the size less `at`
  // cannot.
  if (state->file.size() - state->at < length) png_error(png, "the file ends early");
  std::memcpy(data, state->file.data() + state->at, length);
  state->at += length;
}

// Frees the libpng structs on every way out of ReadIndexedPng, also when one of them could not be
// made.
struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStructs() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Behind setjmp: no local here has a destructor. `rows` is sized by the caller
// once the header is known.
bool ReadRows(ReadStructs& s, ReadState& state, comp::IndexedPicture& picture, int& colourType,
              std::string& error) {
  if (setjmp(png_jmpbuf(s.png))) {
    error = std::string("not a readable PNG: ") + state.message;
    return false;
  }
  png_set_read_fn(s.png, &state, OnRead);
  png_read_info(s.png, s.info);
  colourType = png_get_color_type(s.png, s.info);
  // True here means that no libpng error occurred. The caller looks at the colour type and the
  // size again and gives the reason for refusing.
  if (colourType != PNG_COLOR_TYPE_PALETTE) return true;
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(s.png, s.info, &palette, &entries) != 0 && entries > 0 &&
      entries <= PNG_MAX_PALETTE_LENGTH) {
    // The pointer leads into libpng's own storage. With a copy the caller can read the colours
    // without calling libpng outside a setjmp.
    std::memcpy(state.palette, palette, sizeof(png_color) * static_cast<size_t>(entries));
    state.paletteSize = entries;
  }
  picture.width = png_get_image_width(s.png, s.info);
  picture.height = png_get_image_height(s.png, s.info);
  // Multiplied in 64 bits: 65536 x 65536 would be 0 in 32 bits and pass the limit.
  if (uint64_t{picture.width} * picture.height > kMaxPixels) return true;
  png_set_packing(s.png);  // 1, 2 and 4 bits per pixel to one byte
  png_set_interlace_handling(s.png);
  // Makes the settings above take effect. From here a row is `width` bytes long, as the caller's
  // buffer expects: ten pixels of 2 bits are 3 bytes in the file and 10 here.
  png_read_update_info(s.png, s.info);
  return true;
}

bool ReadPixels(ReadStructs& s, ReadState& state, std::vector<png_bytep>& rows,
                std::string& error) {
  if (setjmp(png_jmpbuf(s.png))) {
    error = std::string("not a readable PNG: ") + state.message;
    return false;
  }
  png_read_image(s.png, rows.data());
  return true;
}

}  // namespace

bool ReadIndexedPng(std::span<const uint8_t> file, comp::IndexedPicture& picture,
                    std::string& error, std::vector<uint8_t>* paletteRgb) {
  // The size is tested first because png_sig_cmp reads eight bytes.
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  ReadStructs s;
  ReadState state;
  state.file = file;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  if (s.png != nullptr) s.info = png_create_info_struct(s.png);
  if (s.png == nullptr || s.info == nullptr) {
    error = "libpng could not be set up";
    return false;
  }
  int colourType = 0;
  if (!ReadRows(s, state, picture, colourType, error)) return false;
  if (colourType != PNG_COLOR_TYPE_PALETTE) {
    error =
        "not an indexed picture: the palette index decides a glyph pixel, so keep the picture "
        "indexed with its four colours (in the paint program: indexed mode, no conversion to RGB)";
    return false;
  }
  if (uint64_t{picture.width} * picture.height > kMaxPixels) {
    error = "the picture is too large for a glyph sheet";
    return false;
  }
  try {
    if (paletteRgb != nullptr) {
      paletteRgb->clear();
      for (int i = 0; i < state.paletteSize; ++i) {
        paletteRgb->insert(paletteRgb->end(),
                           {state.palette[i].red, state.palette[i].green, state.palette[i].blue});
      }
    }
    picture.pixels.assign(size_t{picture.width} * picture.height, 0);
    std::vector<png_bytep> rows(picture.height);
    for (uint32_t y = 0; y < picture.height; ++y) {
      // The pointers lead into `picture.pixels`, which must not be resized until ReadPixels is
      // done.
      rows[y] = picture.pixels.data() + size_t{y} * picture.width;
    }
    // The vector `rows` has a destructor, which a jump must not skip, so the setjmp sits inside
    // ReadPixels and not here.
    return ReadPixels(s, state, rows, error);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return false;
  }
}

}  // namespace varnel::cli
