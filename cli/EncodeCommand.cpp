/*
 * Registers the encode subcommand, which packs each input file into a compressed block with a
 * header. The action first works out the output name for every input and refuses clashes, then
 * makes the folder if there are several inputs, and then encodes the files one by one. The outputs
 * list runs parallel to the inputs, so the same index serves both. Unreadable or unencodable
 * inputs are skipped with a failing exit code, and a failed write ends the run.
 */
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>

#include "Command.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/common/FileIo.h"
#include "varnel/compressor/Encoder.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace varnel::cli {

void AddEncodeCommand(CLI::App& app, Action& action) {
  struct Options {
    std::vector<std::string> inputs;
    int type = kBlockLzss;
    std::string output;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "encode",
      "Write the compressed block (type, size, stream) for a file's bytes; with several files, "
      "one block each into the folder -o names, as NAME.blk");
  cmd->add_option("FILE", opts->inputs, "data to compress (at most 65,535 bytes each)")->required();
  // The check limits the value to 0 or 3, so the later cast to a byte loses nothing.
  cmd->add_option("--type", opts->type, "block type: 3 (LZSS, default) or 0 (stored)")
      ->check(CLI::IsMember({0, 3}));
  cmd->add_option("-o,--output", opts->output,
                  "write the block to FILE (default: stdout); with several inputs the folder "
                  "that receives NAME.blk for each (made when missing)")
      ->option_text("OUT");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      const bool several = opts->inputs.size() > 1;
      if (several && opts->output.empty()) {
        Fail("several inputs need -o DIR, the folder for their blocks");
        return kExitUsage;
      }
      const std::filesystem::path dir = opts->output;
      std::vector<std::string> outputs;
      std::set<std::string> names;
      for (const std::string& input : opts->inputs) {
        // The folder part is dropped, so a/x.bin and b/x.bin both lead to x.bin.blk and count as a
        // clash.
        const std::string name = std::filesystem::path(input).filename().string();
        // NAME.blk beside each other: two inputs of one name would overwrite each other.
        if (several && !names.insert(name).second) {
          Fail("two inputs share the name " + name + "; their blocks would overwrite each other");
          return kExitUsage;
        }
        outputs.push_back(several ? (dir / (name + ".blk")).string() : opts->output);
        // Compared with all inputs, not just its own: a.bin and a.bin.blk given together with
        // their own folder as -o would have the first block land on the second input.
        if (OutputNamesAnInput(outputs.back(), opts->inputs)) return kExitUsage;
      }
      if (several) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // Asks for the folder itself, since create_directories also returns false when it existed
        // before.
        if (!std::filesystem::is_directory(dir, ec)) {
          Fail(opts->output + ": could not create the folder");
          return kExitFailed;
        }
      }

      // Every input is tried; one that fails makes the whole call fail.
      int status = kExitOk;
      BatchOutput output;
      std::vector<uint8_t> data;
      for (size_t i = 0; i < opts->inputs.size(); ++i) {
        const std::string& input = opts->inputs[i];
        if (!ReadWholeFile(input, data)) {
          Fail(input + ": could not read the file");
          status = kExitFailed;
          continue;
        }
        // The status comes back through a pointer beside the block, and the block is used just
        // when it is still Done.
        EncodeStatus encoded = EncodeStatus::Done;
        const std::vector<uint8_t> block =
            MakeCompressedBlock(data, static_cast<uint8_t>(opts->type), &encoded);
        if (encoded != EncodeStatus::Done) {
          Fail(input + ": " + std::string(EncodeStatusText(encoded)));
          status = kExitFailed;
          continue;
        }
        // A failed write (a full disk) would fail the rest the same way.
        if (!output.Write(outputs[i], block)) return kExitFailed;
        // "size" is the length of the input and "stream" that of the block without its header. It
        // goes to stderr because stdout may hold the block.
        std::cerr << (several ? input + ": " : std::string()) << "type " << opts->type << " size "
                  << data.size() << " stream " << block.size() - kBlockHeaderSize << "\n";
      }
      return status;
    };
  });
}

}  // namespace varnel::cli
