#include "varnel/editor/IpsPatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "varnel/editor/EditorState.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Patch bytes built record by record.
struct Patch {
  Bytes bytes{'P', 'A', 'T', 'C', 'H'};
  Patch& Data(uint32_t offset, const Bytes& data) {
    Offset(offset);
    Put16(static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  Patch& Run(uint32_t offset, uint32_t count, uint8_t fill) {
    Offset(offset);
    Put16(0);
    Put16(count);
    bytes.push_back(fill);
    return *this;
  }
  Patch& End() { return Raw({'E', 'O', 'F'}); }
  Patch& Raw(const Bytes& raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  void Offset(uint32_t v) { Raw({uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }
  void Put16(uint32_t v) { Raw({uint8_t(v >> 8), uint8_t(v)}); }
};

Bytes Ramp(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(0x80 + i);
  return b;
}

struct ApplyCase {
  const char* name;
  Bytes file;
  Bytes patch;
  IpsStatus status;
  Bytes expected;  // the file afterwards
  bool cutShort = false;
};

void PrintTo(const ApplyCase& c, std::ostream* os) {
  *os << c.name;
}

class ApplyTable : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyTable, GivesTheExpectedFile) {
  const ApplyCase& c = GetParam();
  Bytes file = c.file;
  const auto r = ApplyIpsPatchBytes(file, c.patch);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(file, c.expected);
  EXPECT_EQ(r.cutShort, c.cutShort);
  if (c.status == IpsStatus::NotPatch) {
    EXPECT_EQ(r.message, "Not a valid \"PATCH\" file!");
  } else {
    EXPECT_TRUE(r.message.empty());
  }
}

const Bytes k8 = Ramp(8);

INSTANTIATE_TEST_SUITE_P(
    Ips, ApplyTable,
    ::testing::Values(
        ApplyCase{"EndMarkerFirst", k8, Patch().End().Data(0, {1}).bytes, IpsStatus::Ok, k8},
        ApplyCase{"PlainRecords",
                  k8,
                  Patch().Data(1, {1, 2}).Data(6, {3}).End().bytes,
                  IpsStatus::Ok,
                  {0x80, 1, 2, 0x83, 0x84, 0x85, 3, 0x87}},
        ApplyCase{"NoEndMarker",
                  k8,
                  Patch().Data(0, {9}).Data(7, {9}).bytes,
                  IpsStatus::Ok,
                  {9, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 9}},
        ApplyCase{"BytesAfterMarkerNotRead", k8, Patch().End().Raw({0, 0}).bytes, IpsStatus::Ok,
                  k8},
        ApplyCase{"LaterRecordOverwrites",
                  k8,
                  Patch().Data(2, {1, 1}).Data(3, {2}).End().bytes,
                  IpsStatus::Ok,
                  {0x80, 0x81, 1, 2, 0x84, 0x85, 0x86, 0x87}},
        ApplyCase{"RunRecord",
                  k8,
                  Patch().Run(2, 3, 0xEE).End().bytes,
                  IpsStatus::Ok,
                  {0x80, 0x81, 0xEE, 0xEE, 0xEE, 0x85, 0x86, 0x87}},
        ApplyCase{"RunLengthZeroWritesNothingEvenPastTheEnd", k8,
                  Patch().Run(2, 0, 0xEE).Run(100, 0, 0xEE).End().bytes, IpsStatus::Ok, k8},
        ApplyCase{"GrowthWithZeroGap",
                  Ramp(4),
                  Patch().Data(6, {7, 8}).End().bytes,
                  IpsStatus::Ok,
                  {0x80, 0x81, 0x82, 0x83, 0, 0, 7, 8}},
        ApplyCase{"RunGrowsToo",
                  Ramp(2),
                  Patch().Run(3, 2, 5).bytes,
                  IpsStatus::Ok,
                  {0x80, 0x81, 0, 5, 5}},
        ApplyCase{"OffsetOfTheMarkerEndsThePatch", k8,
                  Patch().Raw({0x45, 0x4F, 0x46, 0, 1, 0xAA}).bytes, IpsStatus::Ok, k8},
        ApplyCase{"ShorterThanFiveBytes", k8, {'P', 'A', 'T', 'C'}, IpsStatus::NotPatch, k8},
        ApplyCase{"Empty", k8, {}, IpsStatus::NotPatch, k8},
        ApplyCase{
            "WrongMagic", k8, {'p', 'a', 't', 'c', 'h', 'E', 'O', 'F'}, IpsStatus::NotPatch, k8},
        ApplyCase{"MagicOnly", k8, Patch().bytes, IpsStatus::Ok, k8},
        // Cut short by the end of the patch: the bytes present are applied.
        ApplyCase{"DataCutShort",
                  k8,
                  Patch().Data(1, {1}).Raw({0, 0, 6, 0, 3, 7, 7}).bytes,
                  IpsStatus::Ok,
                  {0x80, 1, 0x82, 0x83, 0x84, 0x85, 7, 7},
                  true},
        ApplyCase{"DataCutShortPastTheEndGrowsByWhatIsThere",
                  Ramp(2),
                  Patch().Raw({0, 0, 4, 0, 9, 1}).bytes,
                  IpsStatus::Ok,
                  {0x80, 0x81, 0, 0, 1},
                  true},
        ApplyCase{"DataCutShortBeforeItsBytes", Ramp(2), Patch().Raw({0, 0, 9, 0, 9}).bytes,
                  IpsStatus::Ok, Ramp(2), true},
        ApplyCase{"SizeCutShort",
                  k8,
                  Patch().Data(0, {1}).Raw({0, 0, 1, 0}).bytes,
                  IpsStatus::Ok,
                  {1, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87},
                  true},
        ApplyCase{"OffsetCutShort", k8, Patch().Raw({0, 0}).bytes, IpsStatus::Ok, k8, true},
        ApplyCase{"RunCutShort", k8, Patch().Raw({0, 0, 1, 0, 0, 0, 4}).bytes, IpsStatus::Ok, k8,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// The old way of patching: the image written to a scratch file,
// each record a seek and a write, the file read back. Whole records only.
Bytes ThroughAFile(const Bytes& file, const Bytes& patch) {
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  std::fwrite(file.data(), 1, file.size(), f);
  size_t pos = 5;
  auto be = [&](int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | patch[pos++];
    return v;
  };
  while (pos < patch.size()) {
    const uint32_t offset = be(3);
    if (offset == 0x454F46) break;
    const uint32_t size = be(2);
    std::fseek(f, static_cast<long>(offset), SEEK_SET);
    if (size != 0) {
      for (uint32_t i = 0; i < size; ++i) std::fputc(patch[pos++], f);
    } else {
      const uint32_t count = be(2);
      const uint8_t fill = patch[pos++];
      for (uint32_t i = 0; i < count; ++i) std::fputc(fill, f);
    }
  }
  std::fseek(f, 0, SEEK_END);
  Bytes out(static_cast<size_t>(std::ftell(f)));
  std::rewind(f);
  EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
  std::fclose(f);
  return out;
}

TEST(IpsApply, MatchesTheSeekAndWriteMethodOnRandomPatches) {
  std::mt19937 rng(6);
  for (int round = 0; round < 300; ++round) {
    Bytes file(rng() % 300);
    for (auto& b : file) b = static_cast<uint8_t>(rng());
    Patch p;
    const int records = static_cast<int>(rng() % 8);
    for (int i = 0; i < records; ++i) {
      const uint32_t offset = rng() % 400;
      if (rng() % 3 == 0) {
        p.Run(offset, rng() % 40, static_cast<uint8_t>(rng()));
      } else {
        Bytes data(1 + rng() % 30);
        for (auto& b : data) b = static_cast<uint8_t>(rng());
        p.Data(offset, data);
      }
    }
    if (rng() % 2) p.End();
    Bytes patched = file;
    ASSERT_TRUE(ApplyIpsPatchBytes(patched, p.bytes).ok());
    ASSERT_EQ(patched, ThroughAFile(file, p.bytes)) << "round " << round;
  }
}

TEST(IpsApply, GrowsAtMostToTheLastOffsetPlusTheLargestRecord) {
  Bytes file(16, 1);
  const Bytes patch = Patch().Run(0xFFFFFF, 0xFFFF, 0x5A).End().bytes;
  ASSERT_TRUE(ApplyIpsPatchBytes(file, patch).ok());
  ASSERT_EQ(file.size(), kIpsMaxPatchedSize);
  EXPECT_EQ(file[0xFFFFFE], 0);
  EXPECT_EQ(file[0xFFFFFF], 0x5A);
  EXPECT_EQ(file.back(), 0x5A);
}

class IpsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("varnel-ips-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const Bytes& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p;
  }

  // A loaded image of 0x400 bytes behind a 512-byte copier header.
  static RomImage HeaderedRom() {
    RomImage rom;
    rom.file = Bytes(0x600, 0x11);
    rom.romHeaderSize = 0x200;
    return rom;
  }

  fs::path dir_;
};

TEST_F(IpsFiles, OffsetsCountFromTheFileIncludingTheCopierHeader) {
  RomImage rom = HeaderedRom();
  const auto r = ApplyIpsPatch(rom, Write("a.ips", Patch().Data(0x000200, {0xAB}).End().bytes));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(rom.romData()[0], 0xAB);
  EXPECT_EQ(rom.file[0x1FF], 0x11);
  EXPECT_EQ(rom.romHeaderSize, 0x200u);
  EXPECT_FALSE(rom.romModified);  // the run over all files sets it
}

TEST_F(IpsFiles, GrowthUpdatesTheFileSizeAndKeepsTheHeaderSize) {
  RomImage rom = HeaderedRom();
  ASSERT_TRUE(ApplyIpsPatch(rom, Write("g.ips", Patch().Data(0x700, {1, 2}).bytes)).ok());
  EXPECT_EQ(rom.romFileSize(), 0x702u);
  EXPECT_EQ(rom.romHeaderSize, 0x200u);
  EXPECT_EQ(rom.file[0x6FF], 0);
  EXPECT_EQ(rom.imageSize(), 0x502u);
}

TEST_F(IpsFiles, SeveralFilesApplyInOrderAndTheRunMarksTheImage) {
  RomImage rom = HeaderedRom();
  const std::vector<fs::path> paths = {Write("1.ips", Patch().Data(0x300, {1, 1}).End().bytes),
                                       Write("2.ips", Patch().Data(0x301, {2}).End().bytes),
                                       Write("3.ips", Patch().End().bytes)};
  const auto run = ApplyIpsPatches(rom, paths);
  ASSERT_TRUE(run.ok());
  EXPECT_EQ(run.applied, 3u);
  EXPECT_EQ(run.message, "Patching is complete! Remember to SAVE the changes!");
  EXPECT_EQ(rom.file[0x300], 1);
  EXPECT_EQ(rom.file[0x301], 2);
  EXPECT_TRUE(rom.romModified);
}

TEST_F(IpsFiles, AFailureLeavesTheImageAsItWasWithTheFilesBeforeItWithdrawn) {
  struct Case {
    const char* name;
    Bytes bad;  // empty: the file does not exist
    const char* message;
  };
  for (const Case& c : {Case{"missing", {}, "File not found or is invalid. No patching performed."},
                        Case{"notpatch", {'I', 'P', 'S'}, "Not a valid \"PATCH\" file!"}}) {
    SCOPED_TRACE(c.name);
    RomImage rom = HeaderedRom();
    const fs::path bad = c.bad.empty() ? dir_ / "absent.ips" : Write("bad.ips", c.bad);
    const std::vector<fs::path> paths = {Write("1.ips", Patch().Data(0x300, {1}).End().bytes), bad,
                                         Write("3.ips", Patch().Data(0x302, {3}).End().bytes)};
    const auto run = ApplyIpsPatches(rom, paths);
    EXPECT_TRUE(run.ran);
    EXPECT_FALSE(run.ok());
    EXPECT_EQ(run.applied, 1u);
    EXPECT_TRUE(run.withdrewEarlier());
    EXPECT_EQ(run.failedPath, bad);
    EXPECT_EQ(run.message, c.message);
    EXPECT_EQ(rom.file, HeaderedRom().file);  // all or nothing: the first patch withdrawn too
    EXPECT_FALSE(rom.romModified);
  }
}

TEST_F(IpsFiles, NothingRunsWithoutARomOrWithoutWorkRam) {
  const std::vector<fs::path> paths = {Write("1.ips", Patch().Data(0, {1}).End().bytes)};
  EditorState state;
  EXPECT_FALSE(ApplyIpsPatches(state, paths).ran);
  state.rom = HeaderedRom();
  state.workRam.reset();
  EXPECT_FALSE(ApplyIpsPatches(state, paths).ran);
  EXPECT_EQ(state.rom.file[0], 0x11);
}

TEST_F(IpsFiles, LeavesAFileNamedLikeTheOldScratchFileAlone) {
  const fs::path scratch = Write("__temp__.qqq", {'k', 'e', 'e', 'p'});
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  RomImage rom = HeaderedRom();
  const auto r = ApplyIpsPatch(rom, Write("p.ips", Patch().Data(0x200, {7}).End().bytes));
  fs::current_path(before);
  ASSERT_TRUE(r.ok());
  std::ifstream in(scratch, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

}  // namespace
