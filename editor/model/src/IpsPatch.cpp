#include "varnel/editor/IpsPatch.h"
#include "varnel/common/FileIo.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "varnel/common/Printf.h"
#include "varnel/editor/BpsPatch.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/IpsPatchMessages.h"
#include "varnel/editor/PatchMessages.h"

using namespace varnel::common;

namespace varnel::editor {

namespace {

constexpr std::string_view kPatchMagic = "PATCH";

// Walks the records of a patch whose header has been checked. `write` gets the
// target offset and the bytes to put there (a run as count and fill byte); it is
// never called with nothing to write, because a seek alone does not grow a file.
template <typename DataFn, typename RunFn>
bool ForEachRecord(std::span<const uint8_t> patch, DataFn&& data, RunFn&& run) {
  const size_t length = patch.size();
  size_t pos = kPatchMagic.size();
  auto be = [&](size_t at, size_t count) {
    uint32_t v = 0;
    for (size_t i = 0; i < count; ++i) v = (v << 8) | patch[at + i];
    return v;
  };
  while (pos < length) {
    if (length - pos < 3) return true;  // an offset cut short writes nothing
    const uint32_t offset = be(pos, 3);
    pos += 3;
    if (offset == kIpsEndMarker) return false;
    if (length - pos < 2) return true;
    const uint32_t size = be(pos, 2);
    pos += 2;
    if (size != 0) {
      // A record cut short applies the bytes that are there and nothing more.
      const size_t present = std::min<size_t>(size, length - pos);
      if (present > 0) data(offset, patch.subspan(pos, present));
      pos += present;
      if (present < size) return true;
    } else {
      if (length - pos < 3) return true;
      const uint32_t count = be(pos, 2);
      const uint8_t fill = patch[pos + 2];
      pos += 3;
      if (count > 0) run(offset, count, fill);
    }
  }
  return false;
}

IpsResult Failure(IpsStatus status, std::string_view message) {
  IpsResult r;
  r.status = status;
  r.message = message;
  if (status == IpsStatus::OutOfMemory) {
    // The one fatal path: a stop box captioned "IPS Error", then the editor ends.
    r.kind = common::MessageKind::Stop;
    r.caption = messages::kIpsErrorCaption;
    r.closeMainWindow = true;
  }
  return r;
}

}  // namespace

IpsResult ApplyIpsPatchBytes(std::vector<uint8_t>& file, std::span<const uint8_t> patch) {
  if (patch.size() < kPatchMagic.size() ||
      std::memcmp(patch.data(), kPatchMagic.data(), kPatchMagic.size()) != 0) {
    return Failure(IpsStatus::NotPatch, messages::kIpsNotPatch);
  }
  // The patch is applied in memory rather than through a scratch file in the
  // current folder; the result is the same file a seek-and-write patcher makes.
  // First find the size it ends at, so the one allocation that can fail comes
  // before any byte is changed.
  size_t finalSize = file.size();
  IpsResult result;
  result.cutShort = ForEachRecord(
      patch,
      [&](uint32_t offset, std::span<const uint8_t> bytes) {
        finalSize = std::max<size_t>(finalSize, size_t{offset} + bytes.size());
      },
      [&](uint32_t offset, uint32_t count, uint8_t) {
        finalSize = std::max<size_t>(finalSize, size_t{offset} + count);
      });
  try {
    file.resize(finalSize, 0);
  } catch (const std::bad_alloc&) {
    return Failure(IpsStatus::OutOfMemory, messages::kIpsOutOfMemory);
  }
  ForEachRecord(
      patch,
      [&](uint32_t offset, std::span<const uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), file.begin() + offset);
      },
      [&](uint32_t offset, uint32_t count, uint8_t fill) {
        std::fill_n(file.begin() + offset, count, fill);
      });
  return result;
}

std::string IpsHeaderFormWarning(std::span<const uint8_t> patch, std::string_view name,
                                 uint32_t romHeaderSize, bool titleBefore, bool titleAfter) {
  const std::string quoted(name);
  if (titleBefore && !titleAfter) {
    return common::Printf(messages::patch::kIpsTitleLost, quoted.c_str(),
                          romHeaderSize ? "without" : "with");
  }
  if (romHeaderSize != 0 || patch.size() < kPatchMagic.size() ||
      std::memcmp(patch.data(), kPatchMagic.data(), kPatchMagic.size()) != 0) {
    return {};
  }
  bool low = false;
  auto below = [&](uint32_t offset) { low = low || offset < 0x200; };
  ForEachRecord(
      patch, [&](uint32_t offset, std::span<const uint8_t>) { below(offset); },
      [&](uint32_t offset, uint32_t, uint8_t) { below(offset); });
  if (!low) return {};
  return common::Printf(messages::patch::kIpsHeaderlessRecord, quoted.c_str());
}

