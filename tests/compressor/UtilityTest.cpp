#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CompressorFixture.h"
#include "varnel/common/FileLock.h"
#include "varnel/common/RomImage.h"
#include "varnel/compressor/BlockListFile.h"
#include "varnel/compressor/Encoder.h"
#include "varnel/compressor/Recompress.h"
#include "varnel/compressor/UtilityState.h"
#include "varnel/demo/RomBuilder.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace varnel {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadFileBytes;
using testing::ReadFileText;
using testing::ScratchDir;
using testing::WriteFileBytes;
using testing::WriteFileText;

// The sample ROM's bytes at the start of a file that is then made larger (sparse).
fs::path WriteDemoRomSparse(const fs::path& path) {
  WriteFileBytes(path, demo::BuildDemoRom(false));
  return path;
}

std::vector<std::string> Texts(const std::vector<ListEntry>& entries) {
  std::vector<std::string> texts;
  for (const ListEntry& e : entries) texts.push_back(e.text);
  return texts;
}

// --- Open ROM File ----------------------------------------------------------

TEST(OpenRomFile, CopierHeaderFromBitNineAndTheThreeMessages) {
  ScratchDir dir("open");
  UtilityState state;

  // A 1 MiB + 512 file has a header; a file of exactly 1 MiB opened next has none.
  demo::RomBuilder small(0x100000);
  WriteFileBytes(dir / "h.smc", small.Build(true));
  WriteFileBytes(dir / "p.smc", small.Build(false));
  OpenRomOutcome o = OpenRomFile(state, dir / "h.smc");
  ASSERT_TRUE(o.opened());
  EXPECT_EQ(o.message, "");
  EXPECT_EQ(state.romHeaderSize(), 512u);
  EXPECT_EQ(state.romFileSize(), 0x100200u);
  EXPECT_TRUE(state.RomLoaded());
  EXPECT_EQ(state.romPath, (dir / "h.smc").string());
  ASSERT_TRUE(OpenRomFile(state, dir / "p.smc").opened());
  EXPECT_EQ(state.romHeaderSize(), 0u);
  EXPECT_EQ(state.romPath, (dir / "p.smc").string());

  // A missing file: the ROM loaded before stays loaded, and so does its path.
  o = OpenRomFile(state, dir / "missing.smc");
  EXPECT_EQ(o.status, OpenRomStatus::CannotOpen);
  EXPECT_EQ(o.message, "Error: Could not open ROM file.");
  EXPECT_TRUE(state.RomLoaded());
  EXPECT_EQ(state.romPath, (dir / "p.smc").string());

  // A wrong title (here: differing in case only) leaves no ROM loaded.
  Bytes wrong = small.Build(false);
  wrong[0xFFC0 + 1] = 'a';
  WriteFileBytes(dir / "w.smc", wrong);
  o = OpenRomFile(state, dir / "w.smc");
  EXPECT_EQ(o.status, OpenRomStatus::WrongTitle);
  EXPECT_EQ(o.message, "This is not the correct ROM.\nPlease load the correct ROM file.");
  EXPECT_FALSE(state.RomLoaded());
  EXPECT_EQ(state.workRam, nullptr);
  EXPECT_EQ(state.romPath, (dir / "w.smc").string());

  // Too short to hold the title.
  WriteFileBytes(dir / "short.smc", Bytes(0xFFCE, 0));
  EXPECT_EQ(OpenRomFile(state, dir / "short.smc").status, OpenRomStatus::WrongTitle);

  // Far larger than any dump: refused unread; the ROM loaded before stays.
  ASSERT_TRUE(OpenRomFile(state, dir / "p.smc").opened());
  fs::resize_file(WriteDemoRomSparse(dir / "huge.smc"), kMaxRomFileSize + 1);
  o = OpenRomFile(state, dir / "huge.smc");
  EXPECT_EQ(o.status, OpenRomStatus::TooLarge);
  EXPECT_EQ(o.message,
            "This file is too large to be the correct ROM.\nPlease load the correct ROM file.");
  EXPECT_TRUE(state.RomLoaded());
  EXPECT_EQ(state.romPath, (dir / "p.smc").string());
}

