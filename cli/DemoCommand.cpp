#include <iostream>
#include <memory>

#include "Command.h"
#include "varnel/demo/DemoRom.h"

namespace varnel::cli {

void AddDemoCommand(CLI::App& app, Action& action) {
  auto dir = std::make_shared<std::string>();
  CLI::App* cmd = app.add_subcommand(
      "demo", "Write a sample workspace: ROM, text block data file, table file and Dumps folder");
  cmd->add_option("DIR", *dir, "folder to write into (created when missing)")->required();
  cmd->callback([dir, &action] {
    action = [dir]() -> int {
      const demo::WorkspaceResult result = demo::WriteDemoWorkspace(*dir);
      if (!result.ok) {
        Fail(result.error);
        return kExitFailed;
      }
      std::cout << "Wrote " << *dir << "/demo.smc, demo-data.txt, demo.tbl and Dumps/00030000.txt\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
