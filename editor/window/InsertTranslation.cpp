// Insert Translation...: the selected block's script, as the text editor holds
// it, encoded through the table file and written into the image in memory.

#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/window/InsertProgressWindow.h"
#include "editor/window/MainWindow.h"
#include "editor/window/ScriptEditorWindow.h"
#include "varnel/common/Printf.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/editor/Selection.h"
#include "varnel/editor/TableMap.h"
#include "varnel/editor/TextInsertion.h"
#include "varnel/editor/TextInsertionMessages.h"
#include "varnel/editor/TextSearch.h"
#include "varnel/render/GameFit.h"
#include "varnel/render/TextboxRenderer.h"
#include "varnel/ui/Conversions.h"

using namespace varnel::render;
using varnel::ui::FromAscii;
using varnel::ui::FromBytes;

namespace varnel::editor::window {

namespace {

// Steps the insert window's gauge as the plan reads each string.
class GaugeSteps final : public InsertObserver {
 public:
  explicit GaugeSteps(QProgressBar* gauge) : gauge_(gauge) {}
  void StringRead(const StringReport& report) override {
    gauge_->setValue(static_cast<int>(report.index));
  }

 private:
  QProgressBar* gauge_;
};

// "U+4E00 at line 3, column 7." for the character at `at` of the editor's text.
std::string CharacterPlace(std::u16string_view text, size_t at) {
  const int32_t line = LineOfPosition(text, static_cast<int32_t>(at));
  size_t lineStart = at;
  while (lineStart > 0 && text[lineStart - 1] != u'\n' && text[lineStart - 1] != u'\u2029' &&
         text[lineStart - 1] != u'\u2028') {
    --lineStart;
  }
  return common::Printf("U+%04X at line %d, column %zu.", static_cast<unsigned>(text[at]), line + 1,
                        at - lineStart + 1);
}

}  // namespace

void MainWindow::InsertBlockTranslation() {
  // The preconditions of "Insert Text File into ROM", in its order.
  if (!state_.rom.loaded() || !state_.workRam) return;
  if (state_.tablePath.empty()) {
    ShowMessage(messages::kMustLoadTable);
    // Then the way out: the Load Table File dialog; chosen, the insertion goes on.
    AskForTableAndLoad();
    if (state_.tablePath.empty()) return;
  }
  // scriptPath is set by the first block selection; the text editor holds that block's script.
  if (state_.scriptPath.empty() || state_.currentBlock >= state_.blocks.size()) {
    ShowMessage(messages::kInsertSelectBlock);
    return;
  }
  // A table file that could not be read counts as loaded for the test above,
  // but the codes must come from its contents.
  std::string refusal;
  const std::optional<TableMap> table = LoadTableMap(state_.tablePath, &refusal);
  if (!table) {
    // A file refused as no table file says why on a line of its own.
    ShowMessage(std::string(refusal.empty() ? messages::kInsertTableUnreadable
                                            : messages::kInsertTableRefused) +
                std::filesystem::path(state_.tablePath).filename().string() +
                (refusal.empty() ? std::string() : "\n" + refusal));
    return;
  }
  const std::u16string_view text = s_.TxtForm->Text();
  std::string script;
  // Characters above U+00FF may stand outside sections (a UTF-8 file's
  // comments); inside one no byte holds them.
  if (const std::optional<size_t> at = FirstUnholdableInSection(text)) {
    ShowMessage(std::string(messages::kInsertCharacterNotHeld) + CharacterPlace(text, *at));
    return;
  }
  script = ScriptTextForSections(text);

  InsertProgressWindow* form = s_.InsertForm;
  QListWidget* list = form->List();
  // The bar's own range and value, beside the gauge's minimum and maximum.
  QProgressBar* gauge = form->Gauge();
  const uint32_t block = state_.currentBlock;
  const int strings = static_cast<int>(state_.blocks[block].stringCount & 0xFFFF);
  list->clear();
  form->setWindowTitle(
      FromAscii(messages::kInsertTranslationCaption) +
      FromAscii(state_.blockEntries.size() > block ? state_.blockEntries[block] : std::string()));
  gauge->setRange(0, std::max(strings - 1, 0));
  gauge->setValue(0);
  form->show();
  form->raise();

  // The table's lines that are not read as written, once, before the strings.
  const std::string tableName = std::filesystem::path(state_.tablePath).filename().string();
  for (const TableMap::LineProblem& p : table->lineProblems) {
    list->addItem(FromBytes(tableName + " line " + std::to_string(p.line) + ": " + p.text));
  }
  GaugeSteps steps(gauge);
  // Each string must also show whole in the game's box, as the checks measure it.
  const GameBox box(state_);
  const InsertPlan plan = InsertTranslation(state_, block, *table, script, &steps, &box);

  // One entry per string (with its place once planned), the errors, then the outcome.
  for (const StringReport& report : plan.strings) {
    list->addItem(FromBytes(StringReportText(report)));
  }
  QListWidgetItem* firstError = nullptr;
  for (const InsertMessage& error : plan.errors) {
    list->addItem(FromBytes(error.Describe()));
    if (!firstError) firstError = list->item(list->count() - 1);
  }
  for (const InsertMessage& warning : plan.warnings) {
    list->addItem(FromBytes("warning: " + warning.Describe()));
  }
  if (plan.ok()) {
    list->addItem(FromAscii(InsertSummary(plan)));
  } else {
    const size_t n = plan.errors.size();
    list->addItem(FromAscii(std::string(messages::kInsertNothingWritten) + std::to_string(n) +
                            (n == 1 ? " error." : " errors.")));
  }
  list->scrollToItem(firstError ? firstError : list->item(list->count() - 1));
  if (!plan.ok()) return;

  // The selected string is shown again as choosing it shows it: the game box
  // from its new place and its first line (scrolled rows may hold nothing of
  // the new string), the lower box from its section, the status bar, and the
  // hex and kana windows from the new bytes. Only the text editor stays as the
  // translator left it: its caret and view are not moved to the heading.
  QPlainTextEdit* memo = s_.TxtForm->Editor();
  const QTextCursor caret = memo->textCursor();
  const int hValue = memo->horizontalScrollBar()->value();
  const int vValue = memo->verticalScrollBar()->value();
  state_.scrollRows.fill(0);
  ShowSelectedString(SelectionTrigger::Programmatic);
  memo->setTextCursor(caret);
  memo->horizontalScrollBar()->setValue(hValue);
  memo->verticalScrollBar()->setValue(vValue);
}

}  // namespace varnel::editor::window
