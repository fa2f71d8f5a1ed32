#include <iostream>
#include <memory>

#include "Command.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/common/FileIo.h"
#include "varnel/compressor/Encoder.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace varnel::cli {

void AddEncodeCommand(CLI::App& app, Action& action) {
  struct Options {
    std::string input;
    int type = kBlockLzss;
    std::string output;
  };
  auto opts = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "encode", "Write the compressed block (type, size, stream) for a file's bytes");
  cmd->add_option("FILE", opts->input, "data to compress (at most 65,535 bytes)")->required();
  cmd->add_option("--type", opts->type, "block type: 3 (LZSS, default) or 0 (stored)")
      ->check(CLI::IsMember({0, 3}));
  cmd->add_option("-o,--output", opts->output, "write the block to FILE (default: stdout)")
      ->option_text("FILE");
  cmd->callback([opts, &action] {
    action = [opts]() -> int {
      if (OutputNamesAnInput(opts->output, {opts->input})) return kExitUsage;
      std::vector<uint8_t> data;
      if (!ReadWholeFile(opts->input, data)) {
        Fail(opts->input + ": could not read the file");
        return kExitFailed;
      }
      EncodeStatus status = EncodeStatus::Done;
      const std::vector<uint8_t> block =
          MakeCompressedBlock(data, static_cast<uint8_t>(opts->type), &status);
      if (status != EncodeStatus::Done) {
        Fail(opts->input + ": " + std::string(EncodeStatusText(status)));
        return kExitFailed;
      }
      if (!WriteOutput(opts->output, block)) return kExitFailed;
      std::cerr << "type " << opts->type << " size " << data.size() << " stream "
                << block.size() - kBlockHeaderSize << "\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
