// The command-line tool as a new user meets it: the header checksum, outputs
// that would replace an input, unknown commands, addresses, summaries.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestData.h"
#include "TestFiles.h"
#include "varnel/common/RomImage.h"
#include "varnel/common/Version.h"
#include "varnel/demo/DemoRom.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;
using common::kExpectedTitle;
using common::kTitleOffset;
using testing::Bytes;
using testing::CmdRun;
using testing::ReadFileBytes;
using testing::ReadFileText;
using testing::WriteFileBytes;
using testing::WriteFileText;

constexpr size_t kMiB = 0x100000;

// A part of the image that counts `weight` times towards the checksum.
struct Part {
  size_t from, length;
  unsigned weight;
};

// The sum of the parts, with the pair at 0xFFDC either as stored or as a
// consistent pair counts (FF FF 00 00).
uint16_t WeightedSum(const Bytes& image, const std::vector<Part>& parts, bool asStored) {
  Bytes b = image;
  if (!asStored) {
    // A checksum and its complement add up to the same total whatever their value: each byte and
    // its inverse make 0xFF, as in 0x12 + 0xED, and there are two such pairs, 0x1FE in all. FF FF
    // 00 00 also sums to 0x1FE, so the result can be worked out before the real pair is known.
    b[0xFFDC] = 0xFF;
    b[0xFFDD] = 0xFF;
    b[0xFFDE] = 0x00;
    b[0xFFDF] = 0x00;
  }
  uint32_t sum = 0;
  for (const Part& p : parts) {
    uint32_t s = 0;
    for (size_t i = p.from; i < p.from + p.length; ++i) s += b[i];
    sum += s * p.weight;
  }
  // The header checksum is the low 16 bits of the sum. The 32-bit total has room to spare: 4 MiB
  // of 0xFF bytes add up to 0x3FC00000.
  return static_cast<uint16_t>(sum);
}

uint16_t Stored16(const Bytes& image, size_t offset) {
  // Stored low byte first.
  return static_cast<uint16_t>(image[offset] | (image[offset + 1] << 8));
}

Bytes WithCopierHeader(const Bytes& image, bool header) {
  if (!header) return image;
  // A sum that wrongly took in the header would be off by 0x40 + 0xAA + 0xBB = 0x1A5, so the
  // mistake cannot pass unnoticed.
  Bytes file(512, 0);
  file[0] = 0x40;  // something for a careless sum to trip over
  file[8] = 0xAA;
  file[9] = 0xBB;
  file.insert(file.end(), image.begin(), image.end());
  return file;
}

Bytes ImageOf(const Bytes& file) {
  // Image sizes here are multiples of 1024, so bit 0x200 of the file size is set only when the
  // 512-byte header is present, and its value is also the number of bytes to skip: 0x200200 gives
  // 0x200, 0x200000 gives 0.
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(file.size() & 0x200), file.end());
}

// The sample ROM with a pair that matches nothing.
Bytes DemoRomWithWrongChecksum(bool header) {
  Bytes file = demo::BuildDemoRom(header);
  // Read low byte first, this is complement 0x3412 and checksum 0x7856. They add up to 0xAC68
  // instead of the 0xFFFF of a matching pair.
  const uint8_t wrong[4] = {0x12, 0x34, 0x56, 0x78};
  std::memcpy(file.data() + (header ? 512 : 0) + 0xFFDC, wrong, 4);
  return file;
}

class ToolCommandsTest : public ::testing::Test {
 protected:
  CmdRun Varnel2(const std::string& args) {
    return testing::RunProgram(VARNEL2_EXE, args, dir_.path());
  }
  // The single quotes keep a path one argument, even with spaces in it.
  std::string Q(const fs::path& p) const { return "'" + p.string() + "'"; }

  testing::ScratchDir dir_{"tools"};
};

