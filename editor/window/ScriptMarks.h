#pragma once

#include <QObject>

class QAction;

#include <vector>

#include "varnel/editor/Selection.h"
#include "varnel/render/StringMarks.h"

namespace varnel::editor::window {

class CheckWindow;
class ScriptHighlighter;
class TableFitView;
struct WorkflowContext;

// The string list's marks (the selected string's follows every keystroke),
// the text editor's colours and "Check Script...": how each string of the
// block fits its box and what is wrong with it. With a table loaded the box is
// the game's (as insertion takes the string), with a codes panel in the status
// bar and, on request, the game-font preview in the upper box; the preview
// follows the caret into another string's section.
class ScriptMarks final : public QObject {
 public:
  explicit ScriptMarks(const WorkflowContext& context);

  CheckWindow& CheckForm() const { return *check_; }

  // Menu commands.
  void ShowScriptCheck();
  void PreviewInGameFont();
  // The checkable items of ours it reads.
  void SetItems(QAction* gameFont, QAction* followCaret);
  // A table was loaded: every mark again, through it.
  void TableLoaded();

  // Another block is shown, or the width rule changed: every mark again.
  void MarkAll();
  // The check window shows the block again, when it is open.
  void RefreshIfShown();
  void StringShown(SelectionTrigger trigger);

 private:
  void RefreshCheck();
  void ChooseString(int string);
  void CaretMoved();

  const WorkflowContext& c_;
  ScriptHighlighter* highlighter_ = nullptr;
  CheckWindow* check_ = nullptr;
  std::vector<render::StringMark> marks_;
  bool editedSinceMarks_ = false;
  TableFitView* tableFit_ = nullptr;  // with a table: what the game shows
  QAction* gameFont_ = nullptr;       // Preview Translation in Game Font
  QAction* followCaret_ = nullptr;    // Preview Follows the Caret
  bool following_ = false;            // a selection of ours is running
};

}  // namespace varnel::editor::window
