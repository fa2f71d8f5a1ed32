// The window-free parts of the translator's workflow: how the script's lines
// and codes are shown (against the search and the encoder), the string marks,
// and Create IPS Patch.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "varnel/common/RomImage.h"
#include "varnel/editor/BpsPatch.h"
#include "varnel/editor/EditorState.h"
#include "varnel/editor/IpsPatch.h"
#include "varnel/editor/PatchMaking.h"
#include "varnel/editor/ScriptSyntax.h"
#include "varnel/editor/TextSearch.h"
#include "varnel/editor/TranslatedText.h"
#include "varnel/render/StringMarks.h"
#include "varnel/render/TextFit.h"

using namespace varnel::editor;
using namespace varnel::render;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

namespace varnel {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<CodeSpan> Scan(std::string_view line) {
  std::array<CodeSpan, kMaxCodesPerPiece> spans{};
  const size_t n = ScanCodes(line, spans);
  return {spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(n)};
}

// The bytes the encoder writes for one line, the closing 0xFF left off.
Bytes EncodeLine(std::string_view line) {
  Bytes out(kTranslatedTextSize);
  const std::string_view lines[] = {line};
  const EncodeResult r = EncodeTranslatedText(lines, out);
  return Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.length - 1));
}

struct UnknownCodes final : EncodedTextReader {
  std::vector<std::string> codes;
  void Byte(uint8_t) override {}
  void UnknownCode(std::string_view code) override { codes.emplace_back(code); }
};

std::vector<std::string> EncoderUnknownCodes(std::string_view line) {
  const std::string text = ".STRING 0\n" + std::string(line) + "\n";
  UnknownCodes reader;
  EncodeSection(std::string_view(text), 0, reader);
  return reader.codes;
}

struct SpanCase {
  std::string line;
  std::vector<std::tuple<int, int, CodeKind>> spans;
};

TEST(ScanCodes, CodesAsTheEncoderReadsThem) {
  using K = CodeKind;
  const SpanCase cases[] = {
      {"Hello, [PLAYER]!", {{7, 8, K::Named}}},
      {"[player][NewLine]", {{0, 8, K::Named}, {8, 9, K::Named}}},
      {"[PLAYR] and [Hero_2]", {{0, 7, K::UnknownCode}, {12, 8, K::UnknownCode}}},
      {"[$FD01]x", {{0, 7, K::HexGroup}}},
      {"[$]", {{0, 3, K::HexGroup}}},
      // An odd digit count: the last pair takes the ']' and the group goes on.
      {"[$ABC]x]", {{0, 8, K::BadHexGroup}}},
      {"[$AB] [$G0]", {{0, 5, K::HexGroup}, {6, 5, K::BadHexGroup}}},
      {"[$AB", {{0, 4, K::BadHexGroup}}},
      // No code: a digit first, a blank, nothing between the brackets, no ']'.
      {"[1UP] [A B] [] [ABC", {}},
      {"[[PLAYER]", {{1, 8, K::Named}}},
      {"[" + std::string(32, 'A') + "]", {{0, 34, K::UnknownCode}}},
      {"[" + std::string(33, 'A') + "]", {}},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<CodeSpan> spans = Scan(c.line);
    ASSERT_EQ(spans.size(), c.spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(spans[i].start, std::get<0>(c.spans[i]));
      EXPECT_EQ(spans[i].length, std::get<1>(c.spans[i]));
      EXPECT_EQ(spans[i].kind, std::get<2>(c.spans[i]));
    }
  }
}