TEST_F(ToolCommandsTest, FixChecksumAsEmulatorsCheckIt) {
  // Sizes that are not a power of two count as mirrored: 3 MiB is 2 MiB once and
  // the last 1 MiB twice; 3.5 MiB is 2 MiB, 1 MiB and twice the last 0.5 MiB.
  struct Case {
    size_t size;
    std::vector<Part> parts;
  } const cases[] = {
      {2 * kMiB, {{0, 2 * kMiB, 1}}},
      {3 * kMiB, {{0, 2 * kMiB, 1}, {2 * kMiB, kMiB, 2}}},
      {4 * kMiB, {{0, 4 * kMiB, 1}}},
      {3 * kMiB + kMiB / 2, {{0, 2 * kMiB, 1}, {2 * kMiB, kMiB, 1}, {3 * kMiB, kMiB / 2, 2}}},
  };
  uint32_t seed = 1;
  for (const Case& c : cases) {
    // The seeds are fixed, so a failure can be repeated with the same bytes.
    Bytes image = testing::RandomBytes(c.size, seed++);
    // Random bytes hold no game title, so the expected one is put in. This comes before the sum is
    // taken, because the title bytes count towards it.
    std::memcpy(image.data() + kTitleOffset, kExpectedTitle.data(), kExpectedTitle.size());
    const uint16_t expected = WeightedSum(image, c.parts, false);
    for (const bool header : {false, true}) {
      SCOPED_TRACE(std::to_string(c.size) + (header ? " with copier header" : ""));
      const Bytes file = WithCopierHeader(image, header);
      WriteFileBytes(dir_ / "in.smc", file);
      const CmdRun r = Varnel2("fix-checksum " + Q(dir_ / "in.smc") + " -o " + Q(dir_ / "out.smc"));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const Bytes out = ReadFileBytes(dir_ / "out.smc");
      ASSERT_EQ(out.size(), file.size());
      const Bytes outImage = ImageOf(out);
      EXPECT_EQ(Stored16(outImage, 0xFFDE), expected);
      // The cast is needed because ~ works on an int: for 0x1234 it gives 0xFFFFEDCB, of which
      // only 0xEDCB is the complement.
      EXPECT_EQ(Stored16(outImage, 0xFFDC), static_cast<uint16_t>(~expected));
      // What an emulator sums: the image as written, pair included.
      EXPECT_EQ(WeightedSum(outImage, c.parts, true), expected);
      // Nothing but the four bytes changed, the copier header included.
      Bytes rest = out;
      // Puts the four input bytes back into a copy of the output, so that one comparison of the
      // whole files covers everything else. The offset moves by 512 when there is a copier header.
      std::memcpy(rest.data() + (header ? 512 : 0) + 0xFFDC,
                  file.data() + (header ? 512 : 0) + 0xFFDC, 4);
      EXPECT_TRUE(rest == file);
      char report[64];
      // The arguments are converted to unsigned because %X expects that type, while a uint16_t
      // would be passed as an int.
      std::snprintf(report, sizeof report, "checksum %04X, complement %04X", unsigned{expected},
                    unsigned{static_cast<uint16_t>(~expected)});
      EXPECT_NE(r.out.find(report), std::string::npos) << r.out;
    }
  }

  // In place; a second run finds it right and leaves the file alone.
  WriteFileBytes(dir_ / "rom.smc", DemoRomWithWrongChecksum(true));
  CmdRun r = Varnel2("fix-checksum " + Q(dir_ / "rom.smc") + " --in-place");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Repairing the pair must give back the very bytes the sample ROM is built with.
  EXPECT_EQ(ReadFileBytes(dir_ / "rom.smc"), demo::BuildDemoRom(true));
  const auto written = fs::last_write_time(dir_ / "rom.smc");
  r = Varnel2("fix-checksum " + Q(dir_ / "rom.smc") + " --in-place");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("(already right); the file was left as it was"), std::string::npos) << r.out;
  // Writing the same bytes again would leave the content equal but move the time, so only the time
  // shows that nothing was written.
  EXPECT_EQ(fs::last_write_time(dir_ / "rom.smc"), written);
}

