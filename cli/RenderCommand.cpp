#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "ContactSheet.h"
#include "PngWriter.h"
#include "StringSelection.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/GameString.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/Selection.h"
#include "varnel/editor/TableMap.h"
#include "varnel/editor/TextInsertion.h"
#include "varnel/editor/TextSearch.h"
#include "varnel/editor/TranslatedText.h"
#include "varnel/render/GameFit.h"
#include "varnel/render/TextboxRenderer.h"

using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::render;

namespace varnel::cli {

namespace {

struct RenderOptions {
  std::string rom;
  std::string data;
  uint32_t block = 0;
  std::optional<uint32_t> string;
  bool all = false;
  std::string script;
  std::string table;
  bool vwf = false;
  bool noVwf = false;
  std::string hue;
  bool solid = false;
  bool gradient = false;
  uint16_t scrollGame = 0;
  uint16_t scrollText = 0;
  std::string output;
  std::string sheet;
  int columns = 8;
  int scale = 1;
};

bool EndsWith(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    const char a = s[s.size() - suffix.size() + i];
    const char lower = a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a;
    if (lower != suffix[i]) return false;
  }
  return true;
}

// Rows top to bottom, two bytes per pixel, low byte first.
std::vector<uint8_t> RawPicture(const PictureRows& picture) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(picture.width()) * picture.height() * 2);
  for (int y = 0; y < picture.height(); ++y) {
    const Pixel* row = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      bytes.push_back(static_cast<uint8_t>(row[x] & 0xFF));
      bytes.push_back(static_cast<uint8_t>(row[x] >> 8));
    }
  }
  return bytes;
}

// The data file's settings, then the flags.
void ApplyViewFlags(const RenderOptions& opts, PreviewOptions& view) {
  if (opts.vwf) view.variableWidth = true;
  if (opts.noVwf) view.variableWidth = false;
  if (opts.hue == "blue") view.hue = BoxHue::Blue;
  if (opts.hue == "green") view.hue = BoxHue::Green;
  if (opts.hue == "red") view.hue = BoxHue::Red;
  if (opts.solid) view.solid = true;
  if (opts.gradient) view.solid = false;
}

std::optional<std::string> LoadScript(const RenderOptions& opts, bool& failed) {
  failed = false;
  if (opts.script.empty()) return std::nullopt;
  std::optional<std::string> script = LoadScriptText(opts.script);
  if (!script) {
    Fail(opts.script + ": could not read the script text file");
    failed = true;
  }
  return script;
}

// The upper box draws the string its pointer names, so with --table the command's
// own copy of the image gets the encoded string there; it moves to the start of
// the bank when it would run past the image or over its own pointer.
bool PutTableString(RomImage& rom, const BlockDescriptor& block, uint32_t index,
                    const GameString& old, const std::vector<uint8_t>& bytes) {
  const uint64_t entry = uint64_t{block.pointerTable} + 2 * uint64_t{index};
  const uint32_t bank = block.textBank & 0xFF0000u;
  const auto fits = [&](uint64_t at) {
    return (at & ~uint64_t{0xFFFF}) == bank && at + bytes.size() <= rom.imageSize() &&
           (at + bytes.size() <= entry || at >= entry + 2);
  };
  uint64_t at = old.offset;
  if (!fits(at)) at = bank;
  if (!fits(at)) at = entry + 2;
  if (!fits(at)) return false;
  std::copy(bytes.begin(), bytes.end(), rom.image().begin() + static_cast<ptrdiff_t>(at));
  rom.image()[entry] = static_cast<uint8_t>(at & 0xFF);
  rom.image()[entry + 1] = static_cast<uint8_t>((at >> 8) & 0xFF);
  return true;
}

// --table: the string's section encoded through the table file into the image,
// as insertion will write it. False (with the reasons) when it cannot be.
bool ShowThroughTable(EditorState& state, const RenderOptions& opts, const TableMap& table,
                      const GameBox& box, const std::string& script, uint32_t stringIndex,
                      const GameString& s) {
  const BlockDescriptor& block = state.blocks[opts.block];
  const SectionCodes section = EncodeStringSection(table, script, stringIndex, &box);
  for (const InsertMessage& m : section.errors) Fail(opts.script + ": " + m.Describe());
  if (!section.errors.empty()) return false;
  // Without text the string keeps its bytes, as insertion leaves it.
  if (section.source == StringSource::Translated &&
      !PutTableString(
          state.rom, block, stringIndex, s,
          EncodeGameString(section.codes, block.pointerTable == kWholeByteExtensionTable))) {
    Fail("no room in the image to draw the encoded string " + std::to_string(stringIndex));
    return false;
  }
  return true;
}