IpsResult ApplyIpsPatch(RomImage& rom, const std::filesystem::path& path) {
  std::vector<uint8_t> patch;
  try {
    if (!ReadWholeFile(path, patch))
      return Failure(IpsStatus::CannotOpen, messages::kIpsCannotOpen);
  } catch (const std::bad_alloc&) {
    return Failure(IpsStatus::CannotOpen, messages::kIpsCannotOpen);
  }
  const std::string name = path.filename().string();
  if (IsBpsPatch(patch)) {
    const BpsResult bps = ApplyBpsPatchToRomFile(rom.file, rom.romHeaderSize, patch, name);
    if (bps.ok()) return {};
    IpsResult refused;
    static_cast<common::Outcome&>(refused) = bps;
    refused.status = IpsStatus::BpsRefused;
    return refused;
  }
  const bool titleBefore = HasExpectedTitle(rom.image());
  IpsResult result = ApplyIpsPatchBytes(rom.file, patch);
  if (result.ok()) {
    result.headerWarning = IpsHeaderFormWarning(patch, name, rom.romHeaderSize, titleBefore,
                                                HasExpectedTitle(rom.image()));
  }
  return result;
}

IpsRunResult ApplyIpsPatches(RomImage& rom, std::span<const std::filesystem::path> paths) {
  IpsRunResult run;
  if (!rom.loaded()) return run;
  run.ran = true;
  // All or nothing: the patches go onto a copy, which replaces the image only
  // when every one of them applied. A list that fails part way would otherwise
  // leave an image that is neither the file nor what the user asked for, with
  // nothing marking it modified.
  RomImage work;
  try {
    work.file = rom.file;
  } catch (const std::bad_alloc&) {
    run.last = Failure(IpsStatus::OutOfMemory, messages::kIpsOutOfMemory);
    static_cast<common::Outcome&>(run) = run.last;
    return run;
  }
  work.romHeaderSize = rom.romHeaderSize;
  for (const auto& path : paths) {
    run.last = ApplyIpsPatch(work, path);
    if (!run.last.ok()) {
      static_cast<common::Outcome&>(run) = run.last;  // show the failure as it came
      run.failedPath = path;
      return run;
    }
    ++run.applied;
  }
  rom.file = std::move(work.file);
  rom.romModified = true;
  run.message = std::string(messages::kIpsComplete);
  return run;
}

IpsRunResult ApplyIpsPatches(EditorState& state, std::span<const std::filesystem::path> paths) {
  if (!state.workRam) return {};
  return ApplyIpsPatches(state.rom, paths);
}

// --- Making patches ---

namespace {

// Sizes and record layout of the patch maker. Both the cost of a piece and its
// records come from the same chunking, so the choices made on the costs are
// exact for the patch written.
class IpsWriter {
 public:
  IpsWriter(std::span<const uint8_t> modified, std::vector<uint8_t>* out)
      : modified_(modified), out_(out) {}

  // Bytes of the plain records for [s, e).
  static uint64_t PlainCost(uint64_t s, uint64_t e) {
    if (s >= e) return 0;
    if (s == kIpsEndMarker) --s;
    const uint64_t len = e - s;
    return len + 5 * Chunks(s, e);
  }

  // Bytes of the run records for [s, e), all bytes equal, e - s >= 2.
  static uint64_t RunCost(uint64_t s, uint64_t e) {
    // A run cannot start one byte early (that byte may differ), so its first two
    // bytes go into a small plain record that can.
    if (s == kIpsEndMarker) return PlainCost(s, s + 2) + RunCost(s + 2, e);
    return 8 * Chunks(s, e);
  }

  void Plain(uint64_t s, uint64_t e) {
    if (s >= e) return;
    if (s == kIpsEndMarker) --s;  // rewrites one byte with its own new value
    ForEachChunk(s, e, [&](uint64_t at, uint64_t len) {
      Header(at, len);
      out_->insert(out_->end(), modified_.begin() + at, modified_.begin() + at + len);
    });
  }

  void Run(uint64_t s, uint64_t e) {
    if (s == kIpsEndMarker) {
      Plain(s, s + 2);
      s += 2;
    }
    const uint8_t fill = modified_[s];
    ForEachChunk(s, e, [&](uint64_t at, uint64_t len) {
      Header(at, 0);
      Put(len, 2);
      out_->push_back(fill);
    });
  }

