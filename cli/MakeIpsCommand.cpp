/*
 * Registers the make-ips subcommand, which compares two files and writes the differences as an IPS
 * patch. Both inputs are mapped, compared and closed again before the output is written; from then
 * on only the patch and the two saved sizes are used. Those sizes decide which remarks follow: one
 * for a shorter result, one for a copier header.
 */
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "Command.h"
#include "varnel/common/FileIo.h"
#include "varnel/editor/IpsPatch.h"
#include "varnel/editor/PatchMessages.h"

using namespace varnel::common;
using namespace varnel::editor;

namespace varnel::cli {

void AddMakeIpsCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string original;
    std::string modified;
    std::string output;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd =
      app.add_subcommand("make-ips", "Write an IPS patch that turns ORIGINAL into MODIFIED");
  cmd->add_option("ORIGINAL", opts->original, "the file the patch applies to")->required();
  cmd->add_option("MODIFIED", opts->modified, "the file the patch makes")->required();
  cmd->add_option("-o,--output", opts->output, "the patch file to write")
      ->option_text("PATCH.ips")
      ->required();
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      if (OutputNamesAnInput(opts->output, {opts->original, opts->modified})) return kExitUsage;
      MappedFile originalFile, modifiedFile;
      // IPS records hold a three-byte offset, which reaches 16777216 bytes (16 MiB). The second
      // file is not mapped if the first one fails.
      if (!MapInput(opts->original, kIpsMaxSourceSize,
                    "larger than 16 MiB, which an IPS patch cannot address", originalFile) ||
          !MapInput(opts->modified, kIpsMaxSourceSize,
                    "larger than 16 MiB, which an IPS patch cannot address", modifiedFile)) {
        return kExitFailed;
      }
      const IpsMakeResult made = MakeIpsPatch(originalFile.bytes(), modifiedFile.bytes());
      // The mapped bytes are not touched again (see MapInput): only their sizes.
      const size_t originalSize = originalFile.size(), modifiedSize = modifiedFile.size();
      // The sizes have to be taken before this point, and the patch must own its bytes, because it
      // is still used after the mappings are gone.
      originalFile.Close();
      modifiedFile.Close();
      if (!made.ok) {
        Fail(made.detail);
        return kExitFailed;
      }
      // The success line is left out when the patch itself goes to standard output, as text after
      // it would damage the patch.
      const bool toStdout = IsStandardOutput(opts->output);
      if (!WriteOutput(opts->output, made.patch)) return kExitFailed;
      if (!toStdout) {
        std::cout << "Wrote " << opts->output << " (" << made.patch.size() << " bytes)";
        if (modifiedSize < originalSize) {
          std::cout << "; MODIFIED is shorter: the patch carries its length for patchers that "
                       "truncate (varnel2 patch and the editor keep the rest)";
        }
        std::cout << "\n";
      }
      // IPS offsets count the copier header: such a patch is for headered ROMs.
      if (CopierHeaderSize(originalSize) || CopierHeaderSize(modifiedSize)) {
        // With a 512-byte header, ROM byte 8000 (hexadecimal) sits at file offset 8200, and that
        // is the offset the patch records. The note goes to standard error, so it also appears
        // when the patch is piped.
        std::cerr << "varnel2: note: " << messages::patch::kIpsMadeWithHeader << "\n";
      }
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