TEST_F(ToolCommandsTest, CommandsKeepTheChecksumUnlessAskedToFixIt) {
  const Bytes original = DemoRomWithWrongChecksum(true);
  WriteFileBytes(dir_ / "in.smc", original);
  ASSERT_EQ(Varnel2("decompress " + Q(dir_ / "in.smc") + " --out " + Q(dir_.path())).exitCode, 0);
  // The folder name counts the copier header: the table at 0x130000 of the image lies at 0x130200
  // in this file.
  const fs::path list = dir_ / "00130200" / "compfile.txt";
  // Glyph 'A' made empty, so recompress has something to change.
  Bytes data = ReadFileBytes(dir_ / "00130200" / "VQ2_0000.dat");
  // A glyph takes 32 bytes in the data file, so 'A', number 65, fills bytes 2080 to 2111.
  std::fill_n(data.begin() + 32 * 'A', 32, 0);
  WriteFileBytes(dir_ / "00130200" / "VQ2_0000.dat", data);
  // A patch of two bytes at ROM offset 0x100000 (its offsets count the copier header).
  const uint8_t ips[] = {'P',  'A',  'T', 'C', 'H', 0x10, 0x02, 0x00,
                         0x00, 0x02, 'h', 'i', 'E', 'O',  'F'};
  WriteFileBytes(dir_ / "p.ips", Bytes(std::begin(ips), std::end(ips)));

  const std::string in = Q(dir_ / "in.smc");
  const std::string out = " -o " + Q(dir_ / "out.smc");
  // Each command starts from in.smc and writes out.smc, so no run builds on the result of another.
  for (const std::string& command :
       {"patch " + in + " " + Q(dir_ / "p.ips") + out, "recompress " + in + " " + Q(list) + out,
        "repack " + in + " " + Q(list) + out}) {
    for (const bool fix : {false, true}) {
      SCOPED_TRACE(command + (fix ? " --fix-checksum" : ""));
      // Removes the result of the run before, so that the file read below can only come from this
      // one.
      fs::remove(dir_ / "out.smc");
      const CmdRun r = Varnel2(command + (fix ? " --fix-checksum" : ""));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const Bytes image = ImageOf(ReadFileBytes(dir_ / "out.smc"));
      ASSERT_NE(image, ImageOf(original));  // the command did change the ROM
      if (fix) {
        // One part with weight 1 is right only for an image whose size is a power of two. Other
        // sizes need mirrored parts, as in the fix-checksum test.
        const uint16_t sum = WeightedSum(image, {{0, image.size(), 1}}, false);
        EXPECT_EQ(Stored16(image, 0xFFDE), sum);
        EXPECT_EQ(Stored16(image, 0xFFDC), static_cast<uint16_t>(~sum));
        // The note goes to standard error here, while fix-checksum reports on standard output.
        EXPECT_NE(r.err.find("out.smc: header checksum "), std::string::npos) << r.err;
      } else {
        // The end is exclusive, so this compares the four bytes 0xFFDC to 0xFFDF. The temporary
        // image lives until the whole expression is done, which keeps its iterator valid.
        EXPECT_TRUE(std::equal(image.begin() + 0xFFDC, image.begin() + 0xFFE0,
                               ImageOf(original).begin() + 0xFFDC));
        EXPECT_EQ(r.err.find("checksum"), std::string::npos) << r.err;
      }
    }
  }
}

