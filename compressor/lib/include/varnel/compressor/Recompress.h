#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

#include "varnel/common/Outcome.h"
#include "varnel/compressor/BlockListFile.h"
#include "varnel/compressor/UtilityState.h"

namespace varnel::comp {

// Recompress Block: every block a block list names, encoded back into the image.

struct RecompressObserver {
  std::function<void()> listCleared;                 // the message list is cleared
  std::function<void(const ListEntry&)> entryAdded;  // one entry, as it is made
  // After each line except one whose data file failed to open: the window lets
  // pending events through here. Returning false ends the run after this line.
  std::function<bool()> lineDone;
};

struct RecompressOutcome : common::Outcome {
  bool ran = false;      // false: no ROM loaded, nothing happened
  bool opened = false;   // the list file was read
  bool stopped = false;  // the observer ended the run early
  std::vector<ListEntry> entries;
  size_t blocksWritten = 0;
  size_t blocksNamed = 0;  // .COMP and .FONT lines that were run

  // Every line that names a block is written or reported as an error.
  size_t BlocksFailed() const { return blocksNamed - blocksWritten; }
  bool HasErrors() const;
};

// Recompresses every block the list names into state.rom. Data file
// paths that are relative count from the list file's folder.
RecompressOutcome RecompressList(UtilityState& state, const std::filesystem::path& listPath,
                                 const RecompressObserver& observer = {});

}  // namespace varnel::comp
