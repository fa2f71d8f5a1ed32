/*
 * Encodes PNG files into memory with libpng and turns RGB565 preview pictures into such files. A
 * PngWriter is used in a fixed order: one Begin or BeginIndexed, exactly as many WriteRow calls as
 * the height, then Finish. The calls share a PngState, whose `bytes` grow through the OnWrite
 * callback and whose `failed` flag stops the later steps. EncodePicturePng drives the writer, with
 * palette rows when IndexColours finds at most 256 colours and with RGB rows otherwise.
 */
#include "PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>

using namespace varnel::render;

namespace varnel::cli {

// libpng reports an error by longjmp out of the failing call, so every call into
// it sits behind a setjmp in a function whose own locals need no destructor.
struct PngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> bytes;
  std::string error;
  char message[160] = {};
  // Set by Start and checked by WriteRow: the exact length of a row, and how many are still to
  // come.
  size_t rowBytes = 0;
  uint32_t rowsLeft = 0;
  bool begun = false;
  bool finished = false;
  bool failed = false;
  // Carries a failed allocation out of the handler in OnWrite, so that the jump can be made after
  // it.
  bool outOfMemory = false;
};

namespace {

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// A C++ exception must not travel through libpng's C code. A failed allocation becomes a libpng
// error instead, which OnError turns into the jump.
void OnWrite(png_structp png, png_bytep data, size_t length) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  try {
    state->bytes.insert(state->bytes.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    state->outOfMemory = true;
  }
  // Outside the handler: the jump must not leave a caught exception behind.
  if (state->outOfMemory) png_error(png, "out of memory");
}

// Nothing to flush in memory, but the function has to exist: given null, libpng falls back to its
// own flush, which takes the pointer for a FILE.
void OnFlush(png_structp) {}

// Returns false so that callers can record the failure and leave in one statement.
bool Failed(PngState& state, const char* message) {
  state.failed = true;
  state.error = std::string("could not encode the PNG: ") + message;
  return false;
}

}  // namespace

PngWriter::PngWriter() : state_(std::make_unique<PngState>()) {
  PngState& s = *state_;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
  if (s.png != nullptr) s.info = png_create_info_struct(s.png);
  // A constructor has no result, so the failure is kept in the state. Start then returns before it
  // touches a null `png`.
  if (s.png == nullptr || s.info == nullptr) Failed(s, "libpng could not be set up");
}

PngWriter::~PngWriter() {
  png_destroy_write_struct(&state_->png, &state_->info);
}

const std::vector<uint8_t>& PngWriter::bytes() const {
  return state_->bytes;
}

const std::string& PngWriter::error() const {
  return state_->error;
}

bool PngWriter::Begin(uint32_t width, uint32_t height) {
  // An empty palette tells Start to write RGB, which is why BeginIndexed has to refuse one.
  return Start(width, height, {});
}

bool PngWriter::BeginIndexed(uint32_t width, uint32_t height, std::span<const uint8_t> paletteRgb) {
  // Twelve bytes are four colours; thirteen are refused. The upper limit also keeps Start within
  // its array of 256 entries.
  if (paletteRgb.empty() || paletteRgb.size() > 256 * 3 || paletteRgb.size() % 3 != 0) {
    return Failed(*state_, "a palette of 1 to 256 colours is needed");
  }
  return Start(width, height, paletteRgb);
}

