/*
 * Registers the demo subcommand, whose action hands the folder and the --force flag to
 * WriteDemoWorkspace and reports the files of the workspace.
 */
#include <iostream>
#include <memory>

#include "Command.h"
#include "varnel/demo/DemoRom.h"

namespace varnel::cli {

void AddDemoCommand(CLI::App& app, Action& action) {
  // Both values are shared with the stored action, which runs after this function has returned.
  auto dir = std::make_shared<std::string>();
  auto force = std::make_shared<bool>(false);
  CLI::App* cmd = app.add_subcommand(
      "demo", "Write a sample workspace: ROM, text block data file, table file and Dumps folder");
  cmd->add_option("DIR", *dir, "folder to write into (created when missing)")->required();
  cmd->add_flag("--force", *force,
                "replace the workspace's files when they exist (the translation in Dumps/ "
                "included); without it nothing is written over an existing workspace");
  cmd->callback([dir, force, &action] {
    action = [dir, force]() -> int {
      // Whether existing files may be replaced is decided in this one call; on failure its error
      // text is passed on and no file is noted as written.
      const demo::WorkspaceResult result = demo::WriteDemoWorkspace(*dir, *force);
      if (!result.ok) {
        Fail(result.error);
        return kExitFailed;
      }
      for (const std::string& name : demo::DemoWorkspaceFiles()) {
        NoteWritten((std::filesystem::path(*dir) / name).string());
      }
      std::cout << "Wrote " << *dir
                << "/demo.smc, demo-data.txt, demo.tbl and Dumps/00030000.txt\n";
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
