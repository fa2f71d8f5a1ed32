#include "editor/window/Workflow.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTextBlock>

#include <cstdio>
#include <span>

#include "editor/window/CheckWindow.h"
#include "editor/window/EditorWindows.h"
#include "editor/window/ListModels.h"
#include "editor/window/ScriptHighlighter.h"
#include "editor/window/Session.h"
#include "editor/window/TableFitView.h"
#include "editor/window/VideoBox.h"
#include "varnel/common/FileIo.h"
#include "varnel/editor/EditorMessages.h"
#include "varnel/editor/PatchMaking.h"
#include "varnel/editor/ScriptSyntax.h"
#include "varnel/render/GameFit.h"
#include "varnel/render/PreviewBuffers.h"
#include "varnel/render/ScriptCheck.h"
#include "varnel/render/TextFit.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/SlotGuard.h"

using namespace varnel::render;
using varnel::ui::FromAscii;

namespace varnel::editor::window {

namespace {

namespace m = messages::workflow;

// Marks our additions, so that a look at the menus can tell them from the
// described items.
constexpr const char* kAdditionProperty = "varnelAddition";

constexpr std::string_view kSessionTableGone =
    "The table file %s of the last session is gone; load one with Load Table File.";
constexpr std::string_view kFollowCaret1 = "Preview &Follows the Caret";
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

constexpr std::string_view kPreviewGameFont1 = "Preview Translation in &Game Font";
constexpr std::string_view kMeasuredInLowerBox =
    "Measured in the editor's lower box; load a table file to measure the game's box.";
constexpr std::string_view kMeasuredInGameBox = "Measured in the game's box through %s.";

QString Say(std::string_view format, const QString& text) {
  return QString::asprintf(format.data(), text.toUtf8().constData());
}

QString Say(std::string_view format, unsigned value) {
  return QString::asprintf(format.data(), value);
}

bool SamePath(const QString& a, const QString& b) {
  return !a.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

QString MenuText(const QString& text) {
  QString escaped = text;
  return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

Workflow::Workflow(EditorState& state, ui::Dialogs& dialogs, EditorWindows& windows,
                   QSettings* settings)
    : state_(state), dialogs_(dialogs), w_(windows) {
  if (settings) session_ = std::make_unique<Session>(*settings);
  auto* pList = w_.cmForm.findChild<QListView*>(QStringLiteral("pList"));
  strings_ = qobject_cast<StringListModel*>(pList->model());
  auto* memo = w_.TxtForm.findChild<QPlainTextEdit*>(QStringLiteral("TDMemo"));
  highlighter_ = new ScriptHighlighter(memo->document());
  check_ = new CheckWindow(&w_.myForm);
  // The codes panel of ours sits at the bar's right end, after the two described ones.
  auto* codes = new QLabel(w_.myForm.statusBar());
  codes->setObjectName(QStringLiteral("StatusBar1Codes"));
  w_.myForm.statusBar()->addPermanentWidget(codes);
  tableFit_ = new TableFitView(state_, codes, memo, this);
  AddMenuItems();

  // The selections and the close run inside guarded handlers already.
  MainWindow& main = w_.myForm;
  connect(&main, &MainWindow::BlockShown, this, &Workflow::BlockShown);
  connect(&main, &MainWindow::StringShown, this, &Workflow::StringShown);
  connect(&main, &MainWindow::DataFileLoaded, this,
          [this](const QString& path) { dataFile_ = path; });
  connect(&main, &MainWindow::Closing, this, [this] { RememberAll(true); });
  connect(&w_.TxtForm, &ScriptEditorWindow::Edited, this, [this] { editedSinceMarks_ = true; });
  connect(memo, &QPlainTextEdit::cursorPositionChanged, this,
          [this] { Guarded([this] { CaretMoved(); }); });
  auto* vwf = main.findChild<QAction*>(QStringLiteral("UseVWFRoutine1"));
  connect(vwf, &QAction::triggered, this, [this] {
    Guarded([this] {
      MarkAll();
      if (check_->isVisible()) RefreshCheck();
    });
  });
  // The ROM on disk has changed: the session's stamp follows it.
  auto* saveRom = main.findChild<QAction*>(QStringLiteral("SaveRomFile1"));
  connect(saveRom, &QAction::triggered, this, [this] {
    if (session_ && state_.rom.loaded()) {
      session_->RememberFiles(ui::ToQString(state_.rom.romPath), dataFile_, true);
    }
  });
  // A table now loaded measures every string in the game's box.
  auto* loadTable = main.findChild<QAction*>(QStringLiteral("LoadTableFile1"));
  connect(loadTable, &QAction::triggered, this, [this] {
    Guarded([this] {
      if (session_) session_->RememberTable(ui::ToQString(state_.tablePath));
      MarkAll();
      if (check_->isVisible()) RefreshCheck();
      if (state_.rom.loaded() && state_.currentBlock < state_.blocks.size()) {
        StringShown(SelectionTrigger::Programmatic);
      }
    });
  });
  connect(check_, &CheckWindow::StringChosen, this,
          [this](int string) { Guarded([this, string] { ChooseString(string); }); });
  connect(check_, &CheckWindow::CheckAgain, this, [this] { Guarded([this] { RefreshCheck(); }); });
}

Workflow::~Workflow() = default;

template <typename Work>
void Workflow::Guarded(Work&& work) {
  ui::Guarded(&w_.myForm, dialogs_, std::forward<Work>(work));
}

// --- Menus -------------------------------------------------------------------

QAction* Workflow::NewAction(const char* name, std::string_view caption) {
  auto* action = new QAction(FromAscii(caption), &w_.myForm);
  action->setObjectName(QLatin1String(name));
  action->setProperty(kAdditionProperty, true);
  action->setShortcutContext(Qt::ApplicationShortcut);
  w_.myForm.addAction(action);  // its shortcut works wherever the menu is
  return action;
}

void Workflow::AddMenuItems() {
  MainWindow& main = w_.myForm;
  auto on = [this](void (Workflow::*command)()) {
    return [this, command] { Guarded([this, command] { (this->*command)(); }); };
  };
  auto separator = [this](const char* name) {
    QAction* s = NewAction(name, {});
    s->setSeparator(true);
    return s;
  };

  // File: a group of ours after the separator that follows "S&ave Rom File",
  // closed by a separator of ours, so "E&xit" stays the last item and every
  // described separator still follows its item.
  auto* file = main.findChild<QMenu*>(QStringLiteral("File1"));
  QAction* exit = main.findChild<QAction*>(QStringLiteral("Exit1"));
  QAction* exportPreview = NewAction("ExportPreview1", m::ExportPreview1);
  connect(exportPreview, &QAction::triggered, this, on(&Workflow::ExportPreview));
  QAction* copyPreview = NewAction("CopyPreview1", m::CopyPreview1);
  copyPreview->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(copyPreview, &QAction::triggered, this, on(&Workflow::CopyPreview));
  reopen_ = NewAction("ReopenLastSession1", m::ReopenLastSession1);
  connect(reopen_, &QAction::triggered, this, on(&Workflow::ReopenLastSession));
  recent_ = new QMenu(FromAscii(m::RecentFiles1), file);
  recent_->setObjectName(QStringLiteral("RecentFiles1"));
  recent_->menuAction()->setObjectName(QStringLiteral("RecentFiles1"));
  recent_->menuAction()->setProperty(kAdditionProperty, true);
  for (QAction* a : {exportPreview, copyPreview, separator("NWorkflow1"), reopen_,
                     recent_->menuAction(), separator("NWorkflow2")}) {
    file->insertAction(exit, a);
  }

  // Edit: directly after "PATCH Rom File".
  auto* edit = main.findChild<QMenu*>(QStringLiteral("Edit1"));
  QAction* createPatch = NewAction("CreateIPSPatch1", m::CreateIPSPatch1);
  connect(createPatch, &QAction::triggered, this, on(&Workflow::CreateIpsPatch));
  const QList<QAction*> editItems = edit->actions();
  const qsizetype patch =
      editItems.indexOf(main.findChild<QAction*>(QStringLiteral("PATCHRomFile1")));
  if (patch >= 0 && patch + 1 < editItems.size()) {
    edit->insertAction(editItems[patch + 1], createPatch);
  } else {
    edit->addAction(createPatch);
  }

  // A menu of ours after the described ones.
  auto* tools = new QMenu(FromAscii(m::Tools1), main.menuBar());
  tools->setObjectName(QStringLiteral("Tools1"));
  tools->menuAction()->setObjectName(QStringLiteral("Tools1"));
  tools->menuAction()->setProperty(kAdditionProperty, true);
  main.menuBar()->addMenu(tools);
  QAction* check = NewAction("CheckScript1", m::CheckScript1);
  connect(check, &QAction::triggered, this, on(&Workflow::ShowScriptCheck));
  tools->addAction(check);

  // View: a group of ours after the described items.
  auto* view = main.findChild<QMenu*>(QStringLiteral("View1"));
  gameFont_ = NewAction("PreviewGameFont1", kPreviewGameFont1);
  gameFont_->setCheckable(true);
  connect(gameFont_, &QAction::triggered, this, on(&Workflow::PreviewInGameFont));
  followCaret_ = NewAction("FollowCaret1", kFollowCaret1);
  followCaret_->setCheckable(true);
  followCaret_->setChecked(true);
  view->addAction(separator("NWorkflow3"));
  view->addAction(gameFont_);
  view->addAction(followCaret_);

  UpdateSessionItems();
}

void Workflow::UpdateSessionItems() {
  reopen_->setEnabled(session_ && session_->HasLast());
  recent_->clear();
  const QList<Session::Recent> recent =
      session_ ? session_->RecentFiles() : QList<Session::Recent>();
  for (int i = 0; i < recent.size(); ++i) {
    QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(MenuText(recent[i].rom));
    if (!recent[i].data.isEmpty()) {
      text += QStringLiteral("  [%1]").arg(MenuText(QFileInfo(recent[i].data).fileName()));
    }
    QAction* a = recent_->addAction(text);
    a->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
    connect(a, &QAction::triggered, this, [this, i] { Guarded([this, i] { OpenRecent(i); }); });
  }
  if (recent.isEmpty()) {
    recent_->addAction(FromAscii(m::NoRecentFiles))->setEnabled(false);
  } else {
    recent_->addSeparator();
    QAction* clear = recent_->addAction(FromAscii(m::ClearRecentFiles1));
    clear->setObjectName(QStringLiteral("ClearRecentFiles1"));
    connect(clear, &QAction::triggered, this, [this] { Guarded([this] { ClearRecentFiles(); }); });
  }
}

// --- The marks ---------------------------------------------------------------

void Workflow::BlockShown() {
  MarkAll();
  if (check_->isVisible()) RefreshCheck();
  if (!session_ || !state_.rom.loaded()) return;
  const QString rom = ui::ToQString(state_.rom.romPath);
  session_->RememberFiles(rom, dataFile_, false);
  session_->RememberSelection(static_cast<int>(state_.currentBlock),
                              static_cast<int>(state_.currentString));
  session_->RememberTable(ui::ToQString(state_.tablePath));
  const QList<Session::Recent> recent = session_->RecentFiles();
  if (recent.isEmpty() || !SamePath(recent.first().rom, rom) ||
      !SamePath(recent.first().data, dataFile_)) {
    session_->AddRecent(rom, dataFile_);
  }
  UpdateSessionItems();
}

void Workflow::StringShown(SelectionTrigger trigger) {
  // Another string is shown: edits elsewhere in the script may have changed
  // other marks since they were made.
  if (trigger == SelectionTrigger::ListClick && editedSinceMarks_) MarkAll();
  // The search string selection has just made tells where the section is.
  const int64_t position = state_.foundLine != -1 ? state_.foundAt : -1;
  if (tableFit_->Table()) {
    // With a table the string fits as the game shows it.
    const SectionCodes fit =
        tableFit_->FitSection(w_.TxtForm.Text(), state_.currentString, position);
    strings_->SetMark(static_cast<int>(state_.currentString), MarkOf(fit));
    tableFit_->ShowCodes(&fit);
    tableFit_->ShowInGameBox(gameFont_->isChecked(), &fit);
  } else {
    const TextFit fit = CheckSectionFit(w_.TxtForm.Text(), state_.currentString, position,
                                        state_.marks.UseVWFRoutine1);
    strings_->SetMark(static_cast<int>(state_.currentString), MarkOf(fit));
    tableFit_->ShowCodes(nullptr);
    tableFit_->ShowInGameBox(false, nullptr);
  }
  if (session_ && trigger == SelectionTrigger::ListClick) {
    session_->RememberSelection(static_cast<int>(state_.currentBlock),
                                static_cast<int>(state_.currentString));
  }
}

void Workflow::MarkAll() {
  editedSinceMarks_ = false;
  if (!state_.rom.loaded() || strings_->rowCount() == 0) return;
  const auto count = static_cast<uint32_t>(strings_->rowCount());
  if (tableFit_->Table()) {
    const std::vector<SectionCodes> fits = tableFit_->FitAll(w_.TxtForm.Text(), count);
    marks_.resize(count);
    for (uint32_t n = 0; n < count; ++n) marks_[n] = MarkOf(fits[n]);
  } else {
    MarkScript(w_.TxtForm.Text(), count, state_.marks.UseVWFRoutine1, marks_);
  }
  strings_->SetMarks(marks_);
}

// The caret entered another string's section: that string is selected and
// shown, and the caret, its selection and the view stay where they are.
void Workflow::CaretMoved() {
  if (following_ || !followCaret_->isChecked() || !state_.rom.loaded()) return;
  if (w_.cmForm.SelectedString() < 0) return;
  auto* memo = w_.TxtForm.findChild<QPlainTextEdit*>(QStringLiteral("TDMemo"));
  const QTextCursor caret = memo->textCursor();
  const int n = SectionOfLine(caret.block());
  if (n < 0 || n >= strings_->rowCount() || n == w_.cmForm.SelectedString()) return;
  following_ = true;
  QScrollBar* h = memo->horizontalScrollBar();
  QScrollBar* v = memo->verticalScrollBar();
  const int hValue = h->value();
  const int vValue = v->value();
  w_.cmForm.SelectString(n);
  w_.myForm.ShowSelectedString(SelectionTrigger::Editing);
  memo->setTextCursor(caret);
  h->setValue(hValue);
  v->setValue(vValue);
  following_ = false;
}

void Workflow::PreviewInGameFont() {
  // Without a table there is nothing to encode through: ask for one.
  if (gameFont_->isChecked() && !tableFit_->Table()) {
    w_.myForm.findChild<QAction*>(QStringLiteral("LoadTableFile1"))->trigger();
    if (!tableFit_->Table()) gameFont_->setChecked(false);
  }
  if (state_.rom.loaded() && state_.currentBlock < state_.blocks.size()) {
    StringShown(SelectionTrigger::Programmatic);
  }
}

// --- Check Script ------------------------------------------------------------

void Workflow::ShowScriptCheck() {
  if (!state_.rom.loaded() || state_.currentBlock >= state_.blocks.size()) {
    dialogs_.Message(&w_.myForm, FromAscii(m::kCheckNoBlock));
    return;
  }
  RefreshCheck();
  check_->show();
  check_->raise();
  check_->activateWindow();
}

void Workflow::RefreshCheck() {
  if (!state_.rom.loaded() || state_.currentBlock >= state_.blocks.size()) {
    check_->ShowFindings(FromAscii(m::kCheckNoBlock), {});
    return;
  }
  const uint32_t count = static_cast<uint32_t>(strings_->rowCount());
  std::vector<CheckWindow::Line> lines;
  marks_.resize(count);
  const auto line = [&](uint32_t string, const std::string& finding, bool failing) {
    char text[512];
    std::snprintf(text, sizeof text, m::kCheckFinding.data(), static_cast<unsigned>(string),
                  finding.c_str());
    lines.push_back({static_cast<int>(string), QString::fromLatin1(text), failing});
  };
  ScriptCheck result;
  const bool throughTable = tableFit_->Table() != nullptr;
  if (throughTable) {
    // The table's own lines first, each once; then the game's box through the
    // table: insertion's own words, line and column.
    const std::string tableName =
        QFileInfo(ui::ToQString(state_.tablePath)).fileName().toStdString();
    for (const TableMap::LineProblem& p : tableFit_->Table()->lineProblems) {
      lines.push_back(
          {-1,
           QString::fromStdString(tableName + " line " + std::to_string(p.line) + ": " + p.text),
           true});
    }
    const std::vector<SectionCodes> fits = tableFit_->FitAll(w_.TxtForm.Text(), count);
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
      for (const InsertMessage& e : f.warnings) line(n, e.Describe() + " (warning)", true);
    }
  } else {
    result = CheckScript(w_.TxtForm.Text(), count, state_.marks.UseVWFRoutine1);
    for (const StringCheck& s : result.strings) {
      marks_[s.string] = MarkOf(s.fit);
      for (const Finding& f : s.findings) line(s.string, f.text, f.failing());
    }
  }
  strings_->SetMarks(marks_);
  editedSinceMarks_ = false;

  const std::string& block = state_.blockEntries.size() > state_.currentBlock
                                 ? state_.blockEntries[state_.currentBlock]
                                 : std::string();
  char summary[256];
  std::snprintf(summary, sizeof summary, m::kCheckSummary.data(), block.c_str(),
                static_cast<unsigned>(result.translated), static_cast<unsigned>(count),
                static_cast<unsigned>(result.faulty));
  QString text = QString::fromLatin1(summary);
  if (lines.empty()) text += QLatin1Char(' ') + FromAscii(m::kCheckNothingFound);
  // Which box was measured: the lower box is the editor's, not the game's.
  text +=
      QLatin1Char(' ') +
      (throughTable ? Say(kMeasuredInGameBox, QFileInfo(ui::ToQString(state_.tablePath)).fileName())
                    : FromAscii(kMeasuredInLowerBox));
  check_->ShowFindings(text, lines);
}

void Workflow::ChooseString(int string) {
  if (string < 0 || string >= strings_->rowCount()) return;
  w_.cmForm.SelectString(string);
  w_.myForm.ShowSelectedString(SelectionTrigger::ListClick);
}

// --- Create IPS Patch --------------------------------------------------------

void Workflow::CreateIpsPatch() {
  if (!state_.rom.loaded()) {
    dialogs_.Message(&w_.myForm, FromAscii(m::kPatchNoRom));
    return;
  }
  const QString rom = ui::ToQString(state_.rom.romPath);
  const QFileInfo romFile(rom);
  patchOriginal_.title = FromAscii(m::kPatchOriginalTitle);
  patchOriginal_.filter = FromAscii(m::kPatchOriginalFilter);
  // The ROM file on disk, unless another original was chosen in this run.
  if (patchOriginal_.fileName.isEmpty() || !QFileInfo(patchOriginal_.fileName).isFile()) {
    patchOriginal_.fileName = rom;
    patchOriginal_.initialDir = romFile.absolutePath();
  }
  const QString original = dialogs_.OpenFile(&w_.myForm, patchOriginal_);
  if (original.isEmpty()) return;
  patchOriginal_.initialDir = QFileInfo(original).absolutePath();

  patchSave_.title = FromAscii(m::kPatchSaveTitle);
  patchSave_.filter = FromAscii(m::kPatchSaveFilter);
  patchSave_.defaultSuffix = QStringLiteral("ips");
  if (patchSave_.fileName.isEmpty()) {
    patchSave_.initialDir = romFile.absolutePath();
    patchSave_.fileName =
        romFile.absoluteDir().filePath(romFile.completeBaseName() + QStringLiteral(".ips"));
  }
  const QString patch = dialogs_.SaveFile(&w_.myForm, patchSave_);
  if (patch.isEmpty()) return;
  patchSave_.initialDir = QFileInfo(patch).absolutePath();

  const IpsCreateResult made =
      CreateIpsPatchFile(state_.rom, ui::ToPath(original), ui::ToPath(patch));
  dialogs_.Message(&w_.myForm, QString::fromUtf8(made.message.c_str()));
}

// --- Export Preview ----------------------------------------------------------

QImage Workflow::PreviewPicture(int scale) const {
  const QImage* shown = w_.myForm.Video()->presentedImage();
  QImage picture;
  // The paint box shows black until a ROM is open; so does the picture.
  if (shown && !shown->isNull() && state_.rom.loaded()) {
    picture = shown->convertToFormat(QImage::Format_RGB888);
  } else {
    picture = QImage(render::kPictureWidth, render::kPictureHeight, QImage::Format_RGB888);
    picture.fill(Qt::black);
  }
  if (scale > 1) {
    picture = picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  return picture;
}

void Workflow::ExportPreview() {
  exportSave_.title = FromAscii(m::kExportTitle);
  exportSave_.filter = FromAscii(m::kExportFilter);
  exportSave_.defaultSuffix = QStringLiteral("png");
  if (exportSave_.initialDir.isEmpty()) {
    exportSave_.initialDir = state_.rom.loaded()
                                 ? QFileInfo(ui::ToQString(state_.rom.romPath)).absolutePath()
                                 : ui::ToQString(state_.startDir);
  }
  // Named after the block's script file and the string, so that exports of
  // several strings do not overwrite each other.
  QString name = FromAscii(m::kExportFileName);
  if (state_.rom.loaded() && state_.currentBlock < state_.blocks.size()) {
    name = QString::asprintf("%08X-%u.png", static_cast<unsigned>(state_.currentPointerTable),
                             static_cast<unsigned>(state_.currentString));
  }
  exportSave_.fileName = QDir(exportSave_.initialDir).filePath(name);
  const QString path = dialogs_.SaveFile(&w_.myForm, exportSave_);
  if (path.isEmpty()) return;
  exportSave_.initialDir = QFileInfo(path).absolutePath();

  const QImage picture = PreviewPicture(exportSave_.selectedFilter == 1 ? 2 : 1);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  const QString name8 = QFileInfo(path).fileName();
  if (!picture.save(&buffer, "PNG")) {
    dialogs_.Message(&w_.myForm, QString::asprintf(m::kExportFailed.data(),
                                                   name8.toUtf8().constData(), "no PNG writer"));
    return;
  }
  const common::WriteResult written = common::WriteFileAtomically(
      ui::ToPath(path), std::span(reinterpret_cast<const uint8_t*>(png.constData()),
                                  static_cast<size_t>(png.size())));
  if (!written.ok) {
    dialogs_.Message(&w_.myForm,
                     QString::asprintf(m::kExportFailed.data(), name8.toUtf8().constData(),
                                       written.detail.c_str()));
    return;
  }
  dialogs_.Message(&w_.myForm, QString::asprintf(m::kExported.data(), name8.toUtf8().constData(),
                                                 picture.width(), picture.height()));
}

void Workflow::CopyPreview() {
  QApplication::clipboard()->setImage(PreviewPicture(1));
}

// --- Session -----------------------------------------------------------------

void Workflow::RememberAll(bool restamp) {
  if (!session_ || !state_.rom.loaded()) return;
  session_->RememberFiles(ui::ToQString(state_.rom.romPath), dataFile_, restamp);
  session_->RememberSelection(static_cast<int>(state_.currentBlock),
                              static_cast<int>(state_.currentString));
  session_->RememberTable(ui::ToQString(state_.tablePath));
  session_->RememberWindow(w_.myForm, false);
  for (QWidget* form : {static_cast<QWidget*>(&w_.TxtForm), static_cast<QWidget*>(&w_.HexForm),
                        static_cast<QWidget*>(&w_.KanaForm), static_cast<QWidget*>(&w_.cmForm),
                        static_cast<QWidget*>(check_)}) {
    session_->RememberWindow(*form, true);
  }
}

void Workflow::RestoreWindows() {
  // The main window first: its resize arranges the satellites, which then go
  // where they were.
  session_->RestoreWindow(w_.myForm, false);
  for (QWidget* form : {static_cast<QWidget*>(&w_.TxtForm), static_cast<QWidget*>(&w_.HexForm),
                        static_cast<QWidget*>(&w_.KanaForm), static_cast<QWidget*>(&w_.cmForm),
                        static_cast<QWidget*>(check_)}) {
    session_->RestoreWindow(*form, true);
  }
  if (check_->isVisible()) RefreshCheck();
}

void Workflow::ReopenLastSession() {
  if (!session_ || !session_->HasLast()) {
    dialogs_.Message(&w_.myForm, FromAscii(m::kNoLastSession));
    return;
  }
  const Session::Last last = session_->ReadLast();
  const FileChange rom = CompareWithDisk(last.rom);
  if (rom == FileChange::Gone) {
    dialogs_.Message(&w_.myForm, Say(m::kSessionRomGone, last.rom.path));
    return;
  }
  QStringList notes;
  if (rom == FileChange::Changed) notes << Say(m::kSessionRomChanged, last.rom.path);
  QString data = last.data.path;
  if (!data.isEmpty()) {
    const FileChange change = CompareWithDisk(last.data);
    if (change == FileChange::Gone) {
      notes << Say(m::kSessionDataGone, data);
      data.clear();  // the ROM open asks for one, as it always does
    } else if (change == FileChange::Changed) {
      notes << Say(m::kSessionDataChanged, data);
    }
  }
  if (!notes.isEmpty()) dialogs_.Message(&w_.myForm, notes.join(QStringLiteral("\n\n")));

  w_.myForm.OpenFromCommandLine(last.rom.path, data);
  if (!state_.rom.loaded() || !SamePath(ui::ToQString(state_.rom.romPath), last.rom.path)) return;
  // The table loaded then, unless the data file has just named one.
  if (!last.table.isEmpty() && state_.tablePath.empty()) {
    if (QFileInfo(last.table).isFile()) {
      w_.myForm.LoadTable(ui::ToPath(last.table));
      session_->RememberTable(last.table);
      MarkAll();
    } else {
      dialogs_.Message(&w_.myForm, Say(kSessionTableGone, last.table));
    }
  }
  SelectRemembered(last.block, last.string);
  RestoreWindows();
}

void Workflow::SelectRemembered(int block, int string) {
  if (w_.cmForm.BlockCount() == 0 || block < 0) return;
  if (block >= w_.cmForm.BlockCount()) {
    dialogs_.Message(&w_.myForm, Say(m::kSessionBlockGone, static_cast<unsigned>(block)));
    return;
  }
  if (w_.cmForm.SelectedBlock() != block) {
    w_.cmForm.SelectBlock(block);
    w_.myForm.ShowSelectedBlock();
  }
  if (string < 0) return;
  if (string >= strings_->rowCount()) {
    dialogs_.Message(&w_.myForm, Say(m::kSessionStringGone, static_cast<unsigned>(string)));
    return;
  }
  w_.cmForm.SelectString(string);
  w_.myForm.ShowSelectedString(SelectionTrigger::ListClick);
}

void Workflow::OpenRecent(int index) {
  if (!session_) return;
  const QList<Session::Recent> recent = session_->RecentFiles();
  if (index < 0 || index >= recent.size()) return;
  const Session::Recent chosen = recent[index];
  if (!QFileInfo(chosen.rom).isFile()) {
    session_->RemoveRecent(chosen.rom);
    UpdateSessionItems();
    dialogs_.Message(&w_.myForm, Say(m::kRecentGone, chosen.rom));
    return;
  }
  QString data = chosen.data;
  if (!data.isEmpty() && !QFileInfo(data).isFile()) {
    dialogs_.Message(&w_.myForm, Say(m::kRecentDataGone, data));
    data.clear();
  }
  w_.myForm.OpenFromCommandLine(chosen.rom, data);
}

void Workflow::ClearRecentFiles() {
  if (!session_) return;
  session_->ClearRecent();
  UpdateSessionItems();
}

}  // namespace varnel::editor::window