// --- Save ROM File ----------------------------------------------------------

TEST(SaveRomFile, WritesTheWholeFileAndReportsIt) {
  ScratchDir dir("save");
  UtilityState state;
  EXPECT_FALSE(SaveRomFile(state).attempted);  // nothing loaded: nothing happens

  const fs::path rom = testing::WriteDemoRom(dir.path(), true);
  ASSERT_TRUE(OpenRomFile(state, rom).opened());
  state.rom.romData()[0x100] ^= 0xFF;
  const SaveRomOutcome saved = SaveRomFile(state);
  EXPECT_TRUE(saved.saved);
  EXPECT_EQ(saved.message, "\"demo.smc\" has been saved!");
  EXPECT_EQ(ReadFileBytes(rom), state.rom.file);  // copier header included
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SaveRomFile, AFailureIsReportedInsteadOfTheSuccess) {
  ScratchDir dir("savegone");
  UtilityState state;
  ASSERT_TRUE(OpenRomFile(state, testing::WriteDemoRom(dir.path(), false)).opened());
  state.romPath = (dir / "gone" / "demo.smc").string();
  const SaveRomOutcome saved = SaveRomFile(state);
  EXPECT_TRUE(saved.attempted);
  EXPECT_FALSE(saved.saved);
  EXPECT_EQ(saved.message, "Error: Could not open ROM file.");
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST(SaveRomFile, AFailedSaveLeavesTheOldFileAndSaysSo) {
  ScratchDir dir("savefail");
  UtilityState state;
  const fs::path rom = testing::WriteDemoRom(dir.path(), false);
  const Bytes before = ReadFileBytes(rom);
  ASSERT_TRUE(OpenRomFile(state, rom).opened());
  state.rom.romData()[0x100] ^= 0xFF;

  // Write-protected (refused even for root, whom nothing else stops).
  ::chmod(rom.c_str(), 0444);
  SaveRomOutcome saved = SaveRomFile(state);
  EXPECT_TRUE(saved.attempted);
  EXPECT_FALSE(saved.saved);
  EXPECT_EQ(saved.message, "Error: ROM file is read-only. It was not saved.");
  EXPECT_FALSE(saved.detail.empty());
  EXPECT_EQ(ReadFileBytes(rom), before);
  ::chmod(rom.c_str(), 0644);

  // Another program saving it holds its lock for longer than the save waits.
  {
    const LockResult other = LockTarget(rom);
    ASSERT_EQ(other.status, LockStatus::Locked);
    saved = SaveRomFile(state);
  }
  EXPECT_FALSE(saved.saved);
  EXPECT_EQ(saved.message,
            "Error: Another program is saving the ROM file. It was not saved; please try again.");
  EXPECT_EQ(ReadFileBytes(rom), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// --- Decompress Block -------------------------------------------------------

TEST(DecompressTableToFiles, OneRecordAndOneLinePerBlock) {
  for (const bool header : {false, true}) {
    ScratchDir dir("decomp");
    UtilityState state;
    state.startDir = dir.path();
    ASSERT_TRUE(OpenRomFile(state, testing::WriteDemoRom(dir.path(), header)).opened());

    // Twice: the second run replaces both files.
    DecompressOutcome o;
    for (int run = 0; run < 2; ++run) o = DecompressTableToFiles(state, kFontTableOffset);
    ASSERT_TRUE(o.ran);
    EXPECT_TRUE(o.clearList);
    EXPECT_EQ(o.message, "");
    EXPECT_FALSE(o.HasErrors());
    const fs::path folder = dir / (header ? "00130200" : "00130000");
    EXPECT_EQ(o.folder, folder);
    ASSERT_EQ(o.entries.size(), demo::kDemoGlyphCount);
    for (const ListEntry& e : o.entries) {
      EXPECT_EQ(e.text, "Sucessfully decompressed to \"VQ2_0000.dat\"");
    }

    // The sample font's own glyph records, in table order.
    Bytes expected;
    for (uint32_t g = 0; g < demo::kDemoGlyphCount; ++g) {
      const Bytes record = demo::DemoGlyphRecord(g);
      expected.insert(expected.end(), record.begin(), record.end());
    }
    EXPECT_EQ(ReadFileBytes(folder / "VQ2_0000.dat"), expected);

    // The lines hold ROM offsets, counted without the header. The sample's blocks
    // lie back to back from the end of its table, so each ends where the table
    // puts the next, and the last where its own block ends.
    const Bytes image = testing::ImageOf(state.rom.file);
    auto entry = [&](uint32_t k) {
      return kFontTableOffset + image[kFontTableOffset + 2 * k] +
             256u * image[kFontTableOffset + 2 * k + 1];
    };
    std::string list;
    for (uint32_t k = 0; k < demo::kDemoGlyphCount; ++k) {
      const uint32_t end =
          k + 1 < demo::kDemoGlyphCount
              ? entry(k + 1)
              : entry(k) +
                    static_cast<uint32_t>(MakeCompressedBlock(demo::DemoGlyphRecord(k), 3).size());
      list += FormatFontLine((folder / "VQ2_0000.dat").string(), entry(k), end, 3, k);
    }
    EXPECT_EQ(ReadFileText(folder / "compfile.txt"), list);
    EXPECT_EQ(entry(0), 0x130400u);
  }
}

TEST(DecompressTableToFiles, ABlockThatDoesNotDecodeKeepsTheRecordsInStep) {
  ScratchDir dir("decompbad");
  // Three blocks: LZSS, an unknown type 1, LZSS.
  const Bytes a(32, 0x11), c(32, 0x33);
  Bytes bad = {1, 32, 0, 0, 0};
  demo::RomBuilder builder(0x200000);
  builder.PutBlockTable(kFontTableOffset,
                        {MakeCompressedBlock(a, 3), bad, MakeCompressedBlock(c, 3)});
  WriteFileBytes(dir / "rom.smc", builder.Build(false));
  UtilityState state;
  state.startDir = dir.path();
  ASSERT_TRUE(OpenRomFile(state, dir / "rom.smc").opened());

  const DecompressOutcome o = DecompressTableToFiles(state, kFontTableOffset);
  ASSERT_EQ(o.entries.size(), 3u);
  EXPECT_FALSE(o.entries[0].error);
  EXPECT_TRUE(o.entries[1].error);
  const uint32_t at = 0x130006 + static_cast<uint32_t>(MakeCompressedBlock(a, 3).size());
  char where[64];
  std::snprintf(where, sizeof where, "Error: Block 1 at %08X not decompressed", at);
  EXPECT_EQ(o.entries[1].text.rfind(where, 0), 0u) << o.entries[1].text;
  Bytes expected = a;
  expected.insert(expected.end(), 32, 0);
  expected.insert(expected.end(), c.begin(), c.end());
  EXPECT_EQ(ReadFileBytes(o.dataFile), expected);

  // Its line names no room (end = start), so recompressing it is refused.
  const std::vector<std::string> lines = SplitListLines(ReadFileText(o.listFile));
  ASSERT_EQ(lines.size(), 3u);
  std::snprintf(where, sizeof where, "%08X  %08X  01     1", at, at);
  EXPECT_NE(lines[1].find(where), std::string::npos) << lines[1];
  const Bytes before = state.rom.file;
  const RecompressOutcome r = RecompressList(state, o.listFile);
  EXPECT_EQ(Texts(r.entries)[1], "Error: Invalid data block. [ VQ2_0000.dat ] ");
  EXPECT_EQ(state.rom.file, before);
}

TEST(DecompressTableToFiles, AFailingRunLeavesTheFilesOfAnEarlierOne) {
  ScratchDir dir("decompkeep");
  UtilityState state;
  state.startDir = dir.path();
  ASSERT_TRUE(OpenRomFile(state, testing::WriteDemoRom(dir.path(), false)).opened());
  const DecompressOutcome first = DecompressTableToFiles(state, kFontTableOffset);
  ASSERT_TRUE(first.written);
  // The user edits a glyph; then the ROM's font stops decoding (block 2's type).
  Bytes edited = ReadFileBytes(first.dataFile);
  edited[64] ^= 0xFF;
  WriteFileBytes(first.dataFile, edited);
  const std::string list = ReadFileText(first.listFile);
  const uint32_t block2 = testing::FontBlocks(state.rom.file)[2].start;
  state.rom.romData()[block2] = 1;

  const DecompressOutcome failed = DecompressTableToFiles(state, kFontTableOffset);
  EXPECT_FALSE(failed.written);
  EXPECT_EQ(failed.message,
            "Error: Not every block could be decompressed. \"VQ2_0000.dat\" and \"compfile.txt\" "
            "were left as they were.");
  EXPECT_TRUE(failed.HasErrors());
  // The message list still shows each block's entry.
  EXPECT_TRUE(failed.clearList);
  ASSERT_EQ(failed.entries.size(), demo::kDemoGlyphCount);
  EXPECT_TRUE(failed.entries[2].error);
  EXPECT_EQ(failed.entries[3].text, "Sucessfully decompressed to \"VQ2_0000.dat\"");
  EXPECT_EQ(ReadFileBytes(first.dataFile), edited);
  EXPECT_EQ(ReadFileText(first.listFile), list);

  // Into a folder that holds neither file, the same run writes both (the
  // failed block's record empty), as before.
  const DecompressOutcome fresh = DecompressTableToFiles(state, kFontTableOffset, dir / "new");
  EXPECT_TRUE(fresh.written);
  EXPECT_TRUE(fs::exists(fresh.dataFile));
  EXPECT_TRUE(fs::exists(fresh.listFile));
}

TEST(DecompressTableToFiles, WarnsOfBlocksThatAreNotOneGlyphAndOfATablePastTheImage) {
  ScratchDir dir("decompwarn");
  const Bytes a(32, 0x11), longer(40, 0x22);
  demo::RomBuilder builder(0x200000);
  const auto places = builder.PutBlockTable(
      kFontTableOffset,
      {MakeCompressedBlock(a, 3), MakeCompressedBlock(longer, 3), MakeCompressedBlock({}, 3)});
  WriteFileBytes(dir / "rom.smc", builder.Build(false));
  // An image that ends inside its table: entry 0 (4) puts the end of the table
  // past the image, and block 0 there.
  demo::RomBuilder cut(0x130002);
  cut.Put16(kFontTableOffset, 0x0004);
  WriteFileBytes(dir / "cut.smc", cut.Build(false));

  struct Case {
    const char* rom;
    std::vector<ListEntry> entries;
    Bytes data;
  };
  char at1[96], at2[96];
  std::snprintf(at1, sizeof at1,
                "Warning: Block 1 at %08X holds 40 bytes, not one 32-byte glyph record.",
                places[1].first);
  std::snprintf(at2, sizeof at2,
                "Warning: Block 2 at %08X holds 0 bytes, not one 32-byte glyph record.",
                places[2].first);
  const std::string at0 =
      "Error: Block 0 at 00130004 not decompressed (the block header lies outside the ROM "
      "image). Its glyph record was left empty.";
  const std::string done = "Sucessfully decompressed to \"VQ2_0000.dat\"";
  Bytes data = a;
  data.insert(data.end(), longer.begin(), longer.begin() + 32);  // one record each
  data.insert(data.end(), 32, 0);
  const Case cases[] = {
      {"rom.smc", {{done, false}, {done, false}, {at1, false}, {done, false}, {at2, false}}, data},
      {"cut.smc",
       {{at0, true},
        {"Error: The block table at 00130000 runs past the end of the ROM image.", true}},
       Bytes(32, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rom);
    UtilityState state;
    // A folder of its own: a run with errors writes no files over earlier ones.
    state.startDir = dir.path() / (std::string(c.rom) + ".out");
    ASSERT_TRUE(OpenRomFile(state, dir / c.rom).opened());
    const DecompressOutcome o = DecompressTableToFiles(state, kFontTableOffset);
    EXPECT_EQ(o.message, "");
    EXPECT_EQ(o.entries, c.entries);
    EXPECT_EQ(ReadFileBytes(o.dataFile), c.data);
  }
}

TEST(DecompressTableToFiles, TheFolderCannotBeMade) {
  ScratchDir dir("decompdir");
  UtilityState state;
  ASSERT_TRUE(OpenRomFile(state, testing::WriteDemoRom(dir.path(), false)).opened());
  WriteFileText(dir / "file", "x");  // a file where the parent folder should be
  const DecompressOutcome o = DecompressTableToFiles(state, kFontTableOffset, dir / "file");
  EXPECT_EQ(o.message, "Error: Could not create needed directory.");
  EXPECT_FALSE(o.clearList);
  EXPECT_TRUE(o.entries.empty());

  // The folder is there but the list file cannot be made in it (a folder of
  // that name): the same message, the message list stays and nothing is written.
  fs::create_directories(dir / "out" / "00130000" / "compfile.txt" / "keep");
  const DecompressOutcome l = DecompressTableToFiles(state, kFontTableOffset, dir / "out");
  EXPECT_EQ(l.message, "Error: Could not create needed directory.");
  EXPECT_FALSE(l.clearList);
  EXPECT_TRUE(l.entries.empty());
  EXPECT_FALSE(fs::exists(dir / "out" / "00130000" / "VQ2_0000.dat"));

  // The list file is written but the data file cannot be (a folder of its name).
  fs::create_directories(dir / "data" / "00130000" / "VQ2_0000.dat" / "keep");
  const DecompressOutcome d = DecompressTableToFiles(state, kFontTableOffset, dir / "data");
  EXPECT_EQ(d.message, "Fatal Error: Could not open output file. Closing decompressor...");
  EXPECT_TRUE(d.HasErrors());
  EXPECT_TRUE(fs::is_directory(dir / "data" / "00130000" / "VQ2_0000.dat" / "keep"));

  UtilityState none;
  EXPECT_FALSE(DecompressTableToFiles(none, kFontTableOffset, dir.path()).ran);
}

// --- Recompress Block -------------------------------------------------------

class RecompressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.startDir = dir_.path();
    ASSERT_TRUE(OpenRomFile(state_, testing::WriteDemoRom(dir_.path(), true)).opened());
    const DecompressOutcome o = DecompressTableToFiles(state_, kFontTableOffset);
    ASSERT_FALSE(o.HasErrors());
    dataFile_ = o.dataFile;
    listFile_ = o.listFile;
    original_ = state_.rom.file;
    places_ = testing::FontBlocks(testing::ImageOf(original_));
  }

  void SetGlyph(uint32_t k, const Bytes& record) {
    Bytes data = ReadFileBytes(dataFile_);
    std::copy(record.begin(), record.end(), data.begin() + 32 * k);
    WriteFileBytes(dataFile_, data);
  }

  // A list of our own, in the folder of the data file.
  fs::path List(const std::string& text) {
    const fs::path path = dataFile_.parent_path() / "mine.txt";
    WriteFileText(path, text);
    return path;
  }

  ScratchDir dir_{"recomp"};
  UtilityState state_;
  fs::path dataFile_, listFile_;
  Bytes original_;
  std::vector<testing::BlockPlace> places_;
};

TEST_F(RecompressTest, AnUnchangedListLeavesTheRomByteIdentical) {
  const RecompressOutcome o = RecompressList(state_, listFile_);
  EXPECT_TRUE(o.opened);
  EXPECT_FALSE(o.HasErrors());
  ASSERT_EQ(o.entries.size(), demo::kDemoGlyphCount);
  EXPECT_EQ(o.entries[0].text, "Success: Data was recompressed completely! [ VQ2_0000.dat ] ");
  EXPECT_EQ(o.blocksWritten, demo::kDemoGlyphCount);
  EXPECT_EQ(state_.rom.file, original_);
}

TEST_F(RecompressTest, AnEditedGlyphChangesItsBlockOnly) {
  // Glyph 0 is empty; glyph 65 ('A') takes its shape, which needs more room
  // than block 0 has. The other way round fits: 'A' becomes empty.
  SetGlyph(65, Bytes(32, 0));
  const RecompressOutcome o = RecompressList(state_, listFile_);
  EXPECT_FALSE(o.HasErrors());
  const std::vector<Bytes> before = testing::DecodeFont(testing::ImageOf(original_));
  const std::vector<Bytes> after = testing::DecodeFont(testing::ImageOf(state_.rom.file));
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k], k == 65 ? Bytes(32, 0) : before[k]) << "glyph " << k;
  }
  // Only bytes inside block 65 changed; the rest of its old space kept its bytes.
  for (size_t i = 0; i < original_.size(); ++i) {
    if (state_.rom.file[i] != original_[i]) {
      ASSERT_GE(i - 512, places_[65].start);
      ASSERT_LT(i - 512, places_[65].start + 10);  // the 10-byte block of 32 zero bytes
    }
  }
}