TEST_F(ToolCommandsTest, AnOutputThatNamesAnInputIsRefused) {
  WriteFileBytes(dir_ / "a.smc", demo::BuildDemoRom(false));
  WriteFileBytes(dir_ / "b.smc", demo::BuildDemoRom(true));
  WriteFileText(dir_ / "list.txt", "");
  // A valid patch without records, so the refusals below cannot be put down to a bad patch.
  WriteFileBytes(dir_ / "p.ips", Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'});
  // A second name for a.smc. Comparing path texts would miss it, so the command must find out
  // which file a path leads to, and its message still names the path as it was given.
  fs::create_symlink(dir_ / "a.smc", dir_ / "link.smc");
  // A list in a folder of its own naming its data files relative to it.
  fs::create_directories(dir_ / "lists");
  WriteFileText(dir_ / "lists" / "blocks.txt",
                ".COMP VQ2_0000.dat 130000 130400 3 0\r\n.FONT glyphs.dat 140000 140020 3 1\r\n");
  // The data files are named only inside the list, not on the command line, so recompress and
  // repack must count them as inputs too.
  WriteFileBytes(dir_ / "lists" / "VQ2_0000.dat", Bytes(64, 0x11));
  WriteFileBytes(dir_ / "lists" / "glyphs.dat", Bytes(64, 0x22));
  const std::string blocks = Q(dir_ / "lists" / "blocks.txt");
  const std::string a = Q(dir_ / "a.smc");
  const std::string b = Q(dir_ / "b.smc");
  struct Case {
    std::string args;
    std::string named;  // the path the message names
    // True where the output is the ROM itself and the command can work in place: patch, repack and
    // fix-checksum below. Pointing to --in-place would be no help when the output is a patch, a
    // list or a data file, or for make-ips, decode and encode.
    bool inPlaceHint;
  } const cases[] = {
      {"make-ips " + a + " " + b + " -o " + a, (dir_ / "a.smc").string(), false},
      {"make-ips " + a + " " + b + " -o " + b, (dir_ / "b.smc").string(), false},
      {"make-ips " + a + " " + b + " -o " + Q(dir_ / "link.smc"), (dir_ / "link.smc").string(),
       false},
      {"patch " + a + " " + Q(dir_ / "p.ips") + " -o " + a, (dir_ / "a.smc").string(), true},
      {"patch " + a + " " + Q(dir_ / "p.ips") + " -o " + Q(dir_ / "p.ips"),
       (dir_ / "p.ips").string(), false},
      {"recompress " + a + " " + Q(dir_ / "list.txt") + " -o " + Q(dir_ / "list.txt"),
       (dir_ / "list.txt").string(), false},
      {"repack " + a + " " + Q(dir_ / "list.txt") + " -o " + Q(dir_ / "link.smc"),
       (dir_ / "link.smc").string(), true},
      {"recompress " + a + " " + blocks + " -o " + Q(dir_ / "lists" / "VQ2_0000.dat"),
       (dir_ / "lists" / "VQ2_0000.dat").string(), false},
      {"repack " + a + " " + blocks + " -o " + Q(dir_ / "lists" / "glyphs.dat"),
       (dir_ / "lists" / "glyphs.dat").string(), false},
      {"fix-checksum " + a + " -o " + a, (dir_ / "a.smc").string(), true},
      {"decode " + a + " 130400 -o " + a, (dir_ / "a.smc").string(), false},
      {"encode " + a + " -o " + a, (dir_ / "a.smc").string(), false},
  };
  const Bytes before = ReadFileBytes(dir_ / "a.smc");
  for (const Case& c : cases) {
    const CmdRun r = Varnel2(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    // A search from position 0 with rfind matches only at the start, so the message must open with
    // the program name and the path.
    EXPECT_EQ(r.err.rfind("varnel2: " + c.named +
                              ": the output is one of the input files; nothing was written",
                          0),
              0u)
        << c.args << "\n"
        << r.err;
    // Comparing two truth values checks both sides: the hint must be there when expected and
    // absent otherwise.
    EXPECT_EQ(r.err.find("--in-place") != std::string::npos, c.inPlaceHint) << c.args;
  }
  // Checked after all the cases, since a single one that wrote before refusing would show here.
  EXPECT_EQ(ReadFileBytes(dir_ / "a.smc"), before);
  EXPECT_EQ(ReadFileBytes(dir_ / "b.smc"), demo::BuildDemoRom(true));
  EXPECT_EQ(ReadFileText(dir_ / "list.txt"), "");
  EXPECT_EQ(ReadFileBytes(dir_ / "lists" / "VQ2_0000.dat"), Bytes(64, 0x11));
  EXPECT_EQ(ReadFileBytes(dir_ / "lists" / "glyphs.dat"), Bytes(64, 0x22));

  // A new file is no input; --in-place is how a ROM is written over.
  EXPECT_EQ(Varnel2("make-ips " + a + " " + b + " -o " + Q(dir_ / "new.ips")).exitCode, 0);
  EXPECT_EQ(Varnel2("patch " + a + " " + Q(dir_ / "p.ips") + " --in-place").exitCode, 0);
}

TEST_F(ToolCommandsTest, UnknownCommandsAndTheVersion) {
  // The list names every command, in the order of --help.
  const CmdRun help = Varnel2("--help");
  EXPECT_EQ(help.exitCode, 0);
  std::string commands = "commands:";
  // Collects the first word of each line that is indented by two spaces after the heading. The
  // newline that ends the heading is part of the first match, so the first command is found as
  // well. A line indented deeper would add an empty name, so the help must keep each command on
  // one line for the comparisons below to hold.
  for (size_t at = help.out.find("Subcommands:\n"); at != std::string::npos;) {
    at = help.out.find("\n  ", at);
    if (at == std::string::npos) break;
    at += 3;
    commands += " " + help.out.substr(at, help.out.find(' ', at) - at);
  }
  // These two checks fail if the loop found nothing, and they pin the order: encode right after
  // decode, repack right after fix-checksum.
  EXPECT_NE(commands.find(" decode encode "), std::string::npos) << commands;
  EXPECT_NE(commands.find(" fix-checksum repack"), std::string::npos) << commands;
  CmdRun r = Varnel2("frob x y");
  EXPECT_EQ(r.exitCode, 2);
  // The whole of standard error is compared, so no extra line may appear before or after the list.
  EXPECT_EQ(r.err, "varnel2: unknown command 'frob'\n" + commands +
                       "\nRun varnel2 --help for what each does.\n");
  r = Varnel2("");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "varnel2: a command is required\n" + commands +
                       "\nRun varnel2 --help for what each does.\n");

  r = Varnel2("--version");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "varnel2 " + std::string(common::VersionText()) + "\n");
  r = Varnel2("--help");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("docs/FORMATS.md"), std::string::npos);
  EXPECT_NE(r.out.find("IPS and BPS patches) are described in docs/FORMATS.md"), std::string::npos)
      << r.out;
  // Run from the build folder, where no copy lies beside it: where the install puts it.
  EXPECT_NE(r.out.find("docs/FORMATS.md, installed as /"), std::string::npos) << r.out;
  // The start of the path depends on where the program is installed, so only its leading slash and
  // this fixed tail are checked.
  EXPECT_NE(r.out.find("/share/doc/varnel2/FORMATS.md."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--version"), std::string::npos);
}

TEST_F(ToolCommandsTest, DecodeTakesGameAddressesAsDecompressDoes) {
  WriteFileBytes(dir_ / "rom.smc", demo::BuildDemoRom(true));
  const std::string rom = Q(dir_ / "rom.smc");
  // The block of glyph 'A'.
  const Bytes image = demo::BuildDemoImage();
  // The table at 0x130000 holds the low 16 bits of each block address, low byte first. The entry
  // of 'A', number 65, is at 0x130082. The bank, 13, is added in the text below.
  const unsigned low = image[0x130000 + 2 * 'A'] | (image[0x130000 + 2 * 'A' + 1] << 8);
  char offset[16];
  std::snprintf(offset, sizeof offset, "13%04X", low);
  // The file has a copier header, but the address is an offset in the image without it.
  const CmdRun plain = Varnel2("decode " + rom + " " + offset);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const Bytes glyph = demo::DemoGlyphRecord('A');
  ASSERT_TRUE(plain.out == std::string(glyph.begin(), glyph.end()));
  // Skips the two digits of the bank and keeps the four that all the spellings share.
  const std::string tail = offset + 2;
  // Only the low six bits of the bank count: 0xD3 & 0x3F and 0x53 & 0x3F are both 0x13, so each
  // spelling names the same block.
  for (const std::string& address :
       {"$D3" + tail, "D3" + tail, "0xD3" + tail, "$53" + tail, "0x13" + tail}) {
    // The quotes matter here: without them the shell would take $D3 for the start of a variable.
    const CmdRun r = Varnel2("decode " + rom + " '" + address + "'");
    EXPECT_EQ(r.exitCode, 0) << address << r.err;
    EXPECT_EQ(r.out, plain.out) << address;
    EXPECT_EQ(r.err, plain.err) << address;
  }
  const CmdRun bad = Varnel2("decode " + rom + " '$12XY'");
  // An address that cannot be read is a wrong command line, exit code 2. A readable one with no
  // block that decodes, as below, is a failure of the run, exit code 1.
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.err, "varnel2: not a hexadecimal address: $12XY\n");
  // A failure names the ROM.
  const CmdRun off = Varnel2("decode " + rom + " 1FFFFE");
  EXPECT_EQ(off.exitCode, 1);
  EXPECT_EQ(off.err.rfind("varnel2: " + (dir_ / "rom.smc").string() + ": block at 1FFFFE: ", 0), 0u)
      << off.err;
}

