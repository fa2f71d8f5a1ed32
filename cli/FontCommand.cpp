/*
 * Registers font-export, which draws the glyphs of a font as an indexed PNG, and font-import,
 * which reads such a picture back. Glyph records are the common form between them: LoadRecords
 * gets them from a data file or a ROM, and ReadSheet gets them from a picture. Import without
 * --rom writes the records straight to a data file. With --rom it opens the ROM, recompresses the
 * changed glyphs, falls back to laying all blocks out anew if --repack allows it, and saves last,
 * so each earlier failure returns before SaveRomFile.
 */
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "Command.h"
#include "PngReader.h"
#include "PngWriter.h"
#include "varnel/common/FileIo.h"
#include "varnel/compressor/FontGlyphs.h"
#include "varnel/compressor/GlyphSheet.h"
#include "varnel/compressor/Messages.h"
#include "varnel/compressor/Repack.h"
#include "varnel/compressor/UtilityState.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace varnel::cli {

namespace fs = std::filesystem;

namespace {

// Holds the layout values together with the parser's option objects, because a value of 16 or 1
// alone does not show whether the user typed it or it is the default.
struct SheetOptions {
  uint32_t columns = 16;
  uint32_t scale = 1;
  const CLI::Option* columnsOption = nullptr;
  const CLI::Option* scaleOption = nullptr;

