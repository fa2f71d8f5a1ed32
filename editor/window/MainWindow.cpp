#include "editor/window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QStatusBar>

#include <algorithm>
#include <new>

#include "editor/window/DataWarningsWindow.h"
#include "editor/window/HexDataWindow.h"
#include "editor/window/InsertProgressWindow.h"
#include "editor/window/KanaDumpWindow.h"
#include "editor/window/KanaTextWindow.h"
#include "editor/window/ListDataWindow.h"
#include "editor/window/MenuCaptions.h"
#include "editor/window/SafetyMessages.h"
#include "editor/window/ScriptEditorWindow.h"
#include "editor/window/VideoBox.h"
#include "editor/window/WindowMessages.h"
#include "varnel/common/Printf.h"
#include "varnel/editor/DataFile.h"
#include "varnel/editor/DataFileMessages.h"
#include "varnel/editor/Navigation.h"
#include "varnel/editor/RomFile.h"
#include "varnel/editor/SelectionMessages.h"
#include "varnel/editor/SourceText.h"
#include "varnel/render/TextboxRenderer.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/Fonts.h"
#include "varnel/ui/MenuTable.h"
#include "varnel/ui/SlotGuard.h"

using namespace varnel::render;
using varnel::ui::FromAscii;
using varnel::ui::MenuItem;