// The editor's string selection and the drawing it asks for, with the boxes'
// scroll rows from the flags; without a section the lower box stays as the
// picture began.
StringSelection DrawSelectedString(EditorState& state, PreviewBuffers& preview,
                                   uint32_t stringIndex, const std::string* script,
                                   uint16_t scrollGame, uint16_t scrollText) {
  state.scrollRows[0] = static_cast<uint16_t>(scrollGame * 16);
  state.scrollRows[1] = static_cast<uint16_t>(scrollText * 16);
  StringSelectionRequest request;
  request.string = stringIndex;
  request.keepScrollRows = true;
  const StringSelection selection =
      SelectString(state, script ? std::string_view(*script) : std::string_view(), request);
  DrawSelection(state, preview, selection.redraw);
  return selection;
}

// What one string's render leaves behind that the next string's picture would
// show: the picture itself (a box that is not drawn keeps the last string's)
// and the cell format as the data file gave it (a game box render sets the line
// width to the box's). Every render clears its canvas, tile map and frame rows
// itself. A fresh set of buffers per string would do the same at the cost of
// 2 MB of newly mapped memory each time.
void ResetForNextString(EditorState& state, PreviewBuffers& preview,
                        const FontFormat& loadedFormat) {
  PictureRows& picture = *preview.videoBitmap;
  for (int y = 0; y < picture.height(); ++y) {
    std::fill_n(picture.row(y), picture.width(), Pixel{0});
  }
  state.fontFormat = loadedFormat;
}

int RenderOne(const RenderOptions& opts) {
  const uint32_t stringIndex = *opts.string;
  const bool png = EndsWith(opts.output, ".png");
  if (!png && !EndsWith(opts.output, ".rgb565")) {
    Fail("the output must end in .png or .rgb565: " + opts.output);
    return kExitUsage;
  }
  if (!png && opts.scale != 1) {
    Fail("--scale applies to PNG output only");
    return kExitUsage;
  }
  if (OutputNamesAnInput(opts.output, {opts.rom, opts.data, opts.script})) return kExitUsage;
  auto state = std::make_unique<EditorState>();
  GameString s;
  if (!SelectGameString(*state, opts.rom, opts.data, opts.block, stringIndex, true, s)) {
    return kExitFailed;
  }
  bool scriptFailed = false;
  const std::optional<std::string> script = LoadScript(opts, scriptFailed);
  if (scriptFailed) return kExitFailed;
  if (!opts.table.empty()) {
    const std::optional<TableMap> table = LoadInsertionTable(opts.table);
    if (!table) return kExitFailed;
    const GameBox box(*state);
    if (!ShowThroughTable(*state, opts, *table, box, *script, stringIndex, s)) return kExitFailed;
  }
  ApplyViewFlags(opts, state->view);

  auto preview = std::make_unique<PreviewBuffers>();
  const StringSelection selection = DrawSelectedString(
      *state, *preview, stringIndex, script ? &*script : nullptr, opts.scrollGame, opts.scrollText);
  if (script && !selection.sectionFound) {
    std::cerr << "varnel2: " << opts.script << ": no section \".STRING " << stringIndex
              << "\"; the lower box is left empty\n";
  }

  std::vector<uint8_t> bytes;
  const PictureRows& picture = *preview->videoBitmap;
  if (png) {
    std::string error;
    if (!EncodePicturePng(picture, opts.scale, bytes, error)) {
      Fail(error);
      return kExitFailed;
    }
  } else {
    bytes = RawPicture(picture);
  }
  BatchOutput output;
  if (!output.Write(opts.output, bytes)) return kExitFailed;
  std::cout << OffsetStatusText(*state) << "\n";
  return kExitOk;
}