// On random lines: a named code is one byte, a group encodes alone as it does in
// the line, the text between spans is written character for character, and the
// unknown codes are the ones the encoder reports.
TEST(ScanCodes, AgreesWithTheEncoderOnRandomLines) {
  const std::string_view parts[] = {"[PLAYER]", "[newline]", "[$",    "]", "[", "$",
                                    "A",        "f",         "0",     "9", "G", " ",
                                    "_",        "[PLAYR]",   "[Abc1", "x"};
  std::mt19937 random(13);
  for (int round = 0; round < 4000; ++round) {
    std::string line;
    const int n = static_cast<int>(random() % 14);
    for (int i = 0; i < n; ++i) line += parts[random() % std::size(parts)];
    SCOPED_TRACE(line);
    const std::vector<CodeSpan> spans = Scan(line);
    Bytes joined;
    std::vector<std::string> unknown;
    size_t at = 0;
    auto plain = [&](size_t end) {
      const std::string_view text = std::string_view(line).substr(at, end - at);
      const Bytes bytes = EncodeLine(text);
      ASSERT_EQ(bytes, Bytes(text.begin(), text.end()));
      joined.insert(joined.end(), bytes.begin(), bytes.end());
    };
    for (const CodeSpan& s : spans) {
      ASSERT_GE(s.start, at);
      plain(s.start);
      const std::string_view code = std::string_view(line).substr(s.start, s.length);
      const Bytes bytes = EncodeLine(code);
      if (s.kind == CodeKind::Named) {
        EXPECT_EQ(bytes.size(), 1u);
      }
      if (s.kind == CodeKind::UnknownCode) unknown.emplace_back(code);
      joined.insert(joined.end(), bytes.begin(), bytes.end());
      at = s.start + s.length;
    }
    plain(line.size());
    EXPECT_EQ(joined, EncodeLine(line));
    EXPECT_EQ(unknown, EncoderUnknownCodes(line));
  }
}

std::vector<ScriptLineKind> Kinds(const std::string& script) {
  std::vector<ScriptLineKind> kinds;
  bool in = false;
  size_t at = 0;
  // A final line break ends the last line, as in the editor's files.
  while (at < script.size() || (at == 0 && script.empty())) {
    size_t end = script.find('\n', at);
    if (end == std::string::npos) end = script.size();
    const ScriptLine line = ClassifyScriptLine(std::string_view(script).substr(at, end - at), in);
    kinds.push_back(line.kind);
    in = line.inSectionAfter;
    at = end + 1;
  }
  return kinds;
}

TEST(ClassifyScriptLine, SectionsAsTheSearchAndTheCollectionSeeThem) {
  using K = ScriptLineKind;
  const std::string script =
      "// Do not erase these: \n"  // outside
      "// .STRING #\n"             // no digit: the search never stops here
      ".ENDS\n"                    // outside a section it closes nothing
      ".string 4\n"                // any case
      "Hi [PLAYER]\n"
      ".STRING 5\n"  // inside the open section: text of string 4, start of 5
      "  .ENDS \r\n"
      "note .STRING 12 here\n"  // the search finds it anywhere in a line
      ".endsX\n"                // begins with .ENDS, any case
      "after";
  const std::vector<K> expected = {K::Outside,     K::Outside,      K::Outside,    K::SectionStart,
                                   K::SectionText, K::SectionStart, K::SectionEnd, K::SectionStart,
                                   K::SectionEnd,  K::Outside};
  EXPECT_EQ(Kinds(script), expected);
  EXPECT_EQ(ClassifyScriptLine(std::string_view(".STRING  5"), false).kind, K::Outside);
  // A closing line that also holds a ".STRING" line: the next section starts after it.
  EXPECT_TRUE(ClassifyScriptLine(std::string_view(".ENDS .STRING 3"), true).inSectionAfter);
}

// Every section the search finds: its text lines are the lines after its
// ".STRING" line up to the closing line the classification names.
TEST(ClassifyScriptLine, AgreesWithTheSectionCollectionOnRandomScripts) {
  const std::string_view lines[] = {".STRING 0",    ".STRING 1",    ".string 2", ".ENDS",
                                    " .ENDS ",      ".ENDSx",       "text",      "",
                                    "// .STRING #", "a .STRING 1 b"};
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    std::string script;
    const int n = static_cast<int>(random() % 12);
    std::vector<std::string_view> chosen;
    for (int i = 0; i < n; ++i) {
      chosen.push_back(lines[random() % std::size(lines)]);
      script += std::string(chosen.back()) + "\n";
    }
    SCOPED_TRACE(script);
    const std::vector<ScriptLineKind> kinds = Kinds(script);
    size_t lineStart = 0;
    for (size_t i = 0; i < chosen.size(); ++i) {
      if (kinds[i] == ScriptLineKind::SectionStart ||
          (kinds[i] == ScriptLineKind::SectionEnd &&
           ClassifyScriptLine(chosen[i], true).inSectionAfter)) {
        std::vector<std::string_view> expected;
        for (size_t k = i + 1; k < chosen.size() && kinds[k] != ScriptLineKind::SectionEnd; ++k) {
          expected.push_back(chosen[k]);
        }
        EXPECT_EQ(SectionTextLines(std::string_view(script), lineStart), expected) << "line " << i;
      }
      lineStart += chosen[i].size() + 1;
    }
  }
}