namespace varnel::editor::window {

namespace {

namespace menu = messages::menu;

constexpr QPoint kFormPosition(4, 3);
constexpr QSize kClientSize(320, 275);  // Video 320 x 256 above the 19-pixel status bar
constexpr int kStatusBarHeight = 19;
constexpr int kPanel0Width = 200;
constexpr int kPtrBoxWidth = 104;

QRect FrameOf(const QWidget* w) {
  return w->frameGeometry();
}

WindowRect ToWindowRect(const QRect& r) {
  return {r.left(), r.top(), r.width(), r.height()};
}

QKeySequence Ctrl(Qt::Key key) {
  return QKeySequence(Qt::CTRL | key);
}

// The "Textbox Color..." item that shows the hue, in the order of BoxHue.
const char* HueItem(BoxHue hue) {
  static constexpr const char* kItems[] = {"Blue1", "Green1", "Red1"};
  return kItems[static_cast<size_t>(hue)];
}

}  // namespace

MainWindow::MainWindow(EditorState& state, render::PreviewBuffers& preview, ui::Dialogs& dialogs,
                       QWidget* parent)
    : QMainWindow(parent), state_(state), preview_(preview), dialogs_(dialogs) {
  setObjectName(QStringLiteral("myForm"));
  setWindowTitle(FromAscii(messages::kMainCaption));
  setFont(ui::NamedFont(ui::SansSerifFamilies(), 11));
  // The form's black background, behind the paint box (the menu and the
  // status bar keep the system's colours).
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setAutoFillBackground(true);
  QPalette black = client->palette();
  black.setColor(QPalette::Window, Qt::black);
  client->setPalette(black);
  auto* row = new QHBoxLayout(client);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  Video_ = new VideoBox(state_, preview_, client);
  row->addWidget(Video_, 1);
  ptrBox = new QListWidget(client);
  ptrBox->setObjectName(QStringLiteral("ptrBox"));
  ptrBox->setFixedWidth(kPtrBoxWidth);
  ptrBox->hide();
  row->addWidget(ptrBox);
  setCentralWidget(client);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setFixedHeight(kStatusBarHeight);
  panel0_ = new QLabel(FromAscii(messages::kFirstOffsetStatus), StatusBar1);
  panel0_->setObjectName(QStringLiteral("StatusBar1Panel0"));
  panel0_->setFixedWidth(kPanel0Width);
  panel1_ = new QLabel(FromAscii(messages::kFirstLineStatus), StatusBar1);
  panel1_->setObjectName(QStringLiteral("StatusBar1Panel1"));
  // The panel takes the rest of the bar and never widens the window.
  panel1_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  panel1_->setMinimumWidth(0);
  StatusBar1->addWidget(panel0_);
  StatusBar1->addWidget(panel1_, 1);
  setStatusBar(StatusBar1);
  SetUpDiskWatch();

  CreateMenu();
  Open1.filter = FromAscii(messages::kOpenDialogFilter);

  setFocusPolicy(Qt::StrongFocus);  // the form itself takes the keys (key preview)
  move(kFormPosition);
  SetClientSize(kClientSize);
  FormCreate();
}

MainWindow::~MainWindow() = default;

void MainWindow::SetSatellites(const Satellites& satellites) {
  s_ = satellites;
  if (!note_ && s_.TxtForm) PlaceNotePanel();
}

template <typename Work>
void MainWindow::Guarded(Work&& work) {
  ui::Guarded(this, dialogs_, std::forward<Work>(work));
}

QAction* MainWindow::Action(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void MainWindow::CreateMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  bar->setFont(QApplication::font(bar));  // the system's menu font
  // The menu serves the whole program: its keys work in every window.
  ui::MenuBuilder b(this, Qt::ApplicationShortcut);
  auto on = [this](void (MainWindow::*handler)()) {
    return [this, handler] {
      Guarded([this, handler] { (this->*handler)(); });
      SyncRomLock();
    };
  };
  auto caption = [](std::string_view text) { return FromAscii(text); };
  const QString separator = QStringLiteral("-");

  QMenu* file = File1 = b.AddMenu(bar, "File1", caption(menu::File1));
  b.AddAll(file, {
                     {"OpenBinaryTextData1", caption(menu::OpenBinaryTextData1), Ctrl(Qt::Key_O),
                      on(&MainWindow::AskForRomAndOpen)},
                     {"LoadDataFile", caption(menu::LoadDataFile), Ctrl(Qt::Key_F),
                      on(&MainWindow::AskForDataFileAndLoad)},
                     {"N2", separator},
                     {"SaveTextFile1", caption(menu::SaveTextFile1), Ctrl(Qt::Key_S),
                      on(&MainWindow::SaveTextFileAndReport)},
                     // Ours: a copy of the text where the workspace cannot be written.
                     {"SaveTextFileAs1", caption(menu::SaveTextFileAs1),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                      on(&MainWindow::SaveTextFileAs), ui::kAddition},
                 });
  SaveRomFile1 = b.Add(file, {"SaveRomFile1", caption(menu::SaveRomFile1), Ctrl(Qt::Key_A),
                              on(&MainWindow::SaveRomFileAndReport)});
  N1 = b.Add(file, {"N1", separator});
  b.Add(file, {"Exit1", caption(menu::Exit1), QKeySequence(Qt::ALT | Qt::Key_X),
               on(&MainWindow::CloseEditor)});

  // Insert COMPRESSION into ROM is disabled (the compression utility does that
  // work); its handler still works when called.
  QMenu* edit = Edit1 = b.AddMenu(bar, "Edit1", caption(menu::Edit1));
  b.AddAll(edit, {
                     {"Insert1", caption(menu::Insert1), Ctrl(Qt::Key_I),
                      on(&MainWindow::InsertTextIntoRom)},
                     // Ours, beside the text insertion; no key of its own, since an
                     // accidental press would rewrite the block in the image.
                     {"InsertTranslation1",
                      caption(menu::InsertTranslation1),
                      {},
                      on(&MainWindow::InsertBlockTranslation)},
                 });
  PATCHRomFile1 = b.Add(edit, {"PATCHRomFile1", caption(menu::PATCHRomFile1), Ctrl(Qt::Key_P),
                               on(&MainWindow::ApplyPatchFiles)});
  b.AddAll(edit, {
                     // The first of the two Ctrl+T items in menu order owns the key.
                     {"LoadTableFile1", caption(menu::LoadTableFile1), Ctrl(Qt::Key_T),
                      on(&MainWindow::AskForTableAndLoad)},
                     {"N3", separator},
                     {"InsertCOMPRESSIONintoROM1", caption(menu::InsertCOMPRESSIONintoROM1),
                      Ctrl(Qt::Key_C), on(&MainWindow::InsertCompressionIntoRom), ui::kDisabled},
                 });

  QMenu* view = b.AddMenu(bar, "View1", caption(menu::View1));
  View1 = view;
  b.AddAll(view, {
                     {"DisplayTextEditor1", caption(menu::DisplayTextEditor1), Ctrl(Qt::Key_T),
                      on(&MainWindow::ShowTextEditor), ui::kShortcutShownOnly},
                     {"DTT", caption(menu::DTT), Ctrl(Qt::Key_D),
                      on(&MainWindow::TranslatedTextChosen), ui::kCheckable | ui::kHidden},
                     {"ViewHexData1", caption(menu::ViewHexData1), Ctrl(Qt::Key_X),
                      on(&MainWindow::ShowHexData)},
                     {"DisplayKanaTextDump1", caption(menu::DisplayKanaTextDump1), Ctrl(Qt::Key_K),
                      on(&MainWindow::ShowKanaText)},
                     {"DecompresstoFiles1", caption(menu::DecompresstoFiles1), Ctrl(Qt::Key_B),
                      on(&MainWindow::ShowListData), ui::kHidden},
                     {"N4", separator},
                     {"HideCodes", caption(menu::HideCodes), Ctrl(Qt::Key_H),
                      on(&MainWindow::HideCodesChosen), ui::kCheckable},
                     {"N5", separator},
                 });
  UseVWFRoutine1 = b.Add(view, {"UseVWFRoutine1", caption(menu::UseVWFRoutine1), Ctrl(Qt::Key_U),
                                on(&MainWindow::VariableWidthChosen), ui::kCheckable});

  QMenu* program = b.AddMenu(bar, "Program1", caption(menu::Program1));
  // The three dump items are disabled, as they always were in the menu; their
  // handlers still work when called.
  b.AddAll(program, {
                        {"DumpMemory1", caption(menu::DumpMemory1), Ctrl(Qt::Key_M),
                         on(&MainWindow::DumpMemoryToFile), ui::kDisabled},
                        {"DumpKanatoafile1", caption(menu::DumpKanatoafile1), Ctrl(Qt::Key_N),
                         on(&MainWindow::DumpKanaToFile), ui::kDisabled},
                        {"ViewKanaDump1", caption(menu::ViewKanaDump1), Ctrl(Qt::Key_V),
                         on(&MainWindow::ShowKanaDump), ui::kDisabled},
                    });
  QMenu* colour = b.AddSubmenu(program, "TextboxColor1", caption(menu::TextboxColor1));
  const auto red = on(&MainWindow::BoxColourChosen);
  b.AddAll(colour, {
                       {"Blue1", caption(menu::Blue1), {}, red, ui::kChecked, 1},
                       {"Green1", caption(menu::Green1), {}, red, 0, 1},
                       {"Red1", caption(menu::Red1), {}, red, 0, 1},
                       {"N7", separator},
                       {"Gradient1", caption(menu::Gradient1), {}, red, ui::kChecked, 2},
                       {"Solid1", caption(menu::Solid1), {}, red, 0, 2},
                   });
  b.AddAll(program, {
                        {"N6", separator},
                        {"TEOnTop",
                         caption(menu::TEOnTop),
                         {},
                         on(&MainWindow::KeepEditorsOnTopChosen),
                         ui::kCheckable},
                    });

  QMenu* windows = b.AddMenu(bar, "Window1", caption(menu::Window1));
  b.AddAll(windows, {
                        {"DefaultWindowSize1", caption(menu::DefaultWindowSize1), Ctrl(Qt::Key_W),
                         on(&MainWindow::RestoreDefaultWindowSize)},
                        {"Zoominx21", caption(menu::Zoominx21), {}, on(&MainWindow::ZoomInTwice)},
                    });
}

void MainWindow::FormCreate() {
  // The paint box's run-time size: the client area without the status bar.
  // The picture first, then the frame buffer the renderer draws beside it.
  bool created = false;
  try {
    created = Video_->CreatePicture(QSize(kPictureWidth, kPictureHeight));
  } catch (const std::bad_alloc&) {
    ShowMessage(messages::kNoMemoryAtStart);
    FatalClose();
    return;
  }
  if (!created) {
    ShowMessage(messages::kNoVideoPointer);
    FatalClose();
    return;
  }
  state_.startDir = ui::ToPath(QDir::currentPath()).string();
  state_.currentBlock = 0;
  std::fill(state_.workRam->bytes.begin(), state_.workRam->bytes.end(), uint8_t{0});
  for (TextCanvas& canvas : preview_.canvases) canvas.rows = TextCanvas::kRows;
  const QSize client = ClientSize();
  state_.defaultClientWidth = client.width();
  state_.defaultClientHeight = client.height();
  for (CharTableEntry& e : state_.doubleByteTable.entries) e.colour = 15;
  for (CharTableEntry& e : state_.singleByteTable.entries) e.colour = 15;
  PresentPreview(state_, preview_);
  state_.dataFileLoaded = false;
  state_.mainWindowReady = true;
}

QSize MainWindow::ClientSize() const {
  return QSize(width(), centralWidget()->height() + StatusBar1->height());
}

void MainWindow::SetClientSize(const QSize& size) {
  const int menu = menuBar()->heightForWidth(size.width());
  resize(size.width(), size.height() + (menu > 0 ? menu : menuBar()->sizeHint().height()));
  if (layout()) layout()->activate();
}

void MainWindow::ShowMessage(std::string_view text) {
  dialogs_.Message(this, FromAscii(text));
}

void MainWindow::SetStatus(int panel, const QString& text) {
  QLabel* label = panel == 0 ? panel0_ : panel1_;
  if (label->text() != text) label->setText(text);
  // The line numbers say nothing of where they come from until explained.
  if (panel == 1) {
    const bool lines = text.startsWith(FromAscii(messages::kLineStatusPrefix));
    const QString tip = lines ? FromAscii(messages::kLineStatusToolTip) : QString();
    if (label->toolTip() != tip) label->setToolTip(tip);
  }
}

void MainWindow::FatalClose() {
  // The normal close path, questions included.
  close();
}

// --- File --------------------------------------------------------------------

void MainWindow::AskForRomAndOpen() {
  Open1.title = FromAscii(messages::kOpenRomTitle);
  Open1.filter = FromAscii(messages::kOpenRomFilter);
  Open1.initialDir = ui::ToQString(state_.startDir);
  // The ROM loaded, or no name: never the file another command chose last (a
  // data file offered as the ROM).
  Open1.fileName = state_.rom.loaded() ? ui::ToQString(state_.rom.romPath) : QString();
  const QString file = dialogs_.OpenFile(this, Open1);
  if (file.isEmpty()) return;
  OpenRomFile(ui::ToPath(file), std::nullopt);
}

void MainWindow::OpenFromCommandLine(const QString& rom, const QString& dataFile) {
  // The files' full names, as the dialogs give them: a path typed relative to
  // the working folder names the same file wherever it is written down.
  auto full = [](const QString& path) {
    std::error_code ec;
    const std::filesystem::path given = ui::ToPath(path);
    const std::filesystem::path absolute = std::filesystem::absolute(given, ec);
    return ec ? given : absolute.lexically_normal();
  };
  Guarded([&] {
    std::optional<std::filesystem::path> data;
    if (!dataFile.isEmpty()) data = full(dataFile);
    OpenRomFile(full(rom), data);
  });
}

void MainWindow::OpenRomFile(const std::filesystem::path& rom,
                             const std::optional<std::filesystem::path>& dataFile) {
  const RomOpenResult opened = OpenRom(state_, rom);
  if (ui::ShowOutcome(this, dialogs_, opened)) {
    FatalClose();
    return;
  }
  if (!opened.ok()) return;
  RomRead();
  TellIfHeldElsewhere();
  SyncRomLock();
  const bool shown = dataFile ? LoadDataFile(*dataFile) : ChooseAndLoadDataFile();
  if (closing_ || !state_.mainWindowReady) return;
  // A cancelled data file keeps the blocks of the one before: the first of
  // them is shown in the new image. A data file just loaded has shown its
  // first block already; a second selection of the same block would only load
  // the script into the editor again.
  if (s_.cmForm->BlockCount() == 0) return;
  if (!shown) {
    s_.cmForm->SelectBlock(0);
    if (s_.cmForm->isVisible()) s_.cmForm->FocusBlocks();
    ShowSelectedBlock();
  }
  state_.dataFileLoaded = true;
}

void MainWindow::AskForDataFileAndLoad() {
  ChooseAndLoadDataFile();
}

bool MainWindow::ChooseAndLoadDataFile() {
  Open1.title = FromAscii(messages::kDataFileTitle);
  Open1.filter = FromAscii(messages::kDataFileFilter);
  Open1.fileName.clear();
  const QString file = dialogs_.OpenFile(this, Open1);
  if (file.isEmpty()) return false;
  return LoadDataFile(ui::ToPath(file));
}

bool MainWindow::LoadDataFile(const std::filesystem::path& path) {
  const DataFileLoad load = LoadTextBlockDataFile(state_, path);
  if (ui::ShowOutcome(this, dialogs_, load)) {
    FatalClose();
    return false;
  }
  if (load.status != DataFileStatus::Ok) return false;
  // The table the data file names is loaded as Load Table File loads one.
  if (!load.insertTable.empty()) LoadTable(load.insertTable);
  emit DataFileLoaded(ui::ToQString(path));
  s_.cmForm->ShowBlocks(FromAscii(load.blockListHint));

  const WindowRequests& w = load.parse.windows;
  auto apply = [](QWidget* form, WindowRequest request) {
    if (request == WindowRequest::Show) form->show();
    if (request == WindowRequest::Hide) form->hide();
  };
  apply(s_.TxtForm, w.TxtForm);
  apply(s_.HexForm, w.HexForm);
  apply(s_.KanaForm, w.KanaForm);
  MirrorMarks();
  // Each ".TransText SHOW" line showed the selected string as the toggle does.
  for (uint32_t i = 0; i < load.parse.transTextShows; ++i) ShowTranslatedText();

  setWindowTitle(FromAscii(load.caption));
  s_.cmForm->SelectBlock(0);
  ShowSelectedBlock();
  ShowDataFileWarnings(path, load.parse.warnings);
  return s_.cmForm->BlockCount() > 0;
}

void MainWindow::ShowDataFileWarnings(const std::filesystem::path& path,
                                      const std::vector<DataFileWarning>& warnings) {
  // Once per load, in a window of their own: no question, and the lines stay
  // in view while the user corrects the file.
  if (warnings.empty()) {
    if (dataWarnings_) dataWarnings_->hide();
    return;
  }
  if (!dataWarnings_) dataWarnings_ = new DataWarningsWindow(this);
  namespace m = messages::workflow;
  QStringList lines;
  for (const DataFileWarning& w : warnings) {
    lines << ui::FromUtf8(common::Printf(m::kDataWarningsLine, w.line, w.text.c_str()));
  }
  dataWarnings_->ShowWarnings(
      ui::FromUtf8(common::Printf(m::kDataWarningsSummary, path.filename().string().c_str(),
                                  static_cast<unsigned>(warnings.size()))),
      lines);
}

void MainWindow::SaveTextFileAndReport() {
  SaveText();
}

bool MainWindow::SaveText() {
  if (!MayOverwrite(state_.scriptPath, scriptStamp_)) return false;
  const SaveTextResult saved = SaveTextFile(state_, s_.TxtForm->Text());
  // The file is stamped as ours before the message box runs the event loop:
  // the watcher has seen our own write, and it must not count as another
  // program's change.
  if (saved.saved()) {
    s_.TxtForm->SetModified(false);
    ScriptRead();
  }
  ShowMessage(saved.saved() || !savingToClose_
                  ? saved.message
                  : saved.message + std::string(messages::kCloseKeptOpen));
  return saved.saved();
}

void MainWindow::SaveTextFileAs() {
  if (state_.scriptPath.empty()) {
    ShowMessage(messages::kNoScriptFile);
    return;
  }
  const QFileInfo own(ui::ToQString(state_.scriptPath));
  saveTextAs_.title = FromAscii(messages::safety::kSaveTextAsTitle);
  saveTextAs_.filter = FromAscii(messages::safety::kSaveTextAsFilter);
  saveTextAs_.defaultSuffix = QStringLiteral("txt");
  if (saveTextAs_.fileName.isEmpty()) saveTextAs_.fileName = own.fileName();
  if (saveTextAs_.initialDir.isEmpty()) saveTextAs_.initialDir = own.absolutePath();
  const QString chosen = dialogs_.SaveFile(this, saveTextAs_);
  if (chosen.isEmpty()) return;
  saveTextAs_.initialDir = QFileInfo(chosen).absolutePath();
  if (QFileInfo(chosen).absoluteFilePath() == own.absoluteFilePath()) {
    SaveText();
    return;
  }
  // A copy: the text still belongs to the block's own file, so its modified
  // mark and the question at close stay until that file is saved.
  ShowMessage(
      editor::SaveTextFileAs(ui::ToPath(chosen).string(), s_.TxtForm->Text(),
                             state_.scriptUtf8 ? ScriptEncoding::Utf8 : ScriptEncoding::Bytes)
          .message);
}

void MainWindow::SaveRomFileAndReport() {
  SaveRom();
}

bool MainWindow::SaveRom() {
  if (state_.rom.loaded() && state_.workRam && !MayOverwrite(state_.rom.romPath, romStamp_)) {
    return false;
  }
  const RomSaveResult saved = editor::SaveRom(state_, RomLockForSave());
  // Stamped before the message box, as Save Text File does.
  if (saved.status == RomSaveStatus::Saved) {
    RomRead();
    emit RomSaved();
  }
  SyncRomLock();
  if (saved.status == RomSaveStatus::Failed && savingToClose_) {
    RomSaveResult shown = saved;
    shown.note += std::string(messages::kCloseRomKeptOpen);
    ui::ShowOutcome(this, dialogs_, shown);
    return false;
  }
  ui::ShowOutcome(this, dialogs_, saved);  // its message, and its note below
  return saved.status != RomSaveStatus::Failed;
}

void MainWindow::CloseEditor() {
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_ || !s_.TxtForm) {
    event->accept();
    return;
  }
  // Cancel (and Escape) keeps the program open with nothing saved and nothing
  // discarded; so does a save that fails: the unsaved work is not released.
  auto keep = [this](bool modified, std::string_view question, std::string_view caption,
                     bool (MainWindow::*save)()) {
    if (!modified) return false;
    switch (dialogs_.QuestionOrCancel(this, FromAscii(question), FromAscii(caption))) {
      case ui::Answer::Yes: {
        const QScopedValueRollback<bool> atClose(savingToClose_, true);
        return !(this->*save)();
      }
      case ui::Answer::No:
        return false;
      case ui::Answer::Cancel:
        break;
    }
    return true;
  };
  if (keep(s_.TxtForm->Modified(), messages::kCloseTextQuestion, messages::kCloseTextCaption,
           &MainWindow::SaveText) ||
      keep(state_.rom.romModified, messages::kCloseRomQuestion, messages::kCloseRomCaption,
           &MainWindow::SaveRom)) {
    event->ignore();
    return;
  }
  closing_ = true;
  romLock_.Release();
  emit Closing();
  ReleaseEditorBuffers(state_);
  s_.HexForm->ReleaseBitmap();
  Video_->update();
  event->accept();
}