// Every string of the block in one process: the ROM, font, data file and script
// are read once; each picture is drawn as a single render draws it.
int RenderAll(const RenderOptions& opts) {
  if (!opts.sheet.empty() && !EndsWith(opts.sheet, ".png")) {
    Fail("the contact sheet must end in .png: " + opts.sheet);
    return kExitUsage;
  }
  // Most likely meant as the one picture of all: a folder of that name would surprise.
  if (EndsWith(opts.output, ".png") || EndsWith(opts.output, ".rgb565")) {
    Fail(
        "with --all, -o names the folder for NNNNN.png; one picture of all strings is --sheet "
        "OUT.png");
    return kExitUsage;
  }
  auto state = std::make_unique<EditorState>();
  if (!LoadSelection(*state, opts.rom, opts.data, opts.block, true)) return kExitFailed;
  bool scriptFailed = false;
  const std::optional<std::string> script = LoadScript(opts, scriptFailed);
  if (scriptFailed) return kExitFailed;
  std::optional<TableMap> table;
  if (!opts.table.empty()) {
    table = LoadInsertionTable(opts.table);
    if (!table) return kExitFailed;
  }
  ApplyViewFlags(opts, state->view);

  // The string list's entries.
  const uint32_t count = state->currentStringCount;
  if (count == 0) {
    Fail("block " + std::to_string(opts.block) + " has no strings");
    return kExitFailed;
  }
  const std::filesystem::path dir = opts.output;
  auto pictureOf = [&dir](uint32_t i) {
    char name[16];
    std::snprintf(name, sizeof name, "%05u.png", static_cast<unsigned>(i));
    return (dir / name).string();
  };
  const std::vector<std::string> inputs = {opts.rom, opts.data, opts.script};
  if (OutputNamesAnInput(opts.sheet, inputs)) return kExitUsage;
  for (uint32_t i = 0; !opts.output.empty() && i < count; ++i) {
    if (OutputNamesAnInput(pictureOf(i), inputs)) return kExitUsage;
  }
  if (!opts.output.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) {
      Fail(opts.output + ": could not create the folder");
      return kExitFailed;
    }
  }
  std::optional<ContactSheet> sheet;
  if (!opts.sheet.empty()) {
    sheet.emplace(count, opts.columns, opts.scale, kPictureWidth, kPictureHeight);
  }

  // A single render starts from a fresh editor; every picture here must look the
  // same, or one string's translation would show under the next that has none.
  const FontFormat loadedFormat = state->fontFormat;
  auto preview = std::make_unique<PreviewBuffers>();
  // --table changes the command's copy of the image for each string in turn;
  // every string starts from the image as read.
  std::vector<uint8_t> original;
  std::optional<GameBox> box;
  if (table) {
    original.assign(state->rom.image().begin(), state->rom.image().end());
    box.emplace(*state);
  }
  BatchOutput output;
  bool anyInvalid = false;
  std::vector<uint32_t> withoutSection;
  std::vector<uint8_t> bytes;
  std::string error;
  for (uint32_t i = 0; i < count; ++i) {
    GameString s;
    // A string outside the image is drawn as the editor shows it (the frame, no
    // glyphs) and makes the run fail at its end.
    if (!ReadSelectedString(*state, opts.rom, opts.data, opts.block, i, s)) anyInvalid = true;
    if (table) {
      if (i > 0) std::copy(original.begin(), original.end(), state->rom.image().begin());
      // A string that cannot be shown so is drawn as it stands and fails the run.
      if (!ShowThroughTable(*state, opts, *table, *box, *script, i, s)) anyInvalid = true;
    }
    ResetForNextString(*state, *preview, loadedFormat);
    const StringSelection selection = DrawSelectedString(
        *state, *preview, i, script ? &*script : nullptr, opts.scrollGame, opts.scrollText);
    if (script && !selection.sectionFound) withoutSection.push_back(i);
    const PictureRows& picture = *preview->videoBitmap;
    if (!opts.output.empty()) {
      if (!EncodePicturePng(picture, opts.scale, bytes, error)) {
        Fail(error);
        return kExitFailed;
      }
      if (!output.Write(pictureOf(i), bytes)) return kExitFailed;
    }
    if (sheet && !sheet->Add(i, picture)) {
      Fail(opts.sheet + ": " + sheet->error());
      return kExitFailed;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%05u ", static_cast<unsigned>(i));
    std::cout << number << OffsetStatusText(*state) << "\n";
  }
  if (sheet) {
    if (!sheet->Finish()) {
      Fail(opts.sheet + ": " + sheet->error());
      return kExitFailed;
    }
    if (!output.Write(opts.sheet, sheet->bytes())) return kExitFailed;
  }

  if (!withoutSection.empty()) {
    // One line for the lot: a script in progress may lack hundreds of sections.
    std::string list;
    for (size_t k = 0; k < withoutSection.size() && k < 10; ++k) {
      list += (k ? ", " : "") + std::to_string(withoutSection[k]);
    }
    if (withoutSection.size() > 10) list += ", ...";
    std::cerr << "varnel2: " << opts.script << ": " << withoutSection.size()
              << " string(s) without a section (" << list << "); their lower box is left empty\n";
  }
  return anyInvalid ? kExitFailed : kExitOk;
}

}  // namespace