TEST_F(RecompressTest, AGlyphThatNoLongerFitsGivesTheTwoFontEntries) {
  SetGlyph(5, testing::IncompressibleGlyph());
  const RecompressOutcome o = RecompressList(state_, listFile_);
  ASSERT_EQ(o.entries.size(), demo::kDemoGlyphCount + 1);
  const int64_t excess = 5 + 36 - int64_t{places_[5].end - places_[5].start};
  ASSERT_GT(excess, 0);
  EXPECT_EQ(o.entries[5].text,
            "FONT Error: Data size too large to recompress. [ VQ2_0000.dat ] [ " +
                std::to_string(excess) + " BYTES over ]");
  EXPECT_EQ(o.entries[6].text, "            Font Char = 00A0.");
  EXPECT_TRUE(o.entries[5].error && o.entries[6].error);
  EXPECT_FALSE(o.entries[7].error);
  EXPECT_EQ(state_.rom.file, original_);  // the old block stays
}

TEST_F(RecompressTest, ListAndDataFileFailures) {
  // The list itself: a message box, the image untouched.
  RecompressOutcome o = RecompressList(state_, dir_ / "missing.txt");
  EXPECT_FALSE(o.opened);
  EXPECT_EQ(o.message, "Error: Could not open TEXT SOURCE file.");

  // A missing data file: its entry, the line is skipped, and the window is not
  // given a turn after it.
  int turns = 0;
  RecompressObserver observer;
  observer.lineDone = [&] { return ++turns, true; };
  char line[160];
  std::snprintf(line, sizeof line, ".FONT gone/VQ2_0000.dat %X %X 3 0\r\n.FONT VQ2_0000.dat\r\n",
                places_[0].start, places_[0].end);
  o = RecompressList(state_, List(line), observer);
  EXPECT_EQ(Texts(o.entries), (std::vector<std::string>{
                                  "Fatal Error: Could not open \"VQ2_0000.dat\".",
                                  "Success: Data was recompressed completely! [ VQ2_0000.dat ] "}));
  EXPECT_EQ(turns, 1);
  EXPECT_TRUE(o.HasErrors());
}