// --- Selection ---------------------------------------------------------------

void MainWindow::ShowSelectedBlock() {
  const int row = s_.cmForm->SelectedBlock();
  if (row < 0) return;
  const uint32_t shownBlock = state_.currentBlock;
  const int shownString = s_.cmForm->SelectedString();
  const BlockSelection block =
      SelectBlock(state_, static_cast<uint32_t>(row), s_.TxtForm->Modified());
  if (!block.selected) return;
  s_.cmForm->ShowStrings(block.stringCount, FromAscii(block.stringListHint));
  if (block.askToSave) {
    const ui::Answer answer = dialogs_.QuestionOrCancel(
        this, FromAscii(messages::kBlockTextQuestion), FromAscii(messages::kBlockTextCaption));
    if (answer == ui::Answer::Cancel) {
      // Cancel (Escape) stays on the block shown, its edits kept unsaved.
      KeepShownBlock(shownBlock, shownString);
      return;
    }
    // Yes saves to the file shown so far; a save that did not happen (it
    // failed, or the file changed on disk and the user kept it) stays on the
    // block shown, as Cancel does, so the edits are not dropped.
    if (answer == ui::Answer::Yes && !SaveText()) {
      KeepShownBlock(shownBlock, shownString);
      return;
    }
  }
  const BlockScript script = OpenBlockScript(state_, block.scriptPath);
  if (script.unreadable) {
    ShowMessage(script.message);
    s_.TxtForm->SetText(std::string_view{});
  } else if (script.wideText) {
    s_.TxtForm->SetText(*script.wideText);
  } else if (script.text) {
    s_.TxtForm->SetText(*script.text);
  }
  ScriptRead();
  s_.cmForm->SelectString(0);
  ShowSelectedString(SelectionTrigger::Programmatic);
  if (s_.cmForm->isVisible()) s_.cmForm->FocusBlocks();
  s_.TxtForm->SetModified(false);
  emit BlockShown();
}

