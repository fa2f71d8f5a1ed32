/*
 * Carries translations between the loaded blocks and exchange files, and moves the user among the
 * strings of the selected block. Export and import each run as a chain of steps sharing one error
 * text, and stop with a message at the first step that fails. The search window is made on demand
 * and reports back through signals, which run Search and Choose under the context's guard. Choose
 * is also where the jump to the next untranslated string ends, so both select and show a string
 * the same way.
 */
#include "editor/window/TranslationCommands.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <span>
#include <string>
#include <vector>

#include "editor/window/FindStringsWindow.h"
#include "editor/window/ListDataWindow.h"
#include "editor/window/ListModels.h"
#include "editor/window/MainWindow.h"
#include "editor/window/ScriptEditorWindow.h"
#include "editor/window/TranslationMessages.h"
#include "editor/window/WorkflowContext.h"
#include "varnel/common/FileIo.h"
#include "varnel/editor/SourceText.h"
#include "varnel/render/TranslationExchange.h"
#include "varnel/ui/Conversions.h"

using varnel::ui::FromAscii;

namespace varnel::editor::window {

namespace {
namespace m = messages::translation;

QString Utf8(const std::string& text) {
  return QString::fromStdString(text);
}

// The ROM's own folder comes first; the state's start folder serves only while no ROM is loaded.
QString StartFolder(const EditorState& state) {
  return state.rom.loaded() ? QFileInfo(ui::ToQString(state.rom.romPath)).absolutePath()
                            : ui::ToQString(state.startDir);
}

}  // namespace

void TranslationCommands::ExportTranslation() {
  const EditorState& state = c_.state;
  if (!state.rom.loaded() || state.blocks.empty()) {
    c_.Message(FromAscii(m::kExchangeNeedsRom));
    return;
  }
  exportSave_.title = FromAscii(m::kExportTranslationTitle);
  exportSave_.filter = FromAscii(m::kExchangeFilter);
  exportSave_.defaultSuffix = QStringLiteral("po");
  // The settings live as long as this object, so the defaults fill only empty fields and a later
  // export starts from the folder chosen last.
  if (exportSave_.initialDir.isEmpty()) exportSave_.initialDir = StartFolder(state);
  if (exportSave_.fileName.isEmpty()) exportSave_.fileName = QStringLiteral("translation.po");
  const QString path = c_.dialogs.SaveFile(&c_.w.myForm, exportSave_);
  if (path.isEmpty()) return;
  exportSave_.initialDir = QFileInfo(path).absolutePath();

  std::string error;
  const auto entries = render::CollectExchangeEntries(state, {}, state.dumpsDir, error);
  std::optional<std::string> bytes;
  if (entries) {
    // Either sign is enough: a name ending in .csv in any letter case, or selected filter 1
    // whatever the name ends in.
    const bool csv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ||
                     exportSave_.selectedFilter == 1;
    bytes = csv ? render::WriteCsv(*entries) : render::WritePo(*entries, error);
  }
  if (bytes) {
    const common::WriteResult written = common::WriteFileAtomically(
        ui::ToPath(path),
        std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    if (!written.ok) {
      // Dropping the bytes sends a failed write down the same path as a failed collection or
      // conversion, so the check below reports all three with the error set last.
      bytes.reset();
      error = written.detail;
    }
  }
  if (!bytes) {
    c_.Message(FromAscii(m::kExportTranslationFailed) + Utf8(error));
    return;
  }
  uint32_t translated = 0;
  for (const render::ExchangeEntry& e : *entries) translated += e.fit.translated;
  c_.Message(QString::asprintf(m::kExportedTranslation, unsigned(entries->size()),
                               unsigned(translated),
                               QFileInfo(path).fileName().toUtf8().constData()));
}

// Reading, parsing and planning come before ApplyImport, so a cancelled dialog, an unreadable file
// or a refused entry ends the import before that step is reached.
void TranslationCommands::ImportTranslation() {
  EditorState& state = c_.state;
  if (!state.rom.loaded() || state.blocks.empty()) {
    c_.Message(FromAscii(m::kExchangeNeedsRom));
    return;
  }
  // The import writes the script files; unsaved edits would hide or undo it.
  if (c_.w.TxtForm.Modified()) {
    c_.Message(FromAscii(m::kImportUnsavedEdits));
    return;
  }
  importOpen_.title = FromAscii(m::kImportTranslationTitle);
  importOpen_.filter = FromAscii(m::kExchangeFilter);
  if (importOpen_.initialDir.isEmpty()) importOpen_.initialDir = StartFolder(state);
  const QString path = c_.dialogs.OpenFile(&c_.w.myForm, importOpen_);
  if (path.isEmpty()) return;
  importOpen_.initialDir = QFileInfo(path).absolutePath();

  std::vector<uint8_t> raw;
  std::string error;
  std::optional<std::vector<render::ImportEntry>> entries;
  if (!common::ReadWholeFile(ui::ToPath(path), raw)) {
    error = "the file could not be read";
  } else {
    const std::string bytes(raw.begin(), raw.end());
    // The format is judged from the path and at most the first 4096 bytes; substr simply gives the
    // whole text of a shorter file.
    const auto format =
        render::ExchangeFormatOf(ui::ToPath(path), std::string_view(bytes).substr(0, 4096));
    if (!format) {
      error = "neither a PO file nor a CSV file of ours";
    } else {
      // ReadPo is handed the path, so for a PO file the bytes read above serve only to tell the
      // format; ReadCsv parses those bytes themselves.
      entries = *format == render::ExchangeFormat::Po ? render::ReadPo(ui::ToPath(path), error)
                                                      : render::ReadCsv(bytes, error);
    }
  }
  if (!entries) {
    c_.Message(FromAscii(m::kImportFailed) + Utf8(error));
    return;
  }
  const render::ImportPlan plan = render::PlanImport(state, *entries, state.dumpsDir);
  // One refusal stops the whole import, and the message lists each of them on its own line.
  if (!plan.refusals.empty()) {
    QString text = FromAscii(m::kImportRefused);
    for (const std::string& r : plan.refusals) text += QLatin1Char('\n') + Utf8(r);
    c_.Message(text);
    return;
  }
  if (!render::ApplyImport(plan, error)) {
    c_.Message(FromAscii(m::kImportFailed) + Utf8(error));
    return;
  }
  // The shown block's file may have changed: show it as it is now, on the
  // same string.
  for (const render::ImportFile& f : plan.files) {
    if (std::filesystem::path(state.scriptPath) == f.path) {
      // Taken before the block is shown again, which may move the selection. Row 0 and no
      // selection (a negative row) are not restored but left as ShowSelectedBlock leaves them.
      const int row = c_.w.cmForm.SelectedString();
      c_.w.myForm.ShowSelectedBlock();
      if (row > 0) {
        c_.w.cmForm.SelectString(row);
        c_.w.myForm.ShowSelectedString(SelectionTrigger::Programmatic);
      }
      break;
    }
  }
  c_.Message(Utf8(plan.Summary()) + QLatin1Char('.'));
}

// Creates the window and its connections once, so a signal never runs its handler twice. The
// lambdas hold this object, which must therefore be alive whenever the window emits.
FindStringsWindow* TranslationCommands::FindForm() {
  if (!find_) {
    find_ = new FindStringsWindow(&c_.w.myForm);
    QObject::connect(find_, &FindStringsWindow::SearchAsked, find_,
                     [this] { c_.Guarded([this] { Search(); }); });
    QObject::connect(find_, &FindStringsWindow::StringChosen, find_,
                     [this](int string) { c_.Guarded([this, string] { Choose(string); }); });
  }
  return find_;
}

void TranslationCommands::FindInStrings() {
  FindStringsWindow* form = FindForm();
  form->show();
  form->raise();
  form->activateWindow();
  form->FocusPattern();
}

void TranslationCommands::GoToString() {
  FindStringsWindow* form = FindForm();
  form->show();
  form->raise();
  form->activateWindow();
  form->FocusNumber(c_.w.cmForm.Strings()->rowCount());
}

// Uses find_ without a null check: it is called from that window's own signal, so the window
// exists by then.
void TranslationCommands::Search() {
  const EditorState& state = c_.state;
  if (!state.rom.loaded() || state.currentBlock >= state.blocks.size()) {
    find_->ShowMatches({}, FromAscii(m::kFindNeedsBlock));
    return;
  }
  const QString pattern = find_->Pattern();
  if (pattern.isEmpty()) {
    find_->ShowMatches({}, {});
    return;
  }
  // Without the regular expression option the pattern is escaped, so "a.b" finds "a.b" but not
  // "axb". Letter case is ignored in both modes.
  QRegularExpression regex(
      find_->RegularExpression() ? pattern : QRegularExpression::escape(pattern),
      QRegularExpression::CaseInsensitiveOption);
  if (!regex.isValid()) {
    find_->ShowMatches({}, FromAscii(m::kFindBadRegex) + regex.errorString());
    return;
  }
  // The list's row count sets the range of string numbers; the translations are asked for with
  // that count, while the source texts may be fewer and count as empty past their end.
  const auto count = static_cast<uint32_t>(c_.w.cmForm.Strings()->rowCount());
  const std::vector<std::string> sources = BlockSourceTexts(state, state.currentBlock);
  const std::vector<std::string> translations =
      render::BlockTranslations(c_.w.TxtForm.Text(), count);
  std::vector<FindStringsWindow::Match> matches;
  for (uint32_t i = 0; i < count; ++i) {
    const QString source = i < sources.size() ? Utf8(sources[i]) : QString();
    const QString translation = Utf8(translations[i]);
    QString shown;
    // A string is listed with the side that matches, or with both as "source | translation". An
    // empty result stands for no match, so a string whose source and translation are both empty is
    // left out even when the pattern matches empty text.
    if (regex.match(source).hasMatch()) shown = source;
    if (regex.match(translation).hasMatch())
      shown = shown.isEmpty() ? translation : shown + QStringLiteral(" | ") + translation;
    if (shown.isEmpty()) continue;
    shown.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    // The text is inserted last, so a "%1" inside a string is not taken for a place marker.
    matches.push_back({static_cast<int>(i), QStringLiteral("string %1: %2").arg(i).arg(shown)});
  }
  find_->ShowMatches(matches, matches.empty() ? FromAscii(m::kFindNoMatch) : QString());
}

void TranslationCommands::Choose(int string) {
  // The number comes from the search window and may lie outside the list as it is now; such a
  // number is ignored.
  if (string < 0 || string >= c_.w.cmForm.Strings()->rowCount()) return;
  c_.w.cmForm.SelectString(string);
  c_.w.myForm.ShowSelectedString(SelectionTrigger::ListClick);
}

void TranslationCommands::NextUntranslated() {
  const EditorState& state = c_.state;
  const int count = c_.w.cmForm.Strings()->rowCount();
  if (!state.rom.loaded() || count == 0) {
    c_.Message(FromAscii(m::kFindNeedsBlock));
    return;
  }
  // Checks the text in the editor, so edits not yet saved count as well.
  const render::ScriptCheck check = render::CheckScript(
      c_.w.TxtForm.Text(), static_cast<uint32_t>(count), state.view.variableWidth);
  // No selection gives -1, so the first step looks at string 0. With 5 strings and string 3
  // selected the order is 4, 0, 1, 2, 3: the selected string comes last, and the closing message
  // appears only if it is translated too.
  const int from = std::max(c_.w.cmForm.SelectedString(), -1);
  for (int step = 1; step <= count; ++step) {
    const int i = (from + step) % count;
    if (!check.strings[static_cast<size_t>(i)].fit.translated()) {
      Choose(i);
      return;
    }
  }
  c_.Message(FromAscii(m::kNoUntranslated));
}

}  // namespace varnel::editor::window
