#include "editor/window/ScriptMarks.h"

#include <string>

#include "editor/window/CheckScriptMessages.h"
#include "editor/window/CheckWindow.h"
#include "editor/window/ListModels.h"
#include "editor/window/ScriptHighlighter.h"
#include "editor/window/WorkflowContext.h"
#include "varnel/common/Printf.h"
#include "varnel/render/ScriptCheck.h"
#include "varnel/render/TextFit.h"
#include "varnel/ui/Conversions.h"

using namespace varnel::render;
using varnel::ui::FromAscii;

namespace varnel::editor::window {

namespace {
namespace m = messages::workflow;
}  // namespace

ScriptMarks::ScriptMarks(const WorkflowContext& context) : c_(context) {
  highlighter_ = new ScriptHighlighter(c_.w.TxtForm.Document());
  check_ = new CheckWindow(&c_.w.myForm);
  connect(&c_.w.TxtForm, &ScriptEditorWindow::Edited, this, [this] { editedSinceMarks_ = true; });
  connect(check_, &CheckWindow::StringChosen, this,
          [this](int string) { c_.Guarded([this, string] { ChooseString(string); }); });
  connect(check_, &CheckWindow::CheckAgain, this,
          [this] { c_.Guarded([this] { RefreshCheck(); }); });
}

void ScriptMarks::StringShown(SelectionTrigger trigger) {
  const EditorState& state = c_.state;
  // Another string is shown: edits elsewhere in the script may have changed
  // other marks since they were made.
  if (trigger == SelectionTrigger::ListClick && editedSinceMarks_) MarkAll();
  // The search string selection has just made tells where the section is.
  const int64_t position = state.foundLine != -1 ? state.foundAt : -1;
  const TextFit fit =
      CheckSectionFit(c_.w.TxtForm.Text(), state.currentString, position, state.view.variableWidth);
  c_.w.cmForm.Strings()->SetMark(static_cast<int>(state.currentString), MarkOf(fit));
}

void ScriptMarks::MarkAll() {
  editedSinceMarks_ = false;
  StringListModel* strings = c_.w.cmForm.Strings();
  if (!c_.state.rom.loaded() || strings->rowCount() == 0) return;
  MarkScript(c_.w.TxtForm.Text(), static_cast<uint32_t>(strings->rowCount()),
             c_.state.view.variableWidth, marks_);
  strings->SetMarks(marks_);
}

void ScriptMarks::RefreshIfShown() {
  if (check_->isVisible()) RefreshCheck();
}

void ScriptMarks::ShowScriptCheck() {
  if (!c_.state.rom.loaded() || c_.state.currentBlock >= c_.state.blocks.size()) {
    c_.Message(FromAscii(m::kCheckNoBlock));
    return;
  }
  RefreshCheck();
  check_->show();
  check_->raise();
  check_->activateWindow();
}

void ScriptMarks::RefreshCheck() {
  const EditorState& state = c_.state;
  if (!state.rom.loaded() || state.currentBlock >= state.blocks.size()) {
    check_->ShowFindings(FromAscii(m::kCheckNoBlock), {});
    return;
  }
  StringListModel* strings = c_.w.cmForm.Strings();
  const uint32_t count = static_cast<uint32_t>(strings->rowCount());
  const ScriptCheck result = CheckScript(c_.w.TxtForm.Text(), count, state.view.variableWidth);
  std::vector<CheckWindow::Line> lines;
  marks_.resize(count);
  for (const StringCheck& s : result.strings) {
    marks_[s.string] = MarkOf(s.fit);
    for (const Finding& f : s.findings) {
      const std::string text =
          common::Printf(m::kCheckFinding, static_cast<unsigned>(s.string), f.text.c_str());
      lines.push_back({static_cast<int>(s.string), FromAscii(text), f.failing()});
    }
  }
  strings->SetMarks(marks_);
  editedSinceMarks_ = false;

  const std::string& block = state.blockEntries.size() > state.currentBlock
                                 ? state.blockEntries[state.currentBlock]
                                 : std::string();
  QString text = FromAscii(
      common::Printf(m::kCheckSummary, block.c_str(), static_cast<unsigned>(result.translated),
                     static_cast<unsigned>(count), static_cast<unsigned>(result.faulty)));
  if (lines.empty()) text += QLatin1Char(' ') + FromAscii(m::kCheckNothingFound);
  check_->ShowFindings(text, lines);
}

void ScriptMarks::ChooseString(int string) {
  if (string < 0 || string >= c_.w.cmForm.Strings()->rowCount()) return;
  c_.w.cmForm.SelectString(string);
  c_.w.myForm.ShowSelectedString(SelectionTrigger::ListClick);
}

}  // namespace varnel::editor::window