void MainWindow::KeepShownBlock(uint32_t block, int string) {
  const BlockSelection back = SelectBlock(state_, block, false);
  s_.cmForm->ShowStrings(back.stringCount, FromAscii(back.stringListHint));
  s_.cmForm->SelectBlock(static_cast<int>(block));
  if (string >= 0) s_.cmForm->SelectString(string);
  if (s_.cmForm->isVisible()) s_.cmForm->FocusBlocks();
}

void MainWindow::ShowSelectedString(SelectionTrigger trigger) {
  const int row = s_.cmForm->SelectedString();
  if (row < 0) return;
  StringSelectionRequest request;
  request.string = static_cast<uint32_t>(row);
  request.trigger = trigger;
  request.keepScrollRows = QApplication::activeWindow() == s_.TxtForm;
  request.selectionStart = s_.TxtForm->SelectionStart();
  request.selectionLength = s_.TxtForm->SelectionLength();
  request.firstVisibleLine = s_.TxtForm->FirstVisibleLine();
  // A keystroke below the ".STRING" line found last leaves it the first one.
  lastFind_.unchangedBefore =
      std::min(lastFind_.unchangedBefore, s_.TxtForm->TakeUnchangedPrefix());
  request.memo = &lastFind_;
  const StringSelection selection = SelectString(state_, s_.TxtForm->Text(), request);
  if (!selection.selected) return;
  // Typing changes the translation; the game box is drawn again only when
  // something it draws from changed.
  DrawSelection(state_, preview_, selection.redraw,
                trigger == SelectionTrigger::Editing ? render::GameBoxReuse::KeepWhenUnchanged
                                                     : render::GameBoxReuse::Redraw);
  // Looked up once: a search of the window's children by name at every
  // keystroke costs more than the mark itself.
  if (!translatedTextItem_) translatedTextItem_ = Action("DTT");
  translatedTextItem_->setChecked(state_.view.translatedTextMark);
  const QString caption = FromAscii(selection.kanaCaption);
  if (s_.KanaForm->windowTitle() != caption) s_.KanaForm->setWindowTitle(caption);
  // While typing the caret is put back where it was at once (TDMemoChange,
  // the caret following): the move to the ".STRING" line is not made.
  if (selection.find.found && trigger != SelectionTrigger::Editing) {
    s_.TxtForm->PutCaret(selection.find.caret);
    s_.TxtForm->ScrollLines(selection.find.scrollBy);
    // The caret stands on the heading: where the scroll could not bring it to
    // the top (the last lines end the view) or the view stands sideways, it is
    // still shown, or the translator types into a heading they cannot see.
    // Typing scrolls nothing.
    if (trigger != SelectionTrigger::Editing) s_.TxtForm->ShowCaret();
  }
  SetStatus(0, FromAscii(OffsetStatusText(state_)));
  SetStatus(1, FromAscii(selection.lineStatus));
  // The hex and kana windows follow the string, not the typing: they change
  // when another string is shown, the caret's section included.
  const std::pair<uint32_t, uint32_t> shown{state_.currentBlock, state_.currentString};
  if (trigger != SelectionTrigger::Editing || shown != sourceShown_) {
    sourceShown_ = shown;
    s_.HexForm->ShowSelection();
    s_.KanaForm->ShowSourceText(SelectedSourceText(state_),
                                HasCharacterTable(state_.singleByteTable, state_.doubleByteTable));
  }
  if (selection.focusStringList && s_.cmForm->isVisible()) s_.cmForm->FocusStrings();
  emit StringShown(trigger);
}