TEST_F(RecompressTest, FirstLineDefaultsAndTheLinesThatAreRefused) {
  const auto& p0 = places_[0];
  char text[1024];
  std::snprintf(text, sizeof text,
                // First line without type and index: type 3 and glyph 0 are taken.
                ".font VQ2_0000.dat %X %X\r\n"
                // Another type: refused, nothing written.
                ".FONT VQ2_0000.dat %X %X 1 0\r\n"
                // Past the end of the image, and an end before start + 5.
                ".FONT VQ2_0000.dat 1FFFF0 200010 3 0\r\n"
                ".FONT VQ2_0000.dat 130400 130402 3 0\r\n"
                // A glyph index past the end of the data file (512 records).
                ".FONT VQ2_0000.dat %X %X 3 512\r\n"
                // Skipped lines: leading blank, other words, a blank line.
                " .FONT VQ2_0000.dat %X %X 3 0\r\n; comment\r\n\r\n",
                p0.start, p0.end, p0.start, p0.end, p0.start, p0.end, p0.start, p0.end);
  int turns = 0;
  RecompressObserver observer;
  observer.lineDone = [&] { return ++turns, true; };
  const RecompressOutcome o = RecompressList(state_, List(text), observer);
  EXPECT_EQ(Texts(o.entries),
            (std::vector<std::string>{
                "Success: Data was recompressed completely! [ VQ2_0000.dat ] ",
                "Error: Invalid data block. [ VQ2_0000.dat ] ",
                "FONT Error: Block does not lie inside the ROM image. [ VQ2_0000.dat ] "
                "[ 001FFFF0 - 00200010 ]",
                "            Font Char = 0000.",
                "FONT Error: Block does not lie inside the ROM image. [ VQ2_0000.dat ] "
                "[ 00130400 - 00130402 ]",
                "            Font Char = 0000.",
                "FONT Error: Glyph record lies past the end of the data file. [ VQ2_0000.dat ] ",
                "            Font Char = 4000.",
            }));
  EXPECT_EQ(turns, 8);  // every line whose data were read, and the skipped ones
  EXPECT_EQ(state_.rom.file, original_);
}

