#pragma once

#include <QObject>

#include <vector>

#include "varnel/editor/Selection.h"
#include "varnel/render/StringMarks.h"

namespace varnel::editor::window {

class CheckWindow;
class ScriptHighlighter;
struct WorkflowContext;

// The string list's marks (the selected string's follows every keystroke),
// the text editor's colours and "Check Script...": how each string of the
// block fits its box and what is wrong with it.
class ScriptMarks final : public QObject {
 public:
  explicit ScriptMarks(const WorkflowContext& context);

  CheckWindow& CheckForm() const { return *check_; }

  // Menu command.
  void ShowScriptCheck();

  // Another block is shown, or the width rule changed: every mark again.
  void MarkAll();
  // The check window shows the block again, when it is open.
  void RefreshIfShown();
  void StringShown(SelectionTrigger trigger);

 private:
  void RefreshCheck();
  void ChooseString(int string);

  const WorkflowContext& c_;
  ScriptHighlighter* highlighter_ = nullptr;
  CheckWindow* check_ = nullptr;
  std::vector<render::StringMark> marks_;
  bool editedSinceMarks_ = false;
};

}  // namespace varnel::editor::window
