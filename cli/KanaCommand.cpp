/*
 * Registers the kana subcommand, which converts the word codes at the start of a file to text and
 * prints it. It parses the data file straight into two local tables without an EditorState, and
 * just the double-byte one takes part in the conversion. The text stays in Shift-JIS unless --utf8
 * asks for decoding, and is then written as raw bytes in a single call.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Command.h"
#include "varnel/common/FileIo.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/Kana.h"
#include "varnel/editor/SourceText.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel::cli {

void AddKanaCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string dataFile;
    std::string bytes;
    bool utf8 = false;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "kana",
      "Show the word-code string at the start of BYTES through the data file's double-byte table");
  cmd->add_option("DATAFILE", opts->dataFile, "text block data file")->required();
  cmd->add_option("BYTES", opts->bytes,
                  "file whose first bytes are the string (for example decoded script data)")
      ->required();
  cmd->add_flag("--utf8", opts->utf8, "print UTF-8 instead of the Shift-JIS bytes as stored");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      // Both files are read whole before any parsing, so an unreadable one ends the command with
      // nothing printed.
      std::vector<uint8_t> dataFile, bytes;
      if (!ReadWholeFile(opts->dataFile, dataFile)) {
        Fail(opts->dataFile + ": could not read the data file");
        return kExitFailed;
      }
      if (!ReadWholeFile(opts->bytes, bytes)) {
        Fail(opts->bytes + ": could not read the file");
        return kExitFailed;
      }
      auto single = std::make_unique<SingleByteTable>();
      auto table = std::make_unique<DoubleByteTable>();
      // The parser fills both tables, so the single-byte one must exist although it is not read
      // afterwards. Font format and view start from their default values.
      ParseTextBlockData(
          std::string_view(reinterpret_cast<const char*>(dataFile.data()), dataFile.size()),
          *single, *table, FontFormat{}, PreviewOptions{});
      // Conversion starts at offset 0 of the file.
      std::string text = ConvertToKana(bytes, 0, *table);
      if (opts->utf8) {
        ShiftJisDecoder decoder;
        // Tested before decoding, so a system without the converter gives an error instead of
        // partial output.
        if (!decoder.available()) {
          Fail("no Shift-JIS converter available on this system");
          return kExitFailed;
        }
        std::string utf8;
        decoder.Append(text, utf8);
        // Replaces the Shift-JIS text, so the line ending and the write below serve both
        // encodings.
        text = std::move(utf8);
      }
      // The converted lines end with CR LF, as the editor writes them; close the
      // last line so that the shell prompt starts on its own line.
      if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
      // Flushed here: a short text sits in the buffer, and a write that fails at
      // exit would go unreported.
      if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
          std::fflush(stdout) != 0) {
        // Reached on a short write or a failed flush; part of the text may already be out by then.
        Fail("could not write to standard output");
        return kExitFailed;
      }
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
