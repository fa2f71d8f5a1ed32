#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "varnel/common/FileIo.h"
#include "varnel/common/RomImage.h"
#include "varnel/demo/RomBuilder.h"

using namespace varnel::common;

namespace varnel {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("varnel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TEST(CopierHeaderSize, OnlyBitNineDecides) {
  EXPECT_EQ(CopierHeaderSize(0x200200), 512u);
  EXPECT_EQ(CopierHeaderSize(0x200000), 0u);
  EXPECT_EQ(CopierHeaderSize(0x100300), 512u);
  EXPECT_EQ(CopierHeaderSize(0x100000 + 512), 512u);
  EXPECT_EQ(CopierHeaderSize(0x1FF), 0u);
}

TEST(ReadRomFile, RecognisesHeaderAndTitle) {
  TempDir dir;
  const demo::RomBuilder builder(0x100000);
  WriteBytes(dir.path() / "plain.smc", builder.Build(false));
  WriteBytes(dir.path() / "header.smc", builder.Build(true));

  RomReadResult plain = ReadRomFile(dir.path() / "plain.smc");
  ASSERT_EQ(plain.status, RomReadStatus::Ok);
  EXPECT_EQ(plain.headerSize, 0u);
  EXPECT_EQ(plain.file.size(), 0x100000u);

  RomReadResult header = ReadRomFile(dir.path() / "header.smc");
  ASSERT_EQ(header.status, RomReadStatus::Ok);
  EXPECT_EQ(header.headerSize, 512u);
  EXPECT_EQ(header.file.size(), 0x100200u);
}

TEST(ReadRomFile, RefusesWrongTitlesShortFilesAndMissingFiles) {
  TempDir dir;
  std::vector<uint8_t> lower = demo::RomBuilder(0x20000).Build(false);
  lower[kTitleOffset] = 'v';  // letter case matters
  WriteBytes(dir.path() / "lower.smc", lower);

  // 0xFFCE bytes: one byte short of the title.
  std::vector<uint8_t> shortFile(0xFFCE, 0);
  std::copy(kExpectedTitle.begin(), kExpectedTitle.end() - 1, shortFile.begin() + kTitleOffset);
  WriteBytes(dir.path() / "short.smc", shortFile);

  // Bit 9 of 0xFFCE is set, so that file even loses 512 bytes to a copier header.
  // A 64 KB file is long enough.
  std::vector<uint8_t> exact(0x10000, 0);
  std::copy(kExpectedTitle.begin(), kExpectedTitle.end(), exact.begin() + kTitleOffset);
  WriteBytes(dir.path() / "exact.smc", exact);

  EXPECT_EQ(ReadRomFile(dir.path() / "lower.smc").status, RomReadStatus::WrongTitle);
  EXPECT_EQ(ReadRomFile(dir.path() / "short.smc").status, RomReadStatus::WrongTitle);
  EXPECT_EQ(ReadRomFile(dir.path() / "exact.smc").status, RomReadStatus::Ok);
  EXPECT_EQ(ReadRomFile(dir.path() / "missing.smc").status, RomReadStatus::CannotOpen);
  EXPECT_EQ(ReadRomFile(dir.path()).status, RomReadStatus::CannotOpen);  // a folder
  EXPECT_TRUE(ReadRomFile(dir.path() / "lower.smc").file.empty());
}

TEST(RomImage, ImageStartsAfterTheHeader) {
  RomImage rom;
  EXPECT_FALSE(rom.loaded());
  EXPECT_EQ(rom.romData(), nullptr);
  EXPECT_EQ(rom.imageSize(), 0u);
  rom.file.assign(0x1200, 7);
  rom.file[0x200] = 42;
  rom.romHeaderSize = 0x200;
  EXPECT_EQ(rom.romData()[0], 42);
  EXPECT_EQ(rom.imageSize(), 0x1000u);
  EXPECT_EQ(rom.romFileSize(), 0x1200u);
}

TEST(WriteFileAtomically, ReplacesWholeOrLeavesTheOldFile) {
  TempDir dir;
  const fs::path target = dir.path() / "rom.smc";
  WriteBytes(target, {1, 2, 3});
  const std::vector<uint8_t> next = {9, 8, 7, 6};
  ASSERT_TRUE(WriteFileAtomically(target, next).ok);
  std::vector<uint8_t> back;
  ASSERT_TRUE(ReadWholeFile(target, back));
  EXPECT_EQ(back, next);
  // Nothing but the target is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  const WriteResult failed = WriteFileAtomically(dir.path() / "no-such-folder" / "x.smc", next);
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.detail.empty());

  // A folder in the way of the rename: the write fails, the folder stays.
  fs::create_directories(dir.path() / "taken" / "inner");
  EXPECT_FALSE(WriteFileAtomically(dir.path() / "taken", next).ok);
  EXPECT_TRUE(fs::is_directory(dir.path() / "taken" / "inner"));
}

}  // namespace
}  // namespace varnel
