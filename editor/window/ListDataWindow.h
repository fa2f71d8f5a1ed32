#pragma once

#include <string>
#include <vector>

#include "editor/window/ListModels.h"
#include "editor/window/ToolWindow.h"

namespace varnel::editor::window {

// The "List Data" window: the block list `bList` in the left half and the
// string list `pList` in the right half. A click in either is passed on to the
// main window, which does the selection.
class ListDataWindow final : public ToolWindow {
  Q_OBJECT

 public:
  ListDataWindow(const std::vector<std::string>& blockEntries, QWidget* parent);

  // The block entries were replaced; "N item(s)" is the list's hint.
  void ShowBlocks(const QString& hint);
  void ShowStrings(int count, const QString& hint);
  int SelectedBlock() const { return bList->SelectedRow(); }
  int SelectedString() const { return pList->SelectedRow(); }
  int BlockCount() const;
  // The string list's rows and their fit marks.
  StringListModel* Strings() const { return strings_; }
  void SelectBlock(int row) { bList->SelectRow(row); }
  void SelectString(int row) { pList->SelectRow(row); }
  void FocusBlocks() { bList->setFocus(); }
  void FocusStrings() { pList->setFocus(); }

 signals:
  void ShowSelectedBlock();
  void ShowSelectedString();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormResize();

  ListBox* bList = nullptr;
  ListBox* pList = nullptr;
  BlockListModel* blocks_ = nullptr;
  StringListModel* strings_ = nullptr;
};

}  // namespace varnel::editor::window