TEST_F(ToolCommandsTest, AListThatNamesNoBlockIsAnError) {
  WriteFileBytes(dir_ / "rom.smc", demo::BuildDemoRom(false));
  WriteFileText(dir_ / "empty.txt", "");
  WriteFileText(dir_ / "comments.txt", "// no block here\r\n COMP indented lines are skipped\r\n");
  // Even --force must not turn a list without blocks into a success.
  for (const std::string command : {"recompress --force", "repack"}) {
    for (const std::string list : {"empty.txt", "comments.txt"}) {
      const CmdRun r = Varnel2(command + " " + Q(dir_ / "rom.smc") + " " + Q(dir_ / list) + " -o " +
                               Q(dir_ / "out.smc"));
      EXPECT_EQ(r.exitCode, 1) << command << " " << list;
      EXPECT_NE(r.err.find("varnel2: " + (dir_ / list).string() +
                           ": the list names no block (no line begins with .COMP or .FONT)"),
                std::string::npos)
          << r.err;
      // No output file and no success message, so a mistyped list cannot pass for a finished job.
      EXPECT_EQ(r.err.find("has been saved"), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(dir_ / "out.smc"));
    }
  }
}

TEST_F(ToolCommandsTest, DecompressEndsWithASummaryOfBlocksAndErrors) {
  // Block 3's type byte made 1: it cannot be decoded.
  Bytes image = demo::BuildDemoImage();
  // Entry 3 of the table is at 0x130000 + 2 * 3.
  const uint32_t block3 = 0x130000 + (image[0x130006] | (image[0x130007] << 8));
  image[block3] = 1;
  // Written without a copier header, so the folder in the summary is 00130000 and not 00130200.
  WriteFileBytes(dir_ / "rom.smc", image);
  const CmdRun r = Varnel2("decompress " + Q(dir_ / "rom.smc") + " --out " + Q(dir_.path()));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Error: Block 3 at "), std::string::npos);
  // 512 blocks less the broken one make 511. The output folder held no earlier files, so the good
  // blocks are written, yet the exit code is still 1.
  EXPECT_EQ(r.err, "varnel2: " + (dir_ / "rom.smc").string() +
                       ": 511 of 512 blocks decompressed into " + (dir_ / "00130000").string() +
                       ", 1 error\n");
}

}  // namespace
}  // namespace varnel
