#include "editor/window/ScriptMarks.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>

#include <string>

#include "editor/window/CheckScriptMessages.h"
#include "editor/window/CheckWindow.h"
#include "editor/window/ListModels.h"
#include "editor/window/ScriptHighlighter.h"
#include "editor/window/TableFitView.h"
#include "editor/window/WorkflowContext.h"
#include "varnel/common/Printf.h"
#include "varnel/editor/ScriptSyntax.h"
#include "varnel/render/GameFit.h"
#include "varnel/render/ScriptCheck.h"
#include "varnel/render/TextFit.h"
#include "varnel/render/TranslationExchange.h"
#include "varnel/ui/Conversions.h"

using namespace varnel::render;
using varnel::ui::FromAscii;
using varnel::ui::FromUtf8;

namespace varnel::editor::window {

namespace {
namespace m = messages::workflow;

constexpr std::string_view kMeasuredInLowerBox =
    "Measured in the editor's lower box; load a table file to measure the game's box.";
constexpr char kMeasuredInGameBox[] = "Measured in the game's box through %s.";

// How far back from the caret a section's heading is looked for.
constexpr int kHeadingSearchLines = 4096;

// The string whose section holds the line `block`: the number after the
// nearest ".STRING " line above (or on) it, unless a closing ".ENDS" line
// comes between; -1 outside every section.
int SectionOfLine(QTextBlock block) {
  for (int i = 0; block.isValid() && i < kHeadingSearchLines; ++i, block = block.previous()) {
    const QString text = block.text();
    const std::u16string_view line(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<size_t>(text.size()));
    const ScriptLine kind = ClassifyScriptLine(line, true);
    if (kind.kind == ScriptLineKind::SectionStart ||
        (kind.kind == ScriptLineKind::SectionEnd && kind.inSectionAfter)) {
      const qsizetype at = text.indexOf(QLatin1String(".STRING "), 0, Qt::CaseInsensitive);
      qsizetype end = at + 8;
      while (end < text.size() && text[end].isDigit()) ++end;
      bool ok = false;
      const int n = text.mid(at + 8, end - at - 8).toInt(&ok);
      return ok ? n : -1;
    }
    if (kind.kind == ScriptLineKind::SectionEnd && i > 0) return -1;
  }
  return -1;
}

}  // namespace

ScriptMarks::ScriptMarks(const WorkflowContext& context) : c_(context) {
  highlighter_ = new ScriptHighlighter(c_.w.TxtForm.Document());
  check_ = new CheckWindow(&c_.w.myForm);
  connect(&c_.w.TxtForm, &ScriptEditorWindow::Edited, this, [this] { editedSinceMarks_ = true; });
  // The codes panel of ours sits in the Text Editor's own bar, where the text
  // is typed: the main window's two panels keep their room at any width.
  QStatusBar* bar = c_.w.TxtForm.StatusBar();
  auto* codes = new QLabel(bar);
  codes->setObjectName(QStringLiteral("StatusBar1Codes"));
  // Its whole text where there is room; a long problem text is cut rather
  // than widening the window (the tool tip holds it whole).
  codes->setMinimumWidth(1);
  bar->addPermanentWidget(codes);
  tableFit_ = new TableFitView(c_.state, c_.w.preview, codes, c_.w.TxtForm.Document(), this);
  connect(c_.w.TxtForm.Editor(), &QPlainTextEdit::cursorPositionChanged, this,
          [this] { c_.Guarded([this] { CaretMoved(); }); });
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
  StringListModel* strings = c_.w.cmForm.Strings();
  if (tableFit_->Table()) {
    // With a table the string fits as the game shows it.
    const SectionCodes fit =
        tableFit_->FitSection(c_.w.TxtForm.Text(), state.currentString, position);
    strings->SetMark(static_cast<int>(state.currentString), MarkOf(fit));
    tableFit_->ShowCodes(&fit);
    tableFit_->ShowInGameBox(gameFont_ && gameFont_->isChecked(), &fit);
  } else {
    const TextFit fit = CheckSectionFit(c_.w.TxtForm.Text(), state.currentString, position,
                                        state.view.variableWidth);
    strings->SetMark(static_cast<int>(state.currentString), MarkOf(fit));
    tableFit_->ShowCodes(nullptr);
    tableFit_->ShowInGameBox(false, nullptr);
  }
}

void ScriptMarks::SetItems(QAction* gameFont, QAction* followCaret) {
  gameFont_ = gameFont;
  followCaret_ = followCaret;
}

void ScriptMarks::TableLoaded() {
  MarkAll();
  RefreshIfShown();
  const EditorState& state = c_.state;
  if (state.rom.loaded() && state.currentBlock < state.blocks.size()) {
    StringShown(SelectionTrigger::Programmatic);
  }
}

void ScriptMarks::PreviewInGameFont() {
  // Without a table there is nothing to encode through: ask for one.
  if (gameFont_->isChecked() && !tableFit_->Table()) {
    c_.w.myForm.AskForTableAndLoad();
    if (!tableFit_->Table()) gameFont_->setChecked(false);
  }
  TableLoaded();
}

// The caret entered another string's section: that string is selected and
// shown, and the caret, its selection and the view stay where they are.
void ScriptMarks::CaretMoved() {
  if (following_ || !followCaret_ || !followCaret_->isChecked() || !c_.state.rom.loaded()) return;
  if (c_.w.cmForm.SelectedString() < 0) return;
  QPlainTextEdit* memo = c_.w.TxtForm.Editor();
  const QTextCursor caret = memo->textCursor();
  const int n = SectionOfLine(caret.block());
  if (n < 0 || n >= c_.w.cmForm.Strings()->rowCount() || n == c_.w.cmForm.SelectedString()) {
    return;
  }
  following_ = true;
  QScrollBar* h = memo->horizontalScrollBar();
  QScrollBar* v = memo->verticalScrollBar();
  const int hValue = h->value();
  const int vValue = v->value();
  c_.w.cmForm.SelectString(n);
  c_.w.myForm.ShowSelectedString(SelectionTrigger::Editing);
  memo->setTextCursor(caret);
  h->setValue(hValue);
  v->setValue(vValue);
  following_ = false;
}

void ScriptMarks::MarkAll() {
  editedSinceMarks_ = false;
  StringListModel* strings = c_.w.cmForm.Strings();
  if (!c_.state.rom.loaded() || strings->rowCount() == 0) return;
  const auto count = static_cast<uint32_t>(strings->rowCount());
  if (tableFit_->Table()) {
    const std::vector<SectionCodes> fits = tableFit_->FitAll(c_.w.TxtForm.Text(), count);
    marks_.resize(count);
    for (uint32_t n = 0; n < count; ++n) marks_[n] = MarkOf(fits[n]);
  } else {
    MarkScript(c_.w.TxtForm.Text(), count, c_.state.view.variableWidth, marks_);
  }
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
  std::vector<CheckWindow::Line> lines;
  marks_.resize(count);
  const auto line = [&](uint32_t string, const std::string& finding, bool failing) {
    const std::string text =
        common::Printf(m::kCheckFinding, static_cast<unsigned>(string), finding.c_str());
    lines.push_back({static_cast<int>(string), FromAscii(text), failing});
  };
  ScriptCheck result;
  const TableMap* table = tableFit_->Table();
  if (table) {
    // The table's own lines first, each once; then the game's box through the
    // table: insertion's own words, line and column.
    const std::string tableName =
        QFileInfo(ui::ToQString(state.tablePath)).fileName().toStdString();
    for (const TableMap::LineProblem& p : table->lineProblems) {
      lines.push_back(
          {-1,
           QString::fromStdString(tableName + " line " + std::to_string(p.line) + ": " + p.text),
           true});
    }
    const std::vector<SectionCodes> fits = tableFit_->FitAll(c_.w.TxtForm.Text(), count);
    for (uint32_t n = 0; n < count; ++n) {
      const SectionCodes& f = fits[n];
      marks_[n] = MarkOf(f);
      const bool hasText =
          f.source == StringSource::Translated || f.source == StringSource::Refused;
      result.translated += hasText ? 1 : 0;
      result.faulty += f.errors.empty() ? 0 : 1;
      if (f.source == StringSource::NoSection) line(n, "no section", false);
      if (f.source == StringSource::Untranslated) line(n, "empty section", false);
      for (const InsertMessage& e : f.errors) line(n, e.Describe(), true);
      // A warning is advice: the string still goes in, so it is not red.
      for (const InsertMessage& e : f.warnings) line(n, e.Describe() + " (warning)", false);
    }
  } else {
    result = CheckScript(c_.w.TxtForm.Text(), count, state.view.variableWidth);
    for (const StringCheck& s : result.strings) {
      marks_[s.string] = MarkOf(s.fit);
      for (const Finding& f : s.findings) line(s.string, f.text, f.failing());
    }
  }
  strings->SetMarks(marks_);
  editedSinceMarks_ = false;
  // The glossary's agreed names, when the data file names one.
  if (!state.glossaryPath.empty()) {
    std::string error;
    const std::optional<Glossary> glossary = LoadGlossary(state.glossaryPath, error);
    if (!glossary) {
      lines.push_back({-1, QString::fromStdString(state.glossaryPath + ": " + error), false});
    } else {
      // The glossary looks at the sections the lower-box check found.
      const ScriptCheck sections =
          table ? CheckScript(c_.w.TxtForm.Text(), count, state.view.variableWidth) : result;
      for (const render::GlossaryFinding& g : render::BlockGlossaryFindings(
               *glossary, state, state.currentBlock, c_.w.TxtForm.Text(), sections)) {
        lines.push_back({static_cast<int>(g.string), QString::fromStdString(g.text), false});
      }
    }
  }

  const std::string& block = state.blockEntries.size() > state.currentBlock
                                 ? state.blockEntries[state.currentBlock]
                                 : std::string();
  QString text = FromAscii(
      common::Printf(m::kCheckSummary, block.c_str(), static_cast<unsigned>(result.translated),
                     static_cast<unsigned>(count), static_cast<unsigned>(result.faulty)));
  if (lines.empty()) text += QLatin1Char(' ') + FromAscii(m::kCheckNothingFound);
  // Which box was measured: the lower box is the editor's, not the game's.
  text += QLatin1Char(' ') +
          (table ? FromUtf8(common::Printf(
                       kMeasuredInGameBox,
                       QFileInfo(ui::ToQString(state.tablePath)).fileName().toUtf8().constData()))
                 : FromAscii(kMeasuredInLowerBox));
  text += QLatin1Char('\n') +
          QString::fromStdString(render::ProgressLine(result.translated, count, result.faulty));
  check_->ShowFindings(text, lines);
}

void ScriptMarks::ChooseString(int string) {
  if (string < 0 || string >= c_.w.cmForm.Strings()->rowCount()) return;
  c_.w.cmForm.SelectString(string);
  c_.w.myForm.ShowSelectedString(SelectionTrigger::ListClick);
}

}  // namespace varnel::editor::window