TEST(StringMarks, TheMarkOfEveryStringIsTheFitCheckOfItsSection) {
  const std::string script =
      ".STRING 0\nFits.\n.ENDS\n"
      ".STRING 1\n\n.ENDS\n"
      ".STRING 2\n" +
      std::string(40, 'W') +
      "\n.ENDS\n"
      ".STRING 3\nHi [PLAYR]\n.ENDS\n"
      ".STRING 4\n1\n2\n3\n4\n5\n6\n7\n.ENDS\n";
  std::vector<StringMark> marks;
  for (bool vwf : {false, true}) {
    MarkScript(std::string_view(script), 6, vwf, marks);
    const std::vector<StringMark> expected = {StringMark::Fits,       StringMark::Untranslated,
                                              StringMark::DoesNotFit, StringMark::UnknownCode,
                                              StringMark::DoesNotFit, StringMark::Untranslated};
    EXPECT_EQ(marks, expected);
    for (uint32_t n = 0; n < 6; ++n) {
      EXPECT_EQ(marks[n], MarkOf(CheckStringFit(std::string_view(script), n, vwf)));
    }
  }
  // A line too long and an unknown code: the overflow is what the mark tells.
  MarkScript(std::string_view(".STRING 0\n[PLAYR]" + std::string(40, 'W') + "\n"), 1, false, marks);
  EXPECT_EQ(marks, std::vector<StringMark>{StringMark::DoesNotFit});
}

// --- Create IPS Patch ---

common::RomImage Image(const Bytes& file, const fs::path& path) {
  common::RomImage rom;
  rom.file = file;
  rom.romHeaderSize = common::CopierHeaderSize(file.size());
  rom.romPath = path.string();
  return rom;
}

TEST(CountIpsRecords, PlainRunCutShortAndEmpty) {
  const Bytes patch = {'P', 'A', 'T', 'C', 'H', 0, 0, 1,    0, 2, 0xAA, 0xBB,  // plain
                       0,   1,   0,   0,   0,   0, 9, 0x11,                    // run of 9
                       'E', 'O', 'F'};
  EXPECT_EQ(CountIpsRecords(patch), 2u);
  EXPECT_EQ(CountIpsRecords(Bytes(patch.begin(), patch.begin() + 19)), 1u);
  EXPECT_EQ(CountIpsRecords(Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}), 0u);
}

TEST(CreateIpsPatchFile, ThePatchTurnsTheOriginalIntoTheImage) {
  vt::ScratchDir dir("ips-create");
  Bytes original(0x8000 + 0x200);
  std::mt19937 random(3);
  for (uint8_t& b : original) b = static_cast<uint8_t>(random());
  const fs::path rom = dir.path() / "game.smc";
  vt::WriteFileBytes(rom, original);

  Bytes modified = original;
  modified[0x200 + 0x10] ^= 0xFF;                                      // one byte
  std::fill(modified.begin() + 0x4000, modified.begin() + 0x4100, 7);  // a run
  modified.resize(modified.size() + 0x8000, 0x5A);                     // grown
  const common::RomImage image = Image(modified, rom);
  const fs::path patch = dir.path() / "game.ips";
  const IpsCreateResult made = CreateIpsPatchFile(image, rom, patch);
  ASSERT_TRUE(made.ok) << made.message;
  const Bytes written = vt::ReadFileBytes(patch);
  EXPECT_EQ(made.size, written.size());
  EXPECT_EQ(made.records, CountIpsRecords(written));
  EXPECT_GE(made.records, 3u);
  EXPECT_NE(made.message.find("\"game.ips\" was written: " + std::to_string(written.size()) +
                              " bytes, " + std::to_string(made.records) + " records"),
            std::string::npos)
      << made.message;

  Bytes applied = original;
  ASSERT_TRUE(ApplyIpsPatchBytes(applied, written).ok());
  EXPECT_EQ(applied, modified);

  // An unchanged image: a patch without records.
  const IpsCreateResult none = CreateIpsPatchFile(Image(original, rom), rom, patch);
  ASSERT_TRUE(none.ok);
  EXPECT_EQ(none.records, 0u);
  EXPECT_EQ(vt::ReadFileBytes(patch), (Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}));
}

