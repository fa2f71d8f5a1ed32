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

}  // namespace

void AddRenderCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string rom;
    std::string data;
    uint32_t block = 0;
    uint32_t string = 0;
    std::string script;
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
  cmd->add_option("--script", opts->script,
                  "script text file; its \".STRING n\" section fills the lower box")
      ->option_text("FILE");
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
      const BlockDescriptor& block = state->blocks[opts->block];

      std::optional<std::string> script;
      if (!opts->script.empty()) {
        script = LoadScriptText(opts->script);
        if (!script) {
          Fail(opts->script + ": could not read the script text file");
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

      // String selection: the game box, then the translated box when the
      // section is found; without one the lower box stays as the picture began.
      state->currentBlock = opts->block;
      state->currentString = opts->string;
      state->preview->canvases[0].scrollRow = static_cast<uint16_t>(opts->scrollGame * 16);
      state->preview->canvases[1].scrollRow = static_cast<uint16_t>(opts->scrollText * 16);
      RenderTextbox(*state, RenderTarget::GameTextBox, state->fontFormat.glyphRows,
                    state->fontFormat.glyphColumns);
      if (script) {
        const std::string search = ".STRING " + std::to_string(opts->string);
        const int32_t at = FindNoCase(*script, 0, static_cast<int32_t>(script->size()), search);
        if (at >= 0) {
          EncodeSection(*script, static_cast<size_t>(at), state->translatedText);
          RenderTextbox(*state, RenderTarget::TranslatedTextBox, 16, 8);
        } else {
          std::cerr << "varnel2: " << opts->script << ": no section \"" << search
                    << "\"; the lower box is left empty\n";
        }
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

      char status[64];
      std::snprintf(
          status, sizeof status, "Offset: %06X | PTR: %04X -> %06X",
          static_cast<unsigned>((block.pointerTable & 0xFF0000u) | state->currentStringPointer),
          unsigned{state->currentStringPointer},
          static_cast<unsigned>(block.pointerTable + 2 * opts->string));
      std::cout << status << "\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