// --- View --------------------------------------------------------------------

void MainWindow::ShowTextEditor() {
  s_.TxtForm->show();
  s_.TxtForm->raise();
}

void MainWindow::TranslatedTextChosen() {
  state_.view.translatedTextMark = Action("DTT")->isChecked();
  ShowSelectedString(SelectionTrigger::ListClick);
}

void MainWindow::ShowTranslatedText() {
  state_.view.translatedTextMark = true;
  ShowSelectedString(SelectionTrigger::ListClick);
  Action("DTT")->setChecked(state_.view.translatedTextMark);
}

void MainWindow::ShowHexData() {
  s_.HexForm->show();
  s_.HexForm->raise();
}

void MainWindow::ShowKanaText() {
  s_.KanaForm->show();
  s_.KanaForm->raise();
}

void MainWindow::ShowListData() {
  s_.cmForm->show();
  s_.cmForm->raise();
}

void MainWindow::HideCodesChosen() {
  state_.view.hideCodes = Action("HideCodes")->isChecked();
  RedrawPreview(state_, preview_);
}

void MainWindow::VariableWidthChosen() {
  state_.view.variableWidth = Action("UseVWFRoutine1")->isChecked();
  RedrawPreview(state_, preview_);
}

void MainWindow::MirrorMarks() {
  const PreviewOptions& v = state_.view;
  // Each radio group gets its one item checked; the group clears the others.
  Action(HueItem(v.hue))->setChecked(true);
  Action(v.solid ? "Solid1" : "Gradient1")->setChecked(true);
  Action("HideCodes")->setChecked(v.hideCodes);
  Action("UseVWFRoutine1")->setChecked(v.variableWidth);
  Action("DTT")->setChecked(v.translatedTextMark);
}

