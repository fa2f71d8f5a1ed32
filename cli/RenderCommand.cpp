#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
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
#include "varnel/render/TextboxRenderer.h"

#ifdef VARNEL_HAVE_QT_GUI
#include <QBuffer>
#include <QByteArray>
#include <QImage>

using namespace varnel::common;
using namespace varnel::editor;
using namespace varnel::render;
#endif

namespace varnel::cli {

namespace {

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

#ifdef VARNEL_HAVE_QT_GUI
// Each RGB565 channel widened to 8 bits by repeating its top bits, so that white
// stays 255 and the step back to RGB565 is exact.
bool PngPicture(const PictureRows& picture, int scale, std::vector<uint8_t>& out) {
  QImage image(picture.width() * scale, picture.height() * scale, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const Pixel* row = picture.row(y / scale);
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const Pixel p = row[x / scale];
      const int r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
      line[x] = qRgb((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}
#endif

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

}  // namespace

void AddRenderCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string data;
    uint32_t block = 0;
    uint32_t string = 0;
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
    int scale = 1;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "render",
      "Draw the textbox preview of one string as selecting it in the editor does, into a 320 x "
      "256 picture (.png, or .rgb565: raw little-endian pixels, rows top to bottom)");
  cmd->add_option("ROM", opts->rom, "ROM file (.smc/.fig, with or without copier header)")
      ->required();
  cmd->add_option("DATAFILE", opts->data, "text block data file (its preview settings apply)")
      ->required();
  cmd->add_option("BLOCK", opts->block, "index of the block in the data file's list, from 0")
      ->required();
  cmd->add_option("STRING", opts->string, "index of the string in the block, from 0")->required();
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
  cmd->add_option("-o,--output", opts->output, "picture file: NAME.png or NAME.rgb565")
      ->required()
      ->option_text("OUT");
  cmd->add_option("--scale", opts->scale, "1, or 2 to double the PNG")
      ->check(CLI::IsMember({1, 2}));
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      const bool png = EndsWith(opts->output, ".png");
      if (!png && !EndsWith(opts->output, ".rgb565")) {
        Fail("the output must end in .png or .rgb565: " + opts->output);
        return kExitUsage;
      }
      if (!png && opts->scale != 1) {
        Fail("--scale applies to PNG output only");
        return kExitUsage;
      }
#ifndef VARNEL_HAVE_QT_GUI
      if (png) {
        Fail("this build writes no PNG; use an .rgb565 output");
        return kExitFailed;
      }
#endif
      if (OutputNamesAnInput(opts->output, {opts->rom, opts->data, opts->script}))
        return kExitUsage;
      auto state = std::make_unique<EditorState>();
      GameString s;
      if (!SelectGameString(*state, opts->rom, opts->data, opts->block, opts->string, true, s)) {
        return kExitFailed;
      }

      std::optional<std::string> script;
      if (!opts->script.empty()) {
        script = LoadScriptText(opts->script);
        if (!script) {
          Fail(opts->script + ": could not read the script text file");
          return kExitFailed;
        }
      }

      if (!opts->table.empty()) {
        const BlockDescriptor& block = state->blocks[opts->block];
        const std::optional<TableMap> table = LoadTableMap(opts->table);
        if (!table) {
          Fail(opts->table + ": could not read the table file");
          return kExitFailed;
        }
        const SectionCodes section = EncodeStringSection(*table, *script, opts->string);
        for (const InsertMessage& m : section.errors) Fail(opts->script + ": " + m.Describe());
        if (!section.errors.empty()) return kExitFailed;
        // Without text the string keeps its bytes, as insertion leaves it.
        if (section.source == StringSource::Translated &&
            !PutTableString(
                state->rom, block, opts->string, s,
                EncodeGameString(section.codes, block.pointerTable == kWholeByteExtensionTable))) {
          Fail("no room in the image to draw the encoded string");
          return kExitFailed;
        }
      }

      // The data file's settings, then the flags.
      ViewMarks& marks = state->marks;
      if (opts->vwf) marks.UseVWFRoutine1 = true;
      if (opts->noVwf) marks.UseVWFRoutine1 = false;
      if (!opts->hue.empty()) {
        marks.Blue1 = opts->hue == "blue";
        marks.Green1 = opts->hue == "green";
        marks.Red1 = opts->hue == "red";
      }
      if (opts->solid || opts->gradient) {
        marks.Solid1 = opts->solid;
        marks.Gradient1 = opts->gradient;
      }

      // The editor's string selection, with the boxes' scroll rows from the
      // flags; without a section the lower box stays as the picture began.
      state->preview->canvases[0].scrollRow = static_cast<uint16_t>(opts->scrollGame * 16);
      state->preview->canvases[1].scrollRow = static_cast<uint16_t>(opts->scrollText * 16);
      StringSelectionRequest request;
      request.string = opts->string;
      request.keepScrollRows = true;
      const StringSelection selection =
          SelectString(*state, script ? std::string_view(*script) : std::string_view(), request);
      if (script && !selection.sectionFound) {
        std::cerr << "varnel2: " << opts->script << ": no section \".STRING " << opts->string
                  << "\"; the lower box is left empty\n";
      }

      std::vector<uint8_t> bytes;
      const PictureRows& picture = *state->preview->videoBitmap;
#ifdef VARNEL_HAVE_QT_GUI
      if (png && !PngPicture(picture, opts->scale, bytes)) {
        Fail("could not encode the PNG");
        return kExitFailed;
      }
#endif
      if (!png) bytes = RawPicture(picture);
      if (!WriteOutput(opts->output, bytes)) return kExitFailed;

      std::cout << selection.offsetStatus << "\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
