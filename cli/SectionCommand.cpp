/*
 * Prints the encoded bytes of one section of a script text file as hex pairs. The action loads the
 * whole text, has Find1Find look for the section's heading, then has EncodeSection encode from the
 * position found into the state's translatedText. The find must come first, because the encoder
 * starts from the foundAt it left in the state.
 */
#include <cstdio>
#include <iostream>
#include <memory>

#include "Command.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/TextSearch.h"
#include "varnel/editor/TranslatedText.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel::cli {

void AddSectionCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string script;
    uint32_t string = 0;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "section",
      "Find the \".STRING n\" section of a script text file as string selection does and print "
      "its encoded bytes");
  cmd->add_option("SCRIPTFILE", opts->script, "script text file (Dumps/%08X.txt)")->required();
  cmd->add_option("STRING", opts->string, "index of the string, from 0")->required();
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      const std::optional<std::string> text = LoadScriptText(opts->script);
      if (!text) {
        Fail(opts->script + ": could not open the script text file");
        return kExitFailed;
      }
      const std::string search = ".STRING " + std::to_string(opts->string);
      auto state = std::make_unique<EditorState>();
      if (!Find1Find(*state, *text, {0, 0, 0, search, true}).found) {
        Fail(opts->script + ": there is no section \"" + search + "\"");
        return kExitFailed;
      }
      const EncodeResult r =
          EncodeSection(*text, static_cast<size_t>(state->foundAt), state->translatedText);
      std::string line;
      // The space goes before each pair but the first, so the bytes 0A and FF print as "0A FF",
      // and a length of 0 prints an empty line.
      for (size_t i = 0; i < r.length; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", state->translatedText[i]);
        if (i) line += ' ';
        line += pair;
      }
      std::cout << line << "\n";
      // The bytes that fitted are already printed, so a cut is reported but the status stays
      // kExitOk.
      if (r.truncated) {
        Fail(opts->script + ": the section is longer than the editor's 128 KB and was cut");
      }
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