// --- Program -----------------------------------------------------------------

void MainWindow::BoxColourChosen() {
  PreviewOptions& v = state_.view;
  for (const BoxHue hue : {BoxHue::Blue, BoxHue::Green, BoxHue::Red}) {
    if (Action(HueItem(hue))->isChecked()) v.hue = hue;
  }
  v.solid = Action("Solid1")->isChecked();
  RedrawPreview(state_, preview_);
}

void MainWindow::KeepEditorsOnTopChosen() {
  const bool onTop = Action("TEOnTop")->isChecked();
  for (QWidget* form : {static_cast<QWidget*>(s_.TxtForm), static_cast<QWidget*>(s_.KanaForm)}) {
    const bool shown = form->isVisible();
    const QPoint place = form->pos();
    // Changing a window's flags hides it; bring it back where it was.
    form->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    form->move(place);
    if (shown) form->show();
  }
}

// --- Window ------------------------------------------------------------------

void MainWindow::RestoreDefaultWindowSize() {
  if (isMaximized()) showNormal();
  SetClientSize(QSize(width(), state_.defaultClientHeight));
  SetClientSize(QSize(state_.defaultClientWidth, state_.defaultClientHeight));
  FormResize(true);
}

void MainWindow::ZoomInTwice() {
  if (isMaximized()) showNormal();
  const editor::ClientSize zoomed = ZoomedClientSize(state_);
  SetClientSize(QSize(width(), zoomed.height));
  SetClientSize(QSize(zoomed.width, zoomed.height));
  FormResize(false);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize(true);
}

