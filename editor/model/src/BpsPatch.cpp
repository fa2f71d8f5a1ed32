#include "varnel/editor/BpsPatch.h"

#include <divsufsort.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "varnel/common/Printf.h"
#include "varnel/common/RomImage.h"
#include "varnel/editor/PatchMessages.h"

namespace varnel::editor {

namespace {

namespace m = messages::patch;

enum Action : uint64_t { kSourceRead = 0, kTargetRead = 1, kSourceCopy = 2, kTargetCopy = 3 };

constexpr size_t kFooterSize = 12;

// Numbers are written seven bits at a time, low bits first; the top bit ends
// the number, and every byte but the last counts one more, so each number has
// one spelling.
void PutNumber(std::vector<uint8_t>& out, uint64_t value) {
  for (;;) {
    const uint8_t low = value & 0x7F;
    value >>= 7;
    if (value == 0) {
      out.push_back(0x80 | low);
      return;
    }
    out.push_back(low);
    --value;
  }
}

size_t NumberSize(uint64_t value) {
  size_t n = 1;
  while ((value >>= 7) != 0) {
    --value;
    ++n;
  }
  return n;
}

uint64_t SignedNumber(int64_t delta) {
  return delta < 0 ? (static_cast<uint64_t>(-delta) << 1) | 1 : static_cast<uint64_t>(delta) << 1;
}

void PutCrc(std::vector<uint8_t>& out, uint32_t crc) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
}

uint32_t GetCrc(std::span<const uint8_t> at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// Reads the patch's numbers, never past `end`.
class Reader {
 public:
  Reader(std::span<const uint8_t> patch, size_t end) : patch_(patch), end_(end) {}

  bool Number(uint64_t& value) {
    value = 0;
    uint64_t shift = 1;
    for (;;) {
      if (pos_ >= end_) return false;
      const uint8_t byte = patch_[pos_++];
      value += (byte & 0x7F) * shift;
      if (byte & 0x80) return true;
      if (shift > (uint64_t{1} << 49)) return false;  // longer than any size we accept
      shift <<= 7;
      value += shift;
    }
  }
  bool Skip(uint64_t count) {
    if (count > end_ - pos_) return false;
    pos_ += count;
    return true;
  }
  size_t pos() const { return pos_; }
  size_t left() const { return end_ - pos_; }

 private:
  std::span<const uint8_t> patch_;
  size_t end_;
  size_t pos_ = 0;
};

BpsResult Refusal(BpsStatus status, std::string message) {
  BpsResult r;
  r.status = status;
  r.message = std::move(message);
  r.detail = r.message;
  return r;
}

BpsResult Malformed(std::string_view name, const char* why) {
  return Refusal(BpsStatus::Malformed,
                 common::Printf(m::kBpsMalformed, std::string(name).c_str(), why));
}

// Writes the actions of a patch. Consecutive new bytes are gathered into one
// TargetRead; the copies keep the two relative positions the format counts from.
class ActionWriter {
 public:
  ActionWriter(std::span<const uint8_t> target, std::vector<uint8_t>& out)
      : target_(target), out_(out) {}

  size_t SourceCopyCost(size_t from, size_t length) const {
    return NumberSize((length - 1) << 2) + NumberSize(SignedNumber(Delta(from, sourceRel_)));
  }
  size_t TargetCopyCost(size_t from, size_t length) const {
    return NumberSize((length - 1) << 2) + NumberSize(SignedNumber(Delta(from, targetRel_)));
  }
  static size_t SourceReadCost(size_t length) { return NumberSize((length - 1) << 2); }

  void Literal(size_t at) {
    if (literalLength_ == 0) literalStart_ = at;
    ++literalLength_;
  }
  void SourceRead(size_t length) {
    Flush();
    Put(kSourceRead, length);
  }
  void SourceCopy(size_t from, size_t length) {
    Flush();
    Put(kSourceCopy, length);
    PutNumber(out_, SignedNumber(Delta(from, sourceRel_)));
    sourceRel_ = from + length;
  }
  void TargetCopy(size_t from, size_t length) {
    Flush();
    Put(kTargetCopy, length);
    PutNumber(out_, SignedNumber(Delta(from, targetRel_)));
    targetRel_ = from + length;
  }
  void Flush() {
    if (literalLength_ == 0) return;
    Put(kTargetRead, literalLength_);
    out_.insert(out_.end(), target_.begin() + literalStart_,
                target_.begin() + literalStart_ + literalLength_);
    literalLength_ = 0;
  }

 private:
  static int64_t Delta(size_t to, size_t from) {
    return static_cast<int64_t>(to) - static_cast<int64_t>(from);
  }
  void Put(uint64_t action, size_t length) { PutNumber(out_, ((length - 1) << 2) | action); }

  std::span<const uint8_t> target_;
  std::vector<uint8_t>& out_;
  size_t sourceRel_ = 0;
  size_t targetRel_ = 0;
  size_t literalStart_ = 0;
  size_t literalLength_ = 0;
};

// A large array left uninitialised, on huge pages where the system gives them:
// the suffix sort and the pass over it reach all over these arrays, and with
// small pages most of those reads would miss the address cache.
template <typename T>
struct FreeDeleter {
  void operator()(T* p) const { std::free(p); }
};
template <typename T>
std::unique_ptr<T[], FreeDeleter<T>> LargeArray(size_t count) {
  constexpr size_t kHugePage = 2u << 20;
  const size_t bytes =
      (std::max<size_t>(count, 1) * sizeof(T) + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, bytes);
  if (p == nullptr) throw std::bad_alloc();
  madvise(p, bytes, MADV_HUGEPAGE);
  return std::unique_ptr<T[], FreeDeleter<T>>(static_cast<T*>(p));
}

size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t n = 0;
  // Eight bytes at a time; the first differing byte is the lowest differing
  // bit's (x86 and ARM are little-endian).
  while (n + 8 <= limit) {
    uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) return n + static_cast<size_t>(__builtin_ctzll(x ^ y) / 8);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// A match is taken when it saves at least this many bytes over writing the
// bytes new: a match between new bytes costs a second TargetRead header.
constexpr size_t kMinSaving = 2;

// Linear: the source at the same place, else new bytes.
void EncodeLinear(std::span<const uint8_t> source, std::span<const uint8_t> target,
                  ActionWriter& w) {
  size_t p = 0;
  while (p < target.size()) {
    const size_t limit = p < source.size() ? std::min(source.size(), target.size()) - p : 0;
    const size_t same = limit > 0 ? CommonLength(source.data() + p, target.data() + p, limit) : 0;
    if (same > 0 &&
        (same >= ActionWriter::SourceReadCost(same) + kMinSaving || p + same == target.size())) {
      w.SourceRead(same);
      p += same;
    } else {
      w.Literal(p);
      ++p;
    }
  }
}

// Delta: for each place of the target, a long earlier match in the text
// source + target, found in its suffix array. The suffixes that share the most
// with the one at a position lie next to it in suffix order, so the nearest
// suffix on either side that starts earlier (in the source, or in the target
// already made) is the longest match on that side. A source match is cut at
// the source's end.
void EncodeDelta(std::span<const uint8_t> source, std::span<const uint8_t> target,
                 ActionWriter& w) {
  const size_t sn = source.size();
  const size_t n = sn + target.size();
  auto text = LargeArray<uint8_t>(n);
  std::copy(source.begin(), source.end(), text.get());
  std::copy(target.begin(), target.end(), text.get() + sn);
  auto sa = LargeArray<saidx_t>(n);
  if (n > 0 && divsufsort(text.get(), sa.get(), static_cast<saidx_t>(n)) != 0) {
    EncodeLinear(source, target, w);
    return;
  }
  const uint8_t* t = text.get();
  // Suffixes are compared up to this length: every suffix that shares this
  // much is as good a match as any, and the search stays fast in long runs.
  constexpr size_t kCompareLimit = 4096;
  // How far the search walks in suffix order past suffixes that start later.
  constexpr size_t kWalkLimit = 512;
  // The two candidates for target position p: earlier starts nearest in order.
  auto candidates = [&](size_t p, int64_t out[2]) {
    const size_t i = sn + p;
    const size_t length = std::min(kCompareLimit, n - i);
    auto less = [&](saidx_t s) {  // suffix s sorts before the pattern
      const size_t at = static_cast<size_t>(s);
      const size_t m = std::min(length, n - at);
      const int c = std::memcmp(t + at, t + i, m);
      return c < 0 || (c == 0 && m < length);
    };
    size_t lo = 0, hi = n;
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (less(sa[mid])) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    out[0] = out[1] = -1;
    for (size_t r = lo, k = 0; r-- > 0 && k < kWalkLimit; ++k) {
      if (static_cast<size_t>(sa[r]) < i) {
        out[0] = sa[r];
        break;
      }
    }
    for (size_t r = lo, k = 0; r < n && k < kWalkLimit; ++r, ++k) {
      if (static_cast<size_t>(sa[r]) < i) {
        out[1] = sa[r];
        break;
      }
    }
  };

  enum class Kind { None, Read, SourceCopy, TargetCopy };
  struct Choice {
    Kind kind = Kind::None;
    size_t from = 0, length = 0, cost = 0;
    size_t saving() const { return length - cost; }
  };
  // The candidate that saves most over new bytes at target position p.
  auto best = [&](size_t p) {
    Choice choice;
    const size_t i = sn + p;
    const size_t left = target.size() - p;
    auto consider = [&](Kind kind, size_t from, size_t length, size_t cost) {
      if (length <= cost) return;
      if (length - cost < kMinSaving && length != left) return;
      if (choice.kind == Kind::None || length - cost > choice.saving()) {
        choice = {kind, from, length, cost};
      }
    };
    if (p < sn) {
      const size_t same = CommonLength(t + p, t + i, std::min(sn - p, left));
      if (same > 0) consider(Kind::Read, p, same, ActionWriter::SourceReadCost(same));
    }
    int64_t found[2];
    candidates(p, found);
    for (const int64_t c : found) {
      if (c < 0) continue;
      const size_t from = static_cast<size_t>(c);
      if (from < sn) {
        const size_t length = CommonLength(t + from, t + i, std::min(sn - from, left));
        if (length > 0) {
          consider(Kind::SourceCopy, from, length, w.SourceCopyCost(from, length));
        }
      } else {
        const size_t length = CommonLength(t + from, t + i, left);
        if (length > 0) {
          consider(Kind::TargetCopy, from - sn, length, w.TargetCopyCost(from - sn, length));
        }
      }
    }
    return choice;
  };

  size_t p = 0;
  bool inLiteral = false;
  while (p < target.size()) {
    Choice now = best(p);
    // A copy is put off by one new byte when the match after that byte reaches
    // at least as far for no more bytes, or further for as many more bytes as
    // it reaches further (a changed byte, then the source again).
    if (now.kind == Kind::SourceCopy || now.kind == Kind::TargetCopy) {
      if (p + 1 < target.size()) {
        const Choice next = best(p + 1);
        if (next.kind != Kind::None) {
          const size_t nowEnd = p + now.length, nextEnd = p + 1 + next.length;
          const size_t nextCost = next.cost + 1 + (inLiteral ? 0 : 1);
          if (nextEnd >= nowEnd && nextCost <= now.cost + (nextEnd - nowEnd)) {
            now.kind = Kind::None;
          }
        }
      }
    }
    inLiteral = now.kind == Kind::None;
    switch (now.kind) {
      case Kind::None:
        w.Literal(p);
        now.length = 1;
        break;
      case Kind::Read:
        w.SourceRead(now.length);
        break;
      case Kind::SourceCopy:
        w.SourceCopy(now.from, now.length);
        break;
      case Kind::TargetCopy:
        w.TargetCopy(now.from, now.length);
        break;
    }
    p += now.length;
  }
}

}  // namespace

bool IsBpsPatch(std::span<const uint8_t> patch) {
  return patch.size() >= kBpsMagic.size() &&
         std::memcmp(patch.data(), kBpsMagic.data(), kBpsMagic.size()) == 0;
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(crc32_z(crc32_z(0, nullptr, 0), bytes.data(), bytes.size()));
}

std::vector<uint8_t> MakeBpsPatch(std::span<const uint8_t> source, std::span<const uint8_t> target,
                                  BpsMode mode) {
  std::vector<uint8_t> out(kBpsMagic.begin(), kBpsMagic.end());
  PutNumber(out, source.size());
  PutNumber(out, target.size());
  PutNumber(out, 0);  // no metadata
  ActionWriter writer(target, out);
  if (mode == BpsMode::Linear || source.size() + target.size() > INT32_MAX) {
    EncodeLinear(source, target, writer);
  } else {
    EncodeDelta(source, target, writer);
  }
  writer.Flush();
  PutCrc(out, Crc32(source));
  PutCrc(out, Crc32(target));
  PutCrc(out, Crc32(out));
  return out;
}

BpsResult ApplyBpsPatchBytes(std::span<const uint8_t> source, std::span<const uint8_t> patch,
                             std::vector<uint8_t>& target, std::string_view name) {
  if (!IsBpsPatch(patch)) return Malformed(name, "it does not begin with BPS1");
  if (patch.size() < kBpsMagic.size() + 3 + kFooterSize) {
    return Malformed(name, "it is too short");
  }
  const size_t end = patch.size() - kFooterSize;
  const uint32_t sourceCrc = GetCrc(patch.subspan(end));
  const uint32_t targetCrc = GetCrc(patch.subspan(end + 4));
  const uint32_t patchCrc = GetCrc(patch.subspan(end + 8));
  const uint32_t actualPatchCrc = Crc32(patch.first(end + 8));
  if (actualPatchCrc != patchCrc) {
    return Refusal(BpsStatus::Damaged, common::Printf(m::kBpsDamaged, std::string(name).c_str(),
                                                      actualPatchCrc, patchCrc));
  }
  Reader in(patch, end);
  in.Skip(kBpsMagic.size());
  uint64_t sourceSize = 0, targetSize = 0, metaSize = 0;
  if (!in.Number(sourceSize) || !in.Number(targetSize) || !in.Number(metaSize) ||
      !in.Skip(metaSize)) {
    return Malformed(name, "its sizes are cut short");
  }
  if (sourceSize != source.size()) {
    return Refusal(BpsStatus::WrongSource,
                   common::Printf(m::kBpsWrongSize, std::string(name).c_str(),
                                  static_cast<unsigned long long>(sourceSize),
                                  static_cast<unsigned long long>(source.size())));
  }
  const uint32_t actualSourceCrc = Crc32(source);
  if (actualSourceCrc != sourceCrc) {
    return Refusal(
        BpsStatus::WrongSource,
        common::Printf(m::kBpsWrongSource, std::string(name).c_str(), sourceCrc, actualSourceCrc));
  }
  if (targetSize > kBpsMaxTargetSize) {
    return Malformed(name, "its target is larger than 256 MiB");
  }
  std::vector<uint8_t> out;
  try {
    out.resize(targetSize);
  } catch (const std::bad_alloc&) {
    return Refusal(BpsStatus::OutOfMemory,
                   common::Printf(m::kBpsOutOfMemory, std::string(name).c_str()));
  }
  size_t at = 0, sourceRel = 0, targetRel = 0;
  auto moveBy = [](size_t& rel, uint64_t coded) {
    const uint64_t by = coded >> 1;
    if (coded & 1) {
      if (by > rel) return false;
      rel -= by;
    } else {
      if (by > kBpsMaxTargetSize) return false;
      rel += by;
    }
    return true;
  };
  while (in.left() > 0) {
    uint64_t data = 0;
    if (!in.Number(data)) return Malformed(name, "an action is cut short");
    const uint64_t length = (data >> 2) + 1;
    if (length > targetSize - at) return Malformed(name, "an action writes past the target");
    switch (data & 3) {
      case kSourceRead:
        if (at + length > source.size()) return Malformed(name, "it reads past the source");
        std::copy_n(source.begin() + at, length, out.begin() + at);
        break;
      case kTargetRead: {
        const size_t from = in.pos();
        if (!in.Skip(length)) return Malformed(name, "new bytes are cut short");
        std::copy_n(patch.begin() + from, length, out.begin() + at);
        break;
      }
      case kSourceCopy: {
        uint64_t coded = 0;
        if (!in.Number(coded) || !moveBy(sourceRel, coded) || sourceRel > source.size() ||
            length > source.size() - sourceRel) {
          return Malformed(name, "a copy reads outside the source");
        }
        std::copy_n(source.begin() + sourceRel, length, out.begin() + at);
        sourceRel += length;
        break;
      }
      case kTargetCopy: {
        uint64_t coded = 0;
        if (!in.Number(coded) || !moveBy(targetRel, coded) || targetRel >= at) {
          return Malformed(name, "a copy reads target bytes not yet made");
        }
        // Byte by byte: a copy may overlap the bytes it makes (a run).
        for (uint64_t k = 0; k < length; ++k) out[at + k] = out[targetRel + k];
        targetRel += length;
        break;
      }
    }
    at += length;
  }
  if (at != targetSize) return Malformed(name, "its actions end before the target does");
  const uint32_t actualTargetCrc = Crc32(out);
  if (actualTargetCrc != targetCrc) {
    return Refusal(
        BpsStatus::WrongTarget,
        common::Printf(m::kBpsWrongTarget, std::string(name).c_str(), actualTargetCrc, targetCrc));
  }
  target = std::move(out);
  return {};
}

BpsRomMakeResult MakeRomBpsPatch(std::span<const uint8_t> originalFile,
                                 std::span<const uint8_t> modifiedFile, BpsMode mode) {
  BpsRomMakeResult r;
  r.originalHeader = common::CopierHeaderSize(originalFile.size());
  r.modifiedHeader = common::CopierHeaderSize(modifiedFile.size());
  r.headersDiffer = r.originalHeader && r.modifiedHeader &&
                    !std::equal(originalFile.begin(), originalFile.begin() + r.originalHeader,
                                modifiedFile.begin());
  r.patch = MakeBpsPatch(originalFile.subspan(r.originalHeader),
                         modifiedFile.subspan(r.modifiedHeader), mode);
  return r;
}

BpsResult ApplyBpsPatchToRomFile(std::vector<uint8_t>& file, uint32_t headerSize,
                                 std::span<const uint8_t> patch, std::string_view name) {
  const size_t header = std::min<size_t>(headerSize, file.size());
  const std::span<const uint8_t> whole(file);
  std::vector<uint8_t> target;
  BpsResult r = ApplyBpsPatchBytes(whole.subspan(header), patch, target, name);
  if (r.status == BpsStatus::WrongSource && header != 0) {
    // Made from the whole file, header and all: apply it so.
    std::vector<uint8_t> exact;
    if (ApplyBpsPatchBytes(whole, patch, exact, name).ok()) {
      file = std::move(exact);
      return {};
    }
  }
  if (!r.ok()) return r;
  // The header is kept; a result whose size would make it read back with the
  // other header form is refused rather than written.
  const uint64_t newSize = header + target.size();
  if (common::CopierHeaderSize(newSize) != header) {
    return Refusal(BpsStatus::HeaderChanges,
                   common::Printf(m::kBpsHeaderChange, std::string(name).c_str(),
                                  static_cast<unsigned long long>(target.size()),
                                  header ? "without" : "with"));
  }
  try {
    std::vector<uint8_t> out;
    out.reserve(newSize);
    out.insert(out.end(), file.begin(), file.begin() + header);
    out.insert(out.end(), target.begin(), target.end());
    file = std::move(out);
  } catch (const std::bad_alloc&) {
    return Refusal(BpsStatus::OutOfMemory,
                   common::Printf(m::kBpsOutOfMemory, std::string(name).c_str()));
  }
  return {};
}

}  // namespace varnel::editor
