/*
 * Checks how a ROM file is read, refused, explained and replaced on disk. Tests that touch the
 * disk create a TempDir, put demo or hand-built bytes there with WriteBytes, run the library call
 * on that path and compare the result. Two rules run through the cases: bit 9 of the file size
 * alone tells whether a 512-byte copier header precedes the image, and the title is looked for at
 * kTitleOffset counted from the end of that header. Each test has its own folder, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "varnel/common/FileIo.h"
#include "varnel/common/RomImage.h"
#include "varnel/demo/RomBuilder.h"

using namespace varnel::common;

namespace varnel {
namespace {

namespace fs = std::filesystem;

// Owns one folder for the length of a test. The process id keeps test programs running side by
// side apart, and the counter separates folders made within one process.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("varnel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing; an
    // exception leaving a destructor would end the program.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

// Opening truncates an existing file, and the stream is flushed and closed on return, so a later
// read meets no tail of longer earlier content.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// 0x100300 has bits 8 and 9 set and still gives 512, where a remainder by 1024 would give 768.
// 0x1FF has all bits below bit 9 set and gives 0.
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
  // The returned file still includes the header: 0x100000 + 0x200 bytes. headerSize tells how much
  // to skip to reach the image.
  EXPECT_EQ(header.file.size(), 0x100200u);
}

TEST(ReadRomFile, RefusesWrongTitlesShortFilesAndMissingFiles) {
  TempDir dir;
  std::vector<uint8_t> lower = demo::RomBuilder(0x20000).Build(false);
  lower[kTitleOffset] = 'v';  // letter case matters
  WriteBytes(dir.path() / "lower.smc", lower);

  // 0xFFCE bytes: one byte short of the title.
  std::vector<uint8_t> shortFile(0xFFCE, 0);
  // The title's 15 characters belong at 0xFFC0 to 0xFFCE. Leaving out the last one keeps the copy
  // inside the vector, whose last index is 0xFFCD.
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

TEST(WrongTitleReason, SaysTheSizeAndWhatLiesWhereTheTitleBelongs) {
  TempDir dir;
  std::vector<uint8_t> other(0x20000, 'x');
  // Fifteen characters, as many as the expected title has, without the literal's terminating zero.
  std::copy_n("SOME OTHER GAME", 15, other.begin() + kTitleOffset);
  std::vector<uint8_t> binary(0x10000, 0);
  // A quote would look like the end of the quoted text, and 0xFF and zero do not print, so the
  // reason shows each as \x and two hex digits. The title field is 15 bytes long, hence 13 zeros
  // after these two.
  binary[kTitleOffset] = '"';
  binary[kTitleOffset + 1] = 0xFF;
  // Bit 9 of the size set: the title is looked for after a copier header.
  std::vector<uint8_t> header(0x10200, 'y');
  // The title sits at 0xFFC0 of the file, but size 0x10200 has bit 9 set, so the reader looks at
  // 0xFFC0 + 0x200 = 0x101C0 and finds fill bytes.
  std::copy(kExpectedTitle.begin(), kExpectedTitle.end(), header.begin() + kTitleOffset);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::string reason;
  } const cases[] = {
      {"a text file", std::vector<uint8_t>(2345, 'a'),
       "2345 bytes, too few to reach the title at 0xFFC0, where a ROM of this game holds "
       "\"VARNEL QUORATH2\""},
      {"short, with a copier header by its size", std::vector<uint8_t>(0x8200, 'b'),
       "33280 bytes, too few to reach the title at 0xFFC0 after its 512-byte copier "
       "header, where a ROM of this game holds \"VARNEL QUORATH2\""},
      {"another game", other,
       "131072 bytes, with \"SOME OTHER GAME\" at 0xFFC0 where the internal title "
       "\"VARNEL QUORATH2\" belongs"},
      {"bytes that are no text", binary,
       "65536 bytes, with \"\\x22\\xFF\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
       "\\x00\\x00\\x00\" at 0xFFC0 where the internal title \"VARNEL QUORATH2\" belongs"},
      {"title without the copier header its size says", header,
       "66048 bytes, with \"yyyyyyyyyyyyyyy\" at 0xFFC0 after its 512-byte copier "
       "header where the internal title \"VARNEL QUORATH2\" belongs"},
  };
  for (const Case& c : cases) {
    WriteBytes(dir.path() / "file", c.file);
    const RomReadResult r = ReadRomFile(dir.path() / "file");
    ASSERT_EQ(r.status, RomReadStatus::WrongTitle) << c.what;
    EXPECT_EQ(WrongTitleReason(r), c.reason) << c.what;
  }
}

TEST(ReadRomFile, ChecksTheSizeAndTheTitleBeforeReadingTheFile) {
  TempDir dir;
  const std::vector<uint8_t> rom = demo::RomBuilder(0x20000).Build(false);
  // Sparse files: their size costs nothing on disk, but reading one whole would.
  struct Case {
    const char* name;
    // 64 bits wide, because the first case, 4 GiB + 1, would wrap to 1 in 32 bits.
    uint64_t size;
    RomReadStatus status;
  };
  const Case cases[] = {
      {"4gib.smc", (4ull << 30) + 1, RomReadStatus::TooLarge},
      {"over.smc", kMaxRomFileSize + 1, RomReadStatus::TooLarge},
      {"over-header.smc", kMaxRomFileSize + 512, RomReadStatus::TooLarge},
  };
  for (const Case& c : cases) {
    const fs::path path = dir.path() / c.name;
    WriteBytes(path, rom);
    // Growing the file after writing it adds zeros at the end and leaves the demo ROM's title in
    // place, so the size is what causes the refusal.
    fs::resize_file(path, c.size);
    const RomReadResult r = ReadRomFile(path);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_TRUE(r.file.empty());
  }
  // At the limit the title decides; a wrong one is found without the rest.
  std::vector<uint8_t> wrong = rom;
  wrong[kTitleOffset] = 'X';
  WriteBytes(dir.path() / "limit.smc", wrong);
  // The limit is inclusive: a file of exactly this size gets as far as the title check, while one
  // byte more is TooLarge.
  fs::resize_file(dir.path() / "limit.smc", kMaxRomFileSize);
  EXPECT_EQ(ReadRomFile(dir.path() / "limit.smc").status, RomReadStatus::WrongTitle);
  // A pipe is no ROM, and opening it does not wait for a writer.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0644), 0);
  EXPECT_EQ(ReadRomFile(dir.path() / "pipe").status, RomReadStatus::CannotOpen);
}

TEST(RomImage, ImageStartsAfterTheHeader) {
  RomImage rom;
  EXPECT_FALSE(rom.loaded());
  EXPECT_EQ(rom.romData(), nullptr);
  EXPECT_EQ(rom.imageSize(), 0u);
  // 0x1200 bytes less a 0x200 header leave an image of 0x1000. The 42 is the first byte past the
  // header, so romData()[0] reads it only if the header is skipped.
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
  // The inner folder makes "taken" non-empty, so its survival shows that the contents were kept
  // too.
  EXPECT_TRUE(fs::is_directory(dir.path() / "taken" / "inner"));
}

}  // namespace
}  // namespace varnel