void MainWindow::FormResize(bool withSender) {
  if (!state_.mainWindowReady || !s_.TxtForm) return;
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const SatellitePlaces places =
      editor::ArrangeSatellites(ToWindowRect(FrameOf(this)), ToWindowRect(FrameOf(s_.TxtForm)),
                                ToWindowRect(FrameOf(s_.cmForm)), withSender);
  PlaceWindow(s_.TxtForm, QPoint(places.TxtForm.left, places.TxtForm.top));
  PlaceWindow(s_.cmForm, QPoint(places.cmForm.left, places.cmForm.top));
  PlaceWindow(s_.KanaForm, QPoint(places.KanaForm.left, places.KanaForm.top));
}

// --- Keys --------------------------------------------------------------------

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (FormKeyDown(event)) {
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

bool MainWindow::FormKeyDown(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const ScrollKey key = event->key() == Qt::Key_Up     ? ScrollKey::Up
                        : event->key() == Qt::Key_Down ? ScrollKey::Down
                                                       : ScrollKey::Other;
  const KeyOutcome outcome = PreviewScrollKey(state_, (mods & Qt::ShiftModifier) != 0,
                                              (mods & Qt::ControlModifier) != 0, key);
  if (outcome == KeyOutcome::Consumed) return true;
  RedrawAndShowLines();
  return false;
}

void MainWindow::RedrawAndShowLines() {
  RedrawPreview(state_, preview_);
  SetStatus(1, FromAscii(LineStatusText(state_)));
}

}  // namespace varnel::editor::window