TEST_F(RecompressTest, CompLinesTakeTheWholeFile) {
  const auto& p = places_[65];  // 'A': room for 32 equal bytes
  WriteFileBytes(dataFile_.parent_path() / "ten.bin", Bytes(32, 0xAA));
  WriteFileBytes(dataFile_.parent_path() / "big.bin", Bytes(70000, 0));
  char text[256];
  std::snprintf(text, sizeof text,
                ".COMP ten.bin %X %X 3 0\r\n.COMP big.bin\r\n.COMPX ten.bin %X %X 3 0\r\n", p.start,
                p.end, p.start, p.end);
  const RecompressOutcome o = RecompressList(state_, List(text));
  EXPECT_EQ(Texts(o.entries),
            (std::vector<std::string>{
                "Success: Data was recompressed completely! [ ten.bin ] ",
                "Error: Data file too large for a block. [ big.bin ] [ 4465 BYTES over 65535 ]",
                "Success: Data was recompressed completely! [ ten.bin ] ",
            }));
  EXPECT_EQ(testing::DecodeFont(testing::ImageOf(state_.rom.file))[65], Bytes(32, 0xAA));
}

TEST_F(RecompressTest, TheObserverSeesEveryEntryAndCanEndTheRun) {
  int cleared = 0, turns = 0;
  std::vector<ListEntry> seen;
  RecompressObserver observer;
  observer.listCleared = [&] { ++cleared; };
  observer.entryAdded = [&](const ListEntry& e) { seen.push_back(e); };
  observer.lineDone = [&] { return ++turns < 3; };
  const RecompressOutcome o = RecompressList(state_, listFile_, observer);
  EXPECT_TRUE(o.stopped);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(turns, 3);
  EXPECT_EQ(seen, o.entries);
  EXPECT_EQ(o.entries.size(), 3u);

  UtilityState none;
  EXPECT_FALSE(RecompressList(none, listFile_).ran);
}

TEST_F(RecompressTest, AListInAFolderWithBlanksReadsBack) {
  ScratchDir dir("blank dir");
  UtilityState state;
  state.startDir = dir / "my work";
  ASSERT_TRUE(OpenRomFile(state, testing::WriteDemoRom(dir.path(), false)).opened());
  const DecompressOutcome d = DecompressTableToFiles(state, kFontTableOffset);
  ASSERT_FALSE(d.HasErrors());
  const RecompressOutcome o = RecompressList(state, d.listFile);
  EXPECT_FALSE(o.HasErrors()) << o.entries.front().text;
  EXPECT_EQ(o.blocksWritten, demo::kDemoGlyphCount);
}

}  // namespace
}  // namespace varnel