 private:
  // Records of at most 65,535 bytes from s; a record that would begin at the end
  // marker's offset is started one byte earlier by ending the one before it
  // early (both cover bytes of the same piece, so the byte is the same).
  template <typename Fn>
  static void ForEachChunk(uint64_t s, uint64_t e, Fn&& fn) {
    uint64_t at = s;
    while (at < e) {
      uint64_t len = std::min<uint64_t>(kIpsMaxRecordSize, e - at);
      if (at + len == kIpsEndMarker && at + len < e) --len;
      fn(at, len);
      at += len;
    }
  }

  static uint64_t Chunks(uint64_t s, uint64_t e) {
    uint64_t n = (e - s + kIpsMaxRecordSize - 1) / kIpsMaxRecordSize;
    // The one chunk boundary that can fall on the marker makes every later chunk
    // start a byte earlier, which may need one more.
    if (s < kIpsEndMarker && kIpsEndMarker < e && (kIpsEndMarker - s) % kIpsMaxRecordSize == 0) {
      n = (e - s + 1 + kIpsMaxRecordSize - 1) / kIpsMaxRecordSize;
    }
    return n;
  }

  void Header(uint64_t at, uint64_t size) {
    Put(at, 3);
    Put(size, 2);
  }
  void Put(uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out_->push_back(static_cast<uint8_t>(v >> (8 * i)));
  }

  std::span<const uint8_t> modified_;
  std::vector<uint8_t>* out_;
};

// Encodes one group of changed bytes [gs, ge): plain records, with runs of one
// byte value cut out as run records wherever that makes the group smaller.
void EncodeGroup(std::span<const uint8_t> modified, uint64_t gs, uint64_t ge, IpsWriter& w) {
  uint64_t pieceStart = gs;
  uint64_t i = gs;
  while (i < ge) {
    uint64_t j = i + 1;
    while (j < ge && modified[j] == modified[i]) ++j;
    if (j - i >= 4) {
      const uint64_t before = IpsWriter::PlainCost(pieceStart, ge);
      const uint64_t after = IpsWriter::PlainCost(pieceStart, i) + IpsWriter::RunCost(i, j) +
                             IpsWriter::PlainCost(j, ge);
      if (after < before) {
        w.Plain(pieceStart, i);
        w.Run(i, j);
        pieceStart = j;
      }
    }
    i = j;
  }
  w.Plain(pieceStart, ge);
}

}  // namespace

IpsMakeResult MakeIpsPatch(std::span<const uint8_t> original, std::span<const uint8_t> modified) {
  IpsMakeResult result;
  if (original.size() > kIpsMaxSourceSize || modified.size() > kIpsMaxSourceSize) {
    result.detail = "files larger than 16 MiB cannot be described by an IPS patch";
    return result;
  }
  std::vector<uint8_t>& out = result.patch;
  out.assign(kPatchMagic.begin(), kPatchMagic.end());
  IpsWriter writer(modified, &out);

  // Past the original's end the patcher fills gaps with zeros, so compare with a
  // zero-padded original; the last byte of a longer file is always written so
  // that the patched file reaches its full size.
  const uint64_t n = modified.size();
  auto changed = [&](uint64_t i) {
    const uint8_t was = i < original.size() ? original[i] : 0;
    return modified[i] != was || (i + 1 == n && n > original.size());
  };

  // Changed runs are gathered into groups; the unchanged bytes between two runs
  // join them when that is no larger than two groups (a record header is 5 bytes).
  bool haveGroup = false;
  uint64_t gs = 0, ge = 0;
  uint64_t i = 0;
  // Where both files have bytes, a byte is changed exactly when it differs:
  // equal stretches there are passed over a word at a time.
  const uint64_t both = std::min<uint64_t>(original.size(), n);
  while (i < n) {
    while (i + 8 <= both && std::memcmp(original.data() + i, modified.data() + i, 8) == 0) i += 8;
    if (i >= n) break;
    if (!changed(i)) {
      ++i;
      continue;
    }
    uint64_t j = i + 1;
    while (j < n && changed(j)) ++j;
    if (!haveGroup) {
      gs = i;
      ge = j;
      haveGroup = true;
    } else if (IpsWriter::PlainCost(gs, j) <=
               IpsWriter::PlainCost(gs, ge) + IpsWriter::PlainCost(i, j)) {
      ge = j;
    } else {
      EncodeGroup(modified, gs, ge, writer);
      gs = i;
      ge = j;
    }
    i = j;
  }
  if (haveGroup) EncodeGroup(modified, gs, ge, writer);

  out.push_back('E');
  out.push_back('O');
  out.push_back('F');
  if (modified.size() < original.size()) {
    for (int s = 16; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(n >> s));
  }
  result.ok = true;
  return result;
}

}  // namespace varnel::editor