  // Empty when --columns was not typed, even though `columns` then holds 16. That leaves ReadSheet
  // free to work the value out from the picture.
  std::optional<uint32_t> givenColumns() const {
    return columnsOption && columnsOption->count() ? std::optional(columns) : std::nullopt;
  }
  std::optional<uint32_t> givenScale() const {
    return scaleOption && scaleOption->count() ? std::optional(scale) : std::nullopt;
  }
};

// The parser keeps references to the fields of `sheet` and writes them during parsing, so `sheet`
// must outlive this call; both commands keep it in their shared options. `use` is put into the
// help texts.
void AddSheetOptions(CLI::App* cmd, SheetOptions& sheet, const char* use) {
  sheet.columnsOption =
      cmd->add_option("--columns", sheet.columns,
                      std::string("glyphs per row of the picture ") + use + " (default 16)")
          ->check(CLI::Range(1u, kMaxSheetColumns))
          ->option_text("N");
  sheet.scaleOption =
      cmd->add_option("--scale", sheet.scale,
                      std::string("picture pixels per glyph pixel, across and down, ") + use +
                          " (default 1)")
          ->check(CLI::Range(1u, kMaxSheetScale))
          ->option_text("N");
}

// The extension alone decides, in either case of letters, so font.DAT is taken as glyph data and
// any other name as a ROM. The cast to unsigned char is needed because tolower is undefined for
// negative values.
bool IsGlyphDataFile(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".dat";
}

// The records of a VQ2_0000.dat or of the font table of a ROM.
bool LoadRecords(const std::string& source, std::vector<uint8_t>& records) {
  if (IsGlyphDataFile(source)) {
    if (!ReadWholeFile(source, records)) {
      Fail(source + ": cannot be read");
      return false;
    }
    // A record takes 32 bytes: a file of 64 bytes holds 2 glyphs, one of 70 is refused. An empty
    // file needs its own test, since 0 divides evenly.
    if (records.empty() || records.size() % kGlyphRecordSize != 0) {
      Fail(source + ": holds " + std::to_string(records.size()) +
           " bytes, not a whole number of 32-byte glyph records");
      return false;
    }
    return true;
  }
  UtilityState state;
  const OpenRomOutcome opened = OpenRomFile(state, source);
  if (!opened.opened()) {
    FailRomOpen(source, opened);
    return false;
  }
  FontRecords font = ReadFontRecords(state);
  for (const ListEntry& entry : font.errors) std::cout << entry.text << "\n";
  // One bad block refuses the whole font, after all its errors have been listed. A font without
  // glyphs is refused too, as there would be nothing to draw.
  if (!font.errors.empty() || font.glyphs() == 0) {
    Fail(source + ": the font cannot be read whole; nothing was written");
    return false;
  }
  records = std::move(font.records);
  return true;
}

// Turns a picture into glyph records in `read`. `glyphs` is the number the font must have, or
// empty when no ROM is there to tell it. Failures are reported here, so the callers just return.
bool ReadSheet(const std::string& path, const SheetOptions& sheet, std::optional<uint32_t> glyphs,
               GlyphSheetRead& read) {
  std::vector<uint8_t> file;
  if (!ReadWholeFile(path, file)) {
    Fail(path + ": cannot be read");
    return false;
  }
  IndexedPicture picture;
  std::string error;
  std::vector<uint8_t> palette;
  if (!ReadIndexedPng(file, picture, error, &palette)) {
    Fail(path + ": " + error + "; nothing was written");
    return false;
  }
  // A result means the palette holds the known colours in a different order, as an image editor
  // may leave it. The pixel indexes are then translated before any glyph is read, because the
  // reader takes an index as the pixel value.
  if (const auto values = GlyphValuesByColour(palette)) {
    MapIndexes(picture, *values);
    std::cerr << "varnel2: " << path
              << ": the palette holds the four colours in another order; each pixel is read "
                 "by its colour\n";
  }
  // The layout from the picture's size when it is not given, if only one fits.
  const std::optional<uint32_t> columns = sheet.givenColumns();
  const std::optional<uint32_t> scale = sheet.givenScale();
  uint32_t useColumns = sheet.columns;
  uint32_t useScale = sheet.scale;
  std::vector<GlyphSheetLayout> fits;
  // With both options typed there is nothing to find, and `fits` stays empty. A single typed one
  // narrows the search to layouts that agree with it.
  if (!columns || !scale) {
    fits = SheetLayoutsForSize(picture.width, picture.height, glyphs, columns, scale);
    // Several fitting layouts would be a guess, so then the typed or default values stand and
    // ReadGlyphSheet judges them.
    if (fits.size() == 1) {
      useColumns = fits.front().columns;
      useScale = fits.front().scale;
      // Said just when the found layout differs from what the options hold; a plain 16 columns at
      // scale 1 passes without a note.
      if (useColumns != sheet.columns || useScale != sheet.scale) {
        std::cerr << "varnel2: " << path << ": " << useColumns << " columns at scale " << useScale
                  << ", as the picture's size gives them\n";
      }
    }
  }
  read = ReadGlyphSheet(picture, useColumns, useScale, glyphs);
  if (!read.ok) {
    std::string hint;
    // The hint is added when the layout was searched for and not settled. After exactly one fit,
    // or with both options typed, giving them again would not help.
    if ((!columns || !scale) && fits.size() != 1) {
      hint = fits.empty() ? " Give --columns and --scale as font-export was given them."
                          : " Its size fits more than one layout: give --columns and --scale "
                            "as font-export was given them.";
    }
    Fail(path + ": " + read.message + hint + " Nothing was written.");
    return false;
  }
  return true;
}

// Lays every block of the font out anew with the imported records: the
// decompressed files of the ROM in a scratch folder, the records over its data
// file, and the repacking of its list.
RepackOutcome RepackWithRecords(UtilityState& state, std::span<const uint8_t> records,
                                const RepackOptions& options) {
  RepackOutcome failed;
  std::error_code ec;
  // The process number in the name keeps two imports running at once out of each other's folder.
  const fs::path scratch =
      fs::temp_directory_path(ec) / ("varnel2-font-import-" + std::to_string(::getpid()));
  // An ended process may have left a folder under the same number, and its old files must not mix
  // with the new ones.
  fs::remove_all(scratch, ec);
  const DecompressOutcome files = DecompressTableToFiles(state, kFontTableOffset, scratch);
  RepackOutcome outcome;
  if (!files.written) {
    // The ROM was opened by the caller, so the outcome says so, and the message names the step
    // that failed instead.
    outcome.opened = true;
    outcome.message = "the font's blocks could not be listed in " + scratch.string();
  } else if (!WriteFileAtomically(files.dataFile, records).ok) {
    outcome.opened = true;
    outcome.message = "the glyphs could not be written to " + files.dataFile.string();
  } else {
    outcome = RepackList(state, files.listFile, options);
  }
  // Reached on all three paths, so the scratch folder is removed after a failure as well.
  fs::remove_all(scratch, ec);
  return outcome;
}

}  // namespace

void AddFontExportCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string source;
    std::string output;
    SheetOptions sheet;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "font-export",
      "Draw every glyph of the font as an indexed PNG: palette index = pixel value 0-3 (in the "
      "preview's colours), glyph k at row k / columns, column k mod columns, a one-pixel grid "
      "line round every glyph");
  cmd->add_option("SOURCE", opts->source,
                  "a ROM file (the font table at 130000) or a decompressed VQ2_0000.dat")
      ->required();
  cmd->add_option("-o", opts->output, "the PNG to write")->required()->option_text("FONT.png");
  AddSheetOptions(cmd, opts->sheet, "");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      // Checked before the source is read, since a mistyped -o could otherwise replace the ROM or
      // data file with a picture.
      if (OutputNamesAnInput(opts->output, {opts->source})) return kExitUsage;
      std::vector<uint8_t> records;
      if (!LoadRecords(opts->source, records)) return kExitFailed;
      const IndexedPicture picture =
          DrawGlyphSheet(records, opts->sheet.columns, opts->sheet.scale);
      PngWriter writer;
      const std::array<uint8_t, 12> palette = GlyphSheetPaletteRgb();
      bool ok = writer.BeginIndexed(picture.width, picture.height, palette);
      // The loop stops at the first failed row, so error() below still tells about that failure.
      // Each row is a slice of one flat pixel array, and the offset is computed in size_t so that
      // a large sheet cannot overflow 32 bits.
      for (uint32_t y = 0; ok && y < picture.height; ++y) {
        ok = writer.WriteRow(std::span<const uint8_t>(
            picture.pixels.data() + size_t{y} * picture.width, picture.width));
      }
      if (ok) ok = writer.Finish();
      if (!ok) {
        Fail(opts->output + ": " + writer.error());
        return kExitFailed;
      }
      if (!WriteOutput(opts->output, writer.bytes())) return kExitFailed;
      // The glyph count follows from the record size: 8192 bytes of records are 8192 / 32 = 256
      // glyphs.
      std::cerr << "varnel2: " << opts->output << ": " << records.size() / kGlyphRecordSize
                << " glyphs, " << picture.width << " x " << picture.height << " pixels\n";
      return kExitOk;
    };
  });
}

void AddFontImportCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string picture;
    std::string output;
    std::string rom;
    bool inPlace = false;
    bool repack = false;
    std::string end;
    SheetOptions sheet;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "font-import",
      "Read a picture written by font-export back into glyph records: into a VQ2_0000.dat "
      "(-o), or into a ROM's font (--rom), where the changed glyphs are recompressed as "
      "Recompress Block... does; nothing is written unless every one fits (or --repack)");
  cmd->add_option("PICTURE", opts->picture, "the PNG (indexed, as font-export wrote it)")
      ->required();
  cmd->add_option("-o", opts->output, "the data file to write, or with --rom the ROM to write")
      ->option_text("FILE");
  cmd->add_option("--rom", opts->rom, "the ROM whose font the glyphs go into")->option_text("ROM");
  cmd->add_flag("--in-place", opts->inPlace, "with --rom: write over the ROM");
  cmd->add_flag("--repack", opts->repack,
                "with --rom: when a changed glyph no longer fits its block, recompress every "
                "block and lay them out back to back, as repack does");
  cmd->add_option("--end", opts->end,
                  "with --repack: first byte after the space the blocks may take, as repack "
                  "takes it (default: the end of the font's last block)")
      ->option_text("ADDR");
  AddSheetOptions(cmd, opts->sheet,
                  "(as font-export was given it; found from the picture's size when not given)");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      const bool rom = !opts->rom.empty();
      // With --rom exactly one target is allowed. No -o and no --in-place compares true with true
      // and is refused, both together compare false with false and are refused, and one alone
      // passes. Without --rom, -o is required.
      if (rom ? opts->output.empty() == !opts->inPlace : opts->output.empty()) {
        Fail(rom ? "--rom needs exactly one of -o OUT and --in-place"
                 : "-o FILE (the data file) or --rom ROM is needed");
        return kExitUsage;
      }
      if (!rom && (opts->inPlace || opts->repack)) {
        Fail("--in-place and --repack go with --rom");
        return kExitUsage;
      }
      RepackOptions repackOptions;
      if (!opts->end.empty()) {
        uint32_t end = 0;
        // Without --repack the address is not even parsed, and the message below picks its text by
        // the same flag. If --end is not given, spanEnd keeps its default.
        if (!opts->repack || !ParseRomAddress(opts->end, end)) {
          Fail(opts->repack ? "not a hexadecimal address: " + opts->end
                            : "--end goes with --repack");
          return kExitUsage;
        }
        repackOptions.spanEnd = end;
      }
      // The output may be neither the picture nor, with --rom, the ROM itself; writing over the
      // ROM has to be asked for with --in-place.
      if (OutputNamesAnInput(opts->output, {opts->picture}) ||
          (rom &&
           OutputNamesAnInput(opts->output, {opts->rom}, "--in-place writes over the ROM"))) {
        return kExitUsage;
      }
      GlyphSheetRead read;
      if (!rom) {
        // No font is at hand to compare with, so the number of glyphs is left to the picture.
        if (!ReadSheet(opts->picture, opts->sheet, std::nullopt, read)) return kExitFailed;
        if (!WriteOutput(opts->output, read.records)) return kExitFailed;
        std::cerr << "varnel2: " << opts->output << ": " << read.glyphs() << " glyphs\n";
        return kExitOk;
      }

      // Declared outside the opening call so that it lives until the save; in place, the ROM then
      // stays locked from reading to writing.
      TargetLock lock;
      UtilityState state;
      if (!OpenRomForUpdate(opts->rom, opts->inPlace, lock, state)) return kExitFailed;
      // The font is read before the picture because its glyph count is what the picture has to
      // match.
      const FontRecords font = ReadFontRecords(state);
      if (!font.errors.empty()) {
        for (const ListEntry& entry : font.errors) std::cout << entry.text << "\n";
        Fail(opts->rom + ": the font cannot be read whole; nothing was written");
        return kExitFailed;
      }
      // Passing the font's count makes it part of the layout search, which can rule out layouts
      // that the picture's size alone would allow.
      if (!ReadSheet(opts->picture, opts->sheet, font.glyphs(), read)) return kExitFailed;
      const std::string name = fs::path(opts->picture).filename().string();
      const GlyphImportOutcome imported = RecompressChangedGlyphs(state, read.records, name);
      for (const ListEntry& entry : imported.entries) std::cout << entry.text << "\n";
      std::cout.flush();
      const size_t changed = imported.changed.size();
      std::string summary =
          std::to_string(changed) + (changed == 1 ? " glyph" : " glyphs") + " changed";
      // Two kinds of failure meet here. A message concerns the import as a whole and ends it even
      // with --repack; without one, the trouble lies with single glyphs and a new layout may solve
      // it.
      if (imported.HasErrors()) {
        if (!imported.message.empty()) {
          Fail(opts->picture + ": " + imported.message + " Nothing was written.");
          return kExitFailed;
        }
        if (!opts->repack) {
          Fail(opts->picture + ": " + summary +
               "; not every one fits its block, nothing was written (--repack lays all the "
               "blocks out anew)");
          return kExitFailed;
        }
        // All the records of the picture are handed over, not just the changed ones, because the
        // repacking builds every block again.
        const RepackOutcome repacked = RepackWithRecords(state, read.records, repackOptions);
        for (const ListEntry& entry : repacked.entries) std::cout << entry.text << "\n";
        if (!repacked.written) {
          Fail(opts->picture + ": " +
               (repacked.message.empty() ? std::string("the blocks cannot be repacked; nothing "
                                                       "was written")
                                         : repacked.message));
          return kExitFailed;
        }
        summary += ", " + messages::Repacked(repacked.blocks, repacked.spanStart, repacked.needed,
                                             repacked.spanEnd);
      } else {
        summary += ", " + std::to_string(imported.written) + " recompressed";
      }
      // SaveRomFile takes no path, so the target is set through the state; with -o this turns the
      // save away from the ROM that was opened.
      state.romPath = opts->inPlace ? opts->rom : opts->output;
      const SaveRomOutcome saved = SaveRomFile(state, &lock);
      if (!saved.saved) {
        Fail(state.romPath + ": " + saved.message + " " + saved.detail);
        return kExitFailed;
      }
      // A warning is shown the same way as an error, but the ROM has been saved, so the exit code
      // stays kExitOk.
      if (!saved.warning.empty()) Fail(state.romPath + ": warning: " + saved.warning);
      NoteWritten(state.romPath);
      std::cerr << saved.message << "\n";
      std::cerr << "varnel2: " << opts->picture << ": " << summary << "\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
