// varnel2 repack: a glyph that outgrew its slot, laid out again with the others.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CompressorFixture.h"
#include "varnel/compressor/Encoder.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace varnel {
namespace {

namespace fs = std::filesystem;
using testing::BlockPlace;
using testing::Bytes;
using testing::CmdRun;
using testing::ReadFileBytes;

// 32 bytes whose block is 5 + L bytes long, for the first n of the shapes
// "0, 1, ... k-1, then zeros" that gives it; empty when none does.
std::optional<Bytes> RecordOfBlockSize(size_t blockSize) {
  for (uint8_t k = 0; k <= 32; ++k) {
    Bytes record(32, 0);
    for (uint8_t i = 0; i < k; ++i) record[i] = static_cast<uint8_t>(0x80 + i);
    if (MakeCompressedBlock(record, kBlockLzss).size() == blockSize) return record;
  }
  return std::nullopt;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", value);
  return text;
}

class RepackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rom_ = testing::WriteDemoRom(dir_.path(), true);
    original_ = ReadFileBytes(rom_);
    image_ = testing::ImageOf(original_);
    places_ = testing::FontBlocks(image_);
    const CmdRun r = Varnel2("decompress " + Q(rom_) + " --out " + Q(dir_.path()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    folder_ = dir_ / "00130200";
    list_ = folder_ / "compfile.txt";
    data_ = ReadFileBytes(folder_ / "VQ2_0000.dat");
  }

  CmdRun Varnel2(const std::string& args) {
    return testing::RunProgram(VARNEL2_EXE, args, dir_.path());
  }
  std::string Q(const fs::path& p) const { return "'" + p.string() + "'"; }

  size_t Slot(size_t k) const { return places_[k].end - places_[k].start; }
  void SetGlyph(size_t k, const Bytes& record) {
    std::copy(record.begin(), record.end(), data_.begin() + 32 * static_cast<std::ptrdiff_t>(k));
    testing::WriteFileBytes(folder_ / "VQ2_0000.dat", data_);
  }
  // A glyph made 13 bytes longer than its slot; returns its index.
  size_t GrowAGlyphBy13() {
    for (size_t k = 'A'; k < places_.size(); ++k) {
      if (const std::optional<Bytes> record = RecordOfBlockSize(Slot(k) + 13)) {
        SetGlyph(k, *record);
        return k;
      }
    }
    ADD_FAILURE() << "no glyph can grow by exactly 13 bytes";
    return 0;
  }

  // Every block decodes to its data file record, the blocks lie back to back
  // from the first block's old start, and only the span and the table changed.
  void ExpectRepacked(const Bytes& file, uint32_t spanEnd) {
    ASSERT_EQ(file.size(), original_.size());
    EXPECT_TRUE(std::equal(original_.begin(), original_.begin() + 512, file.begin()));
    const Bytes image = testing::ImageOf(file);
    const std::vector<Bytes> glyphs = testing::DecodeFont(image);
    ASSERT_EQ(glyphs.size(), places_.size());
    for (size_t k = 0; k < glyphs.size(); ++k) {
      EXPECT_TRUE(std::equal(glyphs[k].begin(), glyphs[k].end(),
                             data_.begin() + 32 * static_cast<std::ptrdiff_t>(k)))
          << "glyph " << k;
    }
    const std::vector<BlockPlace> places = testing::FontBlocks(image);
    EXPECT_EQ(places.front().start, places_.front().start);  // the table keeps its length
    for (size_t k = 1; k < places.size(); ++k) {
      EXPECT_EQ(places[k].start, places[k - 1].end) << "block " << k;
    }
    EXPECT_LE(places.back().end, spanEnd);
    const uint32_t tableEnd = kFontTableOffset + 2 * static_cast<uint32_t>(places.size());
    for (size_t i = 0; i < image.size(); ++i) {
      const bool mayChange =
          (i >= kFontTableOffset && i < tableEnd) || (i >= places_.front().start && i < spanEnd);
      if (!mayChange && image[i] != image_[i]) {
        ADD_FAILURE() << "byte " << Hex(static_cast<uint32_t>(i)) << " changed";
        break;
      }
    }
  }

  testing::ScratchDir dir_{"repack"};
  fs::path rom_, folder_, list_;
  Bytes original_, image_, data_;
  std::vector<BlockPlace> places_;
};

TEST_F(RepackTest, AGlyphGrownBy13BytesFitsWhenOthersLeaveRoom) {
  const size_t grown = GrowAGlyphBy13();
  // Recompressing it in place fails by exactly those 13 bytes.
  CmdRun r = Varnel2("recompress " + Q(rom_) + " " + Q(list_) + " -o " + Q(dir_ / "no.smc"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("[ 13 BYTES over ]"), std::string::npos);

  // Another glyph emptied frees at least 13 bytes elsewhere in the span.
  size_t emptied = 0;
  for (size_t k = 'B'; k < places_.size() && emptied == 0; ++k) {
    if (k != grown && Slot(k) >= 10 + 13) emptied = k;
  }
  ASSERT_NE(emptied, 0u);
  SetGlyph(emptied, Bytes(32, 0));
  const size_t freed = Slot(emptied) - 10 - 13;

  r = Varnel2("repack " + Q(rom_) + " " + Q(list_) + " -o " + Q(dir_ / "new.smc"));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(ReadFileBytes(rom_), original_);  // -o leaves the ROM alone
  ExpectRepacked(ReadFileBytes(dir_ / "new.smc"), places_.back().end);
  const uint32_t span = places_.back().end - places_.front().start;
  EXPECT_NE(
      r.err.find(": Repacked 512 blocks from 00" + Hex(places_.front().start) + ": " +
                 std::to_string(span - freed) + " of " + std::to_string(span) + " bytes used, " +
                 std::to_string(freed) + " left (up to 00" + Hex(places_.back().end) + ")."),
      std::string::npos)
      << r.err;
}

TEST_F(RepackTest, TheSpaceCanReachFurtherWithEnd) {
  GrowAGlyphBy13();
  const uint32_t end = places_.back().end;
  // Exactly 13 bytes more than the old blocks took: it fits with nothing left.
  CmdRun r = Varnel2("repack " + Q(rom_) + " " + Q(list_) + " --in-place --end '$D3" +
                     Hex(end + 13).substr(2) + "'");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.err.find(" bytes used, 0 left (up to 00" + Hex(end + 13) + ")."), std::string::npos)
      << r.err;
  ExpectRepacked(ReadFileBytes(rom_), end + 13);
}

TEST_F(RepackTest, AFontThatCannotFitWritesNothing) {
  GrowAGlyphBy13();
  const uint32_t start = places_.front().start;
  const uint32_t end = places_.back().end;
  const uint32_t span = end - start;
  struct Case {
    std::string args;
    std::string err;
  } const cases[] = {
      {"", "Error: The blocks need " + std::to_string(span + 13) + " bytes, 13 more than the " +
               std::to_string(span) + " from 00" + Hex(start) + " to 00" + Hex(end) +
               ". Nothing was written."},
      {" --end " + Hex(end + 12), "Error: The blocks need " + std::to_string(span + 13) +
                                      " bytes, 1 more than the " + std::to_string(span + 12) +
                                      " from 00" + Hex(start) + " to 00" + Hex(end + 12) +
                                      ". Nothing was written."},
      {" --end 140001", "Error: The space from 00" + Hex(start) +
                            " to 00140001 does not lie inside the ROM image and the table's bank."},
  };
  for (const Case& c : cases) {
    for (const std::string& output : {std::string(" --in-place"), " -o " + Q(dir_ / "new.smc")}) {
      const CmdRun r = Varnel2("repack " + Q(rom_) + " " + Q(list_) + output + c.args);
      EXPECT_EQ(r.exitCode, 1) << c.args;
      EXPECT_EQ(r.err, "varnel2: " + list_.string() + ": " + c.err + "\n") << c.args;
      EXPECT_EQ(ReadFileBytes(rom_), original_);
      EXPECT_FALSE(fs::exists(dir_ / "new.smc"));
    }
  }
}

TEST_F(RepackTest, EveryBlockOfTheSpaceMustBeListedAndNothingElse) {
  const std::string text = testing::ReadFileText(list_);
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at) + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  ASSERT_EQ(lines.size(), places_.size());
  auto listOf = [&](const std::vector<std::string>& chosen) {
    std::string t;
    for (const std::string& line : chosen) t += line;
    testing::WriteFileText(dir_ / "list.txt", t);
    return Q(dir_ / "list.txt");
  };