void AddRenderCommand(CLI::App& app, Action& action) {
  auto opts = std::make_shared<RenderOptions>();
  CLI::App* cmd = app.add_subcommand(
      "render",
      "Draw the textbox preview of one string as selecting it in the editor does, into a 320 x "
      "256 picture (.png, or .rgb565: raw little-endian pixels, rows top to bottom); with --all, "
      "every string of the block in one run");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("DATAFILE", opts->data, "text block data file (its preview settings apply)")
      ->required();
  cmd->add_option("BLOCK", opts->block, "index of the block in the data file's list, from 0")
      ->required();
  auto* string =
      cmd->add_option("STRING", opts->string, "index of the string in the block, from 0");
  auto* all = cmd->add_flag("--all", opts->all,
                            "every string of the block: -o names a folder that receives "
                            "%05d.png for string %d, and/or --sheet one contact sheet");
  all->excludes(string);
  auto* scriptOption =
      cmd->add_option("--script", opts->script,
                      "script text file; its \".STRING n\" section fills the lower box")
          ->option_text("FILE");
  cmd->add_option("--table", opts->table,
                  "table file: the upper box shows the section encoded through it, as it will "
                  "be inserted")
      ->option_text("TABLEFILE")
      ->needs(scriptOption);
  auto* vwf = cmd->add_flag("--vwf", opts->vwf, "variable-width layout");
  cmd->add_flag("--no-vwf", opts->noVwf, "fixed 8-pixel layout")->excludes(vwf);
  cmd->add_option("--hue", opts->hue, "box colour")->check(CLI::IsMember({"blue", "green", "red"}));
  auto* solid = cmd->add_flag("--solid", opts->solid, "one solid box colour");
  cmd->add_flag("--gradient", opts->gradient, "box colour fading downwards")->excludes(solid);
  cmd->add_option("--scroll-game", opts->scrollGame, "first text line shown in the upper box")
      ->check(CLI::Range(0, 42));
  cmd->add_option("--scroll-text", opts->scrollText, "first text line shown in the lower box")
      ->check(CLI::Range(0, 42));
  cmd->add_option("-o,--output", opts->output,
                  "picture file: NAME.png or NAME.rgb565; with --all a folder (made when missing)")
      ->option_text("OUT");
  auto* sheet = cmd->add_option("--sheet", opts->sheet,
                                "with --all: one PNG of all the pictures in rows, each under its "
                                "string number")
                    ->option_text("OUT.png");
  sheet->needs(all);
  cmd->add_option("--columns", opts->columns, "pictures per row of the contact sheet (default 8)")
      ->check(CLI::Range(1, 64))
      ->needs(sheet);
  cmd->add_option("--scale", opts->scale, "1, or 2 to double every PNG")
      ->check(CLI::IsMember({1, 2}));
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      if (opts->all) {
        if (opts->output.empty() && opts->sheet.empty()) {
          Fail("--all needs -o DIR, --sheet OUT.png or both");
          return kExitUsage;
        }
        return RenderAll(*opts);
      }
      if (!opts->string) {
        Fail("render needs a STRING, or --all for every string of the block");
        return kExitUsage;
      }
      if (opts->output.empty()) {
        Fail("render needs -o OUT.png or -o OUT.rgb565");
        return kExitUsage;
      }
      return RenderOne(*opts);
    };
  });
}

}  // namespace varnel::cli
