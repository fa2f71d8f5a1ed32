/*
 * Fetches the bytes that one block list line names: a 32-byte record for a font line, the whole
 * file for others. Failures come back as a status, with the file size where it could be found, so
 * that callers can word their own messages.
 */
#include "LineData.h"

#include <fstream>

#include "varnel/compressor/Encoder.h"
#include "varnel/compressor/UtilityState.h"

namespace varnel::comp::detail {

namespace fs = std::filesystem;

namespace {

// Reads `count` bytes at `offset` (count = -1: the whole file from the start).
LineDataStatus ReadData(const fs::path& path, int64_t offset, int64_t count,
                        std::vector<uint8_t>& out, uint64_t& fileSize) {
  std::error_code ec;
  // Some platforms open a directory as a stream without an error.
  if (fs::is_directory(path, ec)) return LineDataStatus::CannotOpen;
  std::ifstream in(path, std::ios::binary);
  if (!in) return LineDataStatus::CannotOpen;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return LineDataStatus::CannotOpen;
  // Set before the limits are checked, because callers work out the excess of a TooLarge file from
  // it.
  fileSize = static_cast<uint64_t>(size);
  if (count < 0) {
    if (fileSize > kMaxBlockData) return LineDataStatus::TooLarge;
    offset = 0;
    count = size;
  } else if (offset < 0 || offset + count > size) {
    return LineDataStatus::PastEnd;
  }
  // Replaces what the caller's buffer held from an earlier line; the failures above leave that in
  // place. An empty file gives Ok with no bytes.
  out.resize(static_cast<size_t>(count));
  in.seekg(offset, std::ios::beg);
  if (count > 0 && !in.read(reinterpret_cast<char*>(out.data()), count)) {
    return LineDataStatus::CannotOpen;
  }
  return LineDataStatus::Ok;
}

}  // namespace

LineData ReadLineData(const BlockListFields& fields, BlockKind kind, const fs::path& listFolder,
                      std::vector<uint8_t>& data) {
  LineData line;
  line.name = DataFileName(fields.dataFile);
  line.font = kind == BlockKind::Font;
  line.glyphOffset = static_cast<uint32_t>(fields.glyphIndex) * kGlyphRecordSize;
  // The status is still CannotOpen here.
  if (fields.dataFile.empty()) return line;
  fs::path path(fields.dataFile);
  if (path.is_relative()) path = listFolder / path;
  line.status = line.font ? ReadData(path, int64_t{fields.glyphIndex} * kGlyphRecordSize,
                                     kGlyphRecordSize, data, line.fileSize)
                          : ReadData(path, 0, -1, data, line.fileSize);
  return line;
}

}  // namespace varnel::comp::detail