  // Block 7 left out: it lies in the space and would be overwritten.
  std::vector<std::string> without7 = lines;
  without7.erase(without7.begin() + 7);
  // A line whose start is no block of the table.
  std::vector<std::string> stray = lines;
  char line[128];
  std::snprintf(line, sizeof line, ".COMP %s  %08X  %08X  03\r\n",
                (folder_ / "VQ2_0000.dat").string().c_str(), 0x140000u, 0x140010u);
  stray.push_back(line);
  // The last blocks only: the span starts later, the first blocks stay out of it.
  const std::vector<std::string> tail(lines.end() - 3, lines.end());

  CmdRun r = Varnel2("repack " + Q(rom_) + " " + listOf(without7) + " --in-place");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "Error: Block 7 at 00" + Hex(places_[7].start) +
                       " of the table is not in the list; repacking would overwrite it.\n");
  EXPECT_NE(r.err.find("1 error; nothing was written"), std::string::npos) << r.err;

  r = Varnel2("repack " + Q(rom_) + " " + listOf(stray) + " --in-place");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "Error: Block is not one of the table's blocks. [ VQ2_0000.dat ] [ 00140000 ]\n");
  EXPECT_EQ(ReadFileBytes(rom_), original_);

  // A list of the last blocks repacks them alone (here: unchanged).
  r = Varnel2("repack " + Q(rom_) + " " + listOf(tail) + " -o " + Q(dir_ / "tail.smc"));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "tail.smc"), original_);
}

// --end that reaches a single byte into a block of the table the list leaves
// out would let the repack overwrite that block's first byte: refused, with
// nothing written. Up to the block's first byte, the same list repacks.
TEST_F(RepackTest, AnEndOneByteIntoAnUnlistedBlockIsRefused) {
  const std::string text = testing::ReadFileText(list_);
  const size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
  testing::WriteFileText(dir_ / "list.txt", text.substr(0, lastLine));  // the last block left out
  const size_t last = places_.size() - 1;
  const fs::path out = dir_ / "new.smc";
  const std::string repack =
      "repack " + Q(rom_) + " " + Q(dir_ / "list.txt") + " -o " + Q(out) + " --end ";

  CmdRun r = Varnel2(repack + Hex(places_[last].start + 1));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "Error: Block " + std::to_string(last) + " at 00" + Hex(places_[last].start) +
                       " of the table is not in the list; repacking would overwrite it.\n");
  EXPECT_NE(r.err.find("1 error; nothing was written"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(ReadFileBytes(rom_), original_);

  r = Varnel2(repack + Hex(places_[last].start));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(ReadFileBytes(out), original_);
}

}  // namespace
}  // namespace varnel