bool PngWriter::Start(uint32_t width, uint32_t height, std::span<const uint8_t> paletteRgb) {
  PngState& s = *state_;
  if (s.failed || s.begun) return false;
  s.begun = true;
  const bool indexed = !paletteRgb.empty();
  // A row 320 pixels wide is 320 bytes with a palette and 960 as RGB.
  s.rowBytes = size_t{width} * (indexed ? 1 : 3);
  s.rowsLeft = height;
  png_color palette[256];
  for (size_t i = 0; i < paletteRgb.size() / 3; ++i) {
    palette[i] = {paletteRgb[3 * i], paletteRgb[3 * i + 1], paletteRgb[3 * i + 2]};
  }
  const int colours = static_cast<int>(paletteRgb.size() / 3);
  // After a jump only `s` is used, and it has not changed since the setjmp, so its value is still
  // good.
  if (setjmp(png_jmpbuf(s.png))) return Failed(s, s.message);
  png_set_write_fn(s.png, &s, OnWrite, OnFlush);
  // A contact sheet of a whole block may be taller than libpng's default limit
  // of a million rows.
  png_set_user_limits(s.png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_set_IHDR(s.png, s.info, width, height, 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) png_set_PLTE(s.png, s.info, palette, colours);
  // Previews are flat colour areas with sharp edges: unfiltered rows compress as
  // well as the adaptive filters' choice (a little better, measured) in half
  // the time.
  png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(s.png, s.info);
  return true;
}

bool PngWriter::WriteRow(std::span<const uint8_t> row) {
  PngState& s = *state_;
  if (s.failed || !s.begun || s.finished) return false;
  if (s.rowsLeft == 0) return Failed(s, "one row too many");
  // libpng takes a bare pointer and reads a full row from it, so a short one would be read past
  // its end.
  if (row.size() != s.rowBytes) return Failed(s, "a row of the wrong length");
  if (setjmp(png_jmpbuf(s.png))) return Failed(s, s.message);
  png_write_row(s.png, row.data());
  // Reached only when the row was written, as an error jumps back to the setjmp above.
  --s.rowsLeft;
  return true;
}

bool PngWriter::Finish() {
  PngState& s = *state_;
  if (s.failed || !s.begun || s.finished) return false;
  if (s.rowsLeft != 0) return Failed(s, "rows are missing");
  if (setjmp(png_jmpbuf(s.png))) return Failed(s, s.message);
  png_write_end(s.png, s.info);
  s.finished = true;
  return true;
}

void WidenRgb565Row(const Pixel* row, int width, int scale, uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    const Pixel p = row[x];
    // For example 0x8410 splits into 16, 32 and 16. Red and blue become 128 + 4 = 132, and green
    // becomes 128 + 2 = 130.
    const unsigned r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
    const uint8_t rgb[3] = {static_cast<uint8_t>((r << 3) | (r >> 2)),
                            static_cast<uint8_t>((g << 2) | (g >> 4)),
                            static_cast<uint8_t>((b << 3) | (b >> 2))};
    for (int k = 0; k < scale; ++k) {
      *out++ = rgb[0];
      *out++ = rgb[1];
      *out++ = rgb[2];
    }
  }
}

namespace {

// The picture's colours in order of first use, and every pixel as its index;
// false when it has more than 256.
bool IndexColours(const PictureRows& picture, int scale, std::vector<uint8_t>& palette,
                  std::vector<uint8_t>& indices) {
  // One entry for each RGB565 value, -1 while the colour has not been seen. An index goes up to
  // 255, so the type needs more than 8 bits to hold -1 as well.
  std::vector<int16_t> slot(65536, -1);
  const int width = picture.width() * scale;
  // The rows are widened by `scale` but not repeated. A 320 x 256 picture at scale 2 takes 640 x
  // 256 bytes, and the caller writes each row twice.
  indices.resize(static_cast<size_t>(width) * picture.height());
  uint8_t* out = indices.data();
  for (int y = 0; y < picture.height(); ++y) {
    const Pixel* row = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      const Pixel p = row[x];
      if (slot[p] < 0) {
        // The 257th colour ends the search. Palette and indices are then incomplete, and the
        // caller uses neither.
        if (palette.size() == 256 * 3) return false;
        slot[p] = static_cast<int16_t>(palette.size() / 3);
        // Grown first, because resizing can move the data that the next line writes into.
        palette.resize(palette.size() + 3);
        WidenRgb565Row(&p, 1, 1, palette.data() + palette.size() - 3);
      }
      for (int k = 0; k < scale; ++k) *out++ = static_cast<uint8_t>(slot[p]);
    }
  }
  return true;
}

}  // namespace

bool EncodePicturePng(const PictureRows& picture, int scale, std::vector<uint8_t>& out,
                      std::string& error) {
  PngWriter writer;
  const int width = picture.width() * scale;
  const uint32_t height = static_cast<uint32_t>(picture.height() * scale);
  std::vector<uint8_t> palette;
  std::vector<uint8_t> indices;
  bool ok;
  if (IndexColours(picture, scale, palette, indices)) {
    // A third of the bytes of RGB rows for zlib to go through, and smaller files.
    ok = writer.BeginIndexed(static_cast<uint32_t>(width), height, palette);
    // Testing `ok` in both loops stops at the first failure and keeps the writer's message. A
    // picture without pixels gives an empty palette, which BeginIndexed refuses.
    for (int y = 0; ok && y < picture.height(); ++y) {
      const std::span<const uint8_t> row(indices.data() + static_cast<size_t>(y) * width,
                                         static_cast<size_t>(width));
      for (int k = 0; ok && k < scale; ++k) ok = writer.WriteRow(row);
    }
  } else {
    std::vector<uint8_t> line(static_cast<size_t>(width) * 3);
    ok = writer.Begin(static_cast<uint32_t>(width), height);
    for (int y = 0; ok && y < picture.height(); ++y) {
      WidenRgb565Row(picture.row(y), picture.width(), scale, line.data());
      for (int k = 0; ok && k < scale; ++k) ok = writer.WriteRow(line);
    }
  }
  if (ok) ok = writer.Finish();
  if (!ok) {
    error = writer.error();
    return false;
  }
  // Assigned on success only, so after a failure `out` is as the caller left it.
  out = writer.bytes();
  return true;
}

}  // namespace varnel::cli