TEST(CreateIpsPatchFile, RefusalsWriteNothing) {
  vt::ScratchDir dir("ips-refuse");
  const Bytes file(0x8000, 1);
  const fs::path rom = dir.path() / "game.smc";
  const fs::path clean = dir.path() / "clean.smc";
  vt::WriteFileBytes(rom, file);
  vt::WriteFileBytes(clean, file);
  const common::RomImage image = Image(Bytes(0x8000, 2), rom);
  struct Case {
    const char* what;
    common::RomImage rom;
    fs::path original, patch;
    const char* says;
  } const cases[] = {
      {"no ROM", common::RomImage{}, clean, dir.path() / "a.ips", "Open a ROM file first"},
      {"over the ROM", image, clean, rom, "written over the original or the ROM"},
      {"over the original", image, clean, dir.path() / "." / "clean.smc",
       "written over the original or the ROM"},
      {"no original", image, dir.path() / "gone.smc", dir.path() / "b.ips",
       "\"gone.smc\" (it could not be read)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const IpsCreateResult r = CreateIpsPatchFile(c.rom, c.original, c.patch);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
  }
  EXPECT_EQ(vt::ReadFileBytes(rom), file);
  EXPECT_EQ(vt::ReadFileBytes(clean), file);
  EXPECT_FALSE(fs::exists(dir.path() / "a.ips"));
  EXPECT_FALSE(fs::exists(dir.path() / "b.ips"));
}

TEST(CreateIpsPatchFile, AHeaderOnOneSideIsNamed) {
  vt::ScratchDir dir("ips-header");
  const fs::path clean = dir.path() / "clean.sfc";
  vt::WriteFileBytes(clean, Bytes(0x8000, 1));
  Bytes headered(0x8200, 1);
  const IpsCreateResult r =
      CreateIpsPatchFile(Image(headered, dir.path() / "game.smc"), clean, dir.path() / "p.ips");
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.message.find("the patch adds it"), std::string::npos) << r.message;
}

}  // namespace
TEST(CreatePatchFile, IpsOrBpsFromTheImageOrTheDiskAndNothingForAnIdenticalOriginal) {
  vt::ScratchDir dir("patch-create");
  std::mt19937 random(5);
  Bytes clean(0x8000);
  for (uint8_t& b : clean) b = static_cast<uint8_t>(random());
  Bytes headered(0x200 + clean.size(), 0x33);
  std::copy(clean.begin(), clean.end(), headered.begin() + 0x200);
  const fs::path original = dir.path() / "clean.sfc";
  const fs::path rom = dir.path() / "game.smc";
  vt::WriteFileBytes(original, clean);
  vt::WriteFileBytes(rom, headered);  // on disk: the original's data with a header
  Bytes edited = headered;
  edited[0x200 + 0x100] ^= 0xFF;
  const common::RomImage image = Image(edited, rom);
  const fs::path patch = dir.path() / "out.bps";

  // BPS leaves the headers out: the headerless original and the headered image.
  PatchCreateResult r =
      CreatePatchFile(image, PatchSource::Image, PatchFormat::Bps, original, patch);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_NE(r.message.find("the image in memory"), std::string::npos) << r.message;
  Bytes applied = clean;
  ASSERT_TRUE(ApplyBpsPatchToRomFile(applied, 0, vt::ReadFileBytes(patch), "out.bps").ok());
  EXPECT_EQ(applied, Bytes(edited.begin() + 0x200, edited.end()));

  // IPS from the file on disk, headered: says which went in and that it needs a header.
  const fs::path ips = dir.path() / "out.ips";
  r = CreatePatchFile(image, PatchSource::RomOnDisk, PatchFormat::Ips, original, ips);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_NE(r.message.find("Made from the ROM file on disk"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("for headered ROMs only"), std::string::npos) << r.message;

  // An original identical to what the patch would make: nothing written.
  for (const PatchFormat format : {PatchFormat::Ips, PatchFormat::Bps}) {
    const fs::path none = dir.path() / "none.patch";
    r = CreatePatchFile(Image(headered, rom), PatchSource::Image, format, rom, none);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.identical);
    EXPECT_NE(r.message.find("byte-identical"), std::string::npos) << r.message;
    EXPECT_FALSE(fs::exists(none));
  }
}

}  // namespace varnel
