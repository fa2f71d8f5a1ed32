#include "editor/window/TableFitView.h"

#include <sys/stat.h>

#include <algorithm>

#include <QFile>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>

#include "varnel/editor/GameString.h"
#include "varnel/render/TextboxRenderer.h"
#include "varnel/ui/Conversions.h"

namespace varnel::editor::window {

namespace {

// The problem insertion names when a character has no code (its quoted part
// aside), so that the panel can name the character as the editor shows it.
constexpr std::string_view kNoCodeTail = " has no code in the table";

}  // namespace

TableFitView::TableFitView(EditorState& state, render::PreviewBuffers& preview, QLabel* panel,
                           QTextDocument* memo, QObject* parent)
    : QObject(parent), state_(state), preview_(preview), panel_(panel), memo_(memo) {
  panel_->hide();
}

const TableMap* TableFitView::Table() {
  if (state_.tablePath.empty()) return nullptr;
  // Loaded again when another file is chosen or the file has changed on disk:
  // its size or its modification time (in milliseconds) is another. Asked at
  // every keystroke, so read with one stat, without a local time made of it.
  if (state_.tablePath != nameFor_) {
    nameFor_ = state_.tablePath;
    name_ = QFile::encodeName(ui::ToQString(state_.tablePath));
  }
  std::optional<FileStamp> stamp;
  struct stat st {};
  if (::stat(name_.constData(), &st) == 0) {
    stamp =
        FileStamp{static_cast<int64_t>(st.st_size),
                  static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000};
  }
  if (state_.tablePath != tableFor_ || stamp != tableStamp_) {
    tableFor_ = state_.tablePath;
    tableStamp_ = stamp;
    table_ = LoadTableMap(state_.tablePath);
  }
  return table_ ? &*table_ : nullptr;
}

const render::GameBox& TableFitView::Box() {
  const FontFormat& f = state_.fontFormat;
  const BoxKey key{state_.gFONT.data(), state_.gFONT.size(), f.lineWidth,
                   f.glyphRows,         f.glyphColumns,      state_.view.variableWidth};
  if (!box_ || !(key == boxFor_)) {
    box_ = std::make_unique<render::GameBox>(state_);
    boxFor_ = key;
  }
  return *box_;
}

SectionCodes TableFitView::FitSection(std::u16string_view text, uint32_t stringIndex,
                                      int64_t position) {
  const TableMap* table = Table();
  if (!table || position < 0 || static_cast<uint64_t>(position) >= text.size()) return {};
  int64_t wide = -1;
  SectionBytes(text, static_cast<size_t>(position), bytes_, wide);
  const QTextBlock block = memo_->findBlock(static_cast<int>(position));
  const auto line = static_cast<uint32_t>(block.blockNumber() + 1);
  // The bytes begin at the ".STRING" line; the search found the key on it.
  const int64_t inBytes = position - block.position();
  SectionCodes fit =
      render::FitThroughTable(Box(), *table, bytes_, stringIndex, inBytes < 0 ? 0 : inBytes, line);
  if (wide >= 0) {
    // Insertion refuses the whole script then; the fit says where.
    const QTextBlock at = memo_->findBlock(static_cast<int>(wide));
    fit.errors.insert(fit.errors.begin(), {stringIndex, static_cast<uint32_t>(at.blockNumber() + 1),
                                           static_cast<uint32_t>(wide - at.position() + 1),
                                           "a character that no byte of the script file can hold"});
    fit.source = StringSource::Refused;
  }
  return fit;
}

std::vector<SectionCodes> TableFitView::FitAll(std::u16string_view text, uint32_t count) {
  const TableMap* table = Table();
  if (!table) return {};
  // One byte per character; a character no byte holds becomes '?', as
  // SectionBytes writes it, and the selected string's fit names it.
  std::string script;
  script.reserve(text.size());
  for (const char16_t c : text) {
    script.push_back(c == u'\u2029' || c == u'\u2028' ? '\n'
                     : c > 0xFF                       ? '?'
                                                      : static_cast<char>(c));
  }
  return render::FitScriptThroughTable(Box(), *table, script, count);
}

void TableFitView::ShowCodes(const SectionCodes* fit) {
  if (!fit || !Table()) {
    panel_->hide();
    return;
  }
  QString shown = QStringLiteral("codes %1/%2").arg(fit->codeCount).arg(kMaxGameStringCodes);
  const InsertMessage* first = !fit->errors.empty()     ? &fit->errors.front()
                               : !fit->warnings.empty() ? &fit->warnings.front()
                                                        : nullptr;
  if (first) {
    QString problem = ui::FromBytes(first->text);
    const std::string_view t = first->text;
    if (t.size() > kNoCodeTail.size() && t.substr(t.size() - kNoCodeTail.size()) == kNoCodeTail &&
        first->line > 0 && first->column > 0) {
      // The first character of the stretch, as the editor shows it.
      const QTextBlock block = memo_->findBlockByNumber(static_cast<int>(first->line) - 1);
      const qsizetype at = static_cast<qsizetype>(first->column) - 1;
      const QString lineText = block.text();
      if (at < lineText.size()) {
        problem =
            QLatin1Char('"') + lineText.mid(at, 1) + QLatin1Char('"') + ui::FromAscii(kNoCodeTail);
      }
    }
    shown += QStringLiteral(" | ") + problem;
  }
  const bool bad = fit->codeCount > kMaxGameStringCodes || !fit->errors.empty();
  // Shown at every keystroke: what is already so is not set again (a style
  // sheet set, even the same one, polishes the panel anew).
  const QString style = bad ? QStringLiteral("color: red;") : QString();
  if (panel_->styleSheet() != style) panel_->setStyleSheet(style);
  if (panel_->text() != shown) panel_->setText(shown);
  if (panel_->toolTip() != shown) panel_->setToolTip(shown);
  panel_->show();
}

void TableFitView::ShowInGameBox(bool on, const SectionCodes* fit) {
  render::PreviewBuffers::ShownCodes& shown = preview_.gameCodes;
  const bool show = on && fit && fit->source == StringSource::Translated && fit->errors.empty();
  if (!show && !shown.active) return;
  shown.active = show;
  shown.count = 0;
  if (show) {
    shown.count = static_cast<uint32_t>(std::min(fit->codes.size(), shown.codes.size()));
    std::copy_n(fit->codes.begin(), shown.count, shown.codes.begin());
  }
  render::RenderTextbox(state_, preview_, render::RenderTarget::GameTextBox,
                        state_.fontFormat.glyphRows, state_.fontFormat.glyphColumns);
}

}  // namespace varnel::editor::window
