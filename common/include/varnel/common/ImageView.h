#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace varnel::common {

// Read access to a ROM image in which every read is checked against its end.
// Offsets come from the user's files and from the image itself, so none of them
// can be trusted to lie inside it.
class ImageView {
 public:
  ImageView() = default;
  explicit ImageView(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::span<const uint8_t> bytes() const { return bytes_; }

  // True when [offset, offset + count) lies inside the image.
  bool contains(uint64_t offset, uint64_t count = 1) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }

  std::optional<uint8_t> read8(uint64_t offset) const {
    if (!contains(offset, 1)) return std::nullopt;
    return bytes_[offset];
  }

  // Little-endian, as everything the game stores.
  std::optional<uint16_t> read16(uint64_t offset) const {
    if (!contains(offset, 2)) return std::nullopt;
    return static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }

  std::optional<uint32_t> read32(uint64_t offset) const {
    if (!contains(offset, 4)) return std::nullopt;
    return static_cast<uint32_t>(bytes_[offset]) |
           (static_cast<uint32_t>(bytes_[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes_[offset + 2]) << 16) |
           (static_cast<uint32_t>(bytes_[offset + 3]) << 24);
  }

  // The part of [offset, offset + count) that lies inside the image.
  std::span<const uint8_t> slice(uint64_t offset, uint64_t count) const {
    if (offset >= bytes_.size()) return {};
    const uint64_t avail = bytes_.size() - offset;
    return bytes_.subspan(offset, count < avail ? count : avail);
  }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace varnel::common
