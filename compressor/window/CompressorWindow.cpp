#include "compressor/window/CompressorWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <filesystem>

#include "compressor/window/GlyphWindow.h"
#include "varnel/common/Address.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/compressor/BlockListFile.h"
#include "varnel/compressor/Messages.h"
#include "varnel/compressor/Recompress.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/Fonts.h"
#include "varnel/ui/MenuTable.h"
#include "varnel/ui/SlotGuard.h"

using namespace varnel::common;
using namespace varnel::comp;
using varnel::ui::NamedFont;
using varnel::ui::ToPath;
using varnel::ui::ToQString;

namespace varnel::comp::window {

namespace {

// The window's place and size: Left 5, Top 54, Width 290, Height 279, frame included.
constexpr QPoint kFormPosition(5, 54);
constexpr QSize kFormSize(290, 279);
constexpr int kItemHeight = 15;  // ListBox1's ItemHeight
// Error entries (and the "Font Char" line of one) stand out in the list; a dark
// red keeps the small text readable on white.
const QColor kErrorColour(0xC0, 0x00, 0x00);
// Marks an entry as an error for ScrollToFirstError.
constexpr int kErrorRole = Qt::UserRole + 1;

}  // namespace

CompressorWindow::CompressorWindow(UtilityState& state, varnel::ui::Dialogs& dialogs,
                                   QWidget* parent)
    : QMainWindow(parent), state_(state), dialogs_(dialogs) {
  setObjectName(QStringLiteral("cmForm"));
  setWindowTitle(QStringLiteral("Compression Utility: Varnel Quorath 2"));
  // "MS Sans Serif", height -11: the form's font, which its controls inherit.
  setFont(NamedFont(varnel::ui::SansSerifFamilies(), 11));

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setFont(NamedFont(varnel::ui::ArialFamilies(), 12));
  varnel::ui::SetFixedRowHeight(ListBox1, kItemHeight);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setTextElideMode(Qt::ElideNone);
  setCentralWidget(ListBox1);  // Align alClient
  ListBox1->setFocus();        // TabOrder 0

  CreateMenu();
  CreateStatusBar();

  move(kFormPosition);
  resize(kFormSize);
  FormCreate();
}

CompressorWindow::~CompressorWindow() = default;

void CompressorWindow::CreateMenu() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  // The menu bar keeps the system's menu font.
  MainMenu1->setFont(QApplication::font(MainMenu1));

  varnel::ui::MenuBuilder b(this, Qt::WindowShortcut);
  auto on = [this](void (CompressorWindow::*handler)()) {
    return [this, handler] { (this->*handler)(); };
  };
  const QString separator = QStringLiteral("-");

  File1 = b.AddMenu(MainMenu1, "File1", QStringLiteral("&File"));
  OpenROMFile1 =
      b.Add(File1, {"OpenROMFile1", QStringLiteral("&Open ROM File"),
                    QKeySequence(Qt::CTRL | Qt::Key_O), on(&CompressorWindow::AskForRomAndOpen)});
  SaveROMFile1 = b.Add(
      File1, {"SaveROMFile1", QStringLiteral("&Save ROM File"), QKeySequence(Qt::CTRL | Qt::Key_S),
              on(&CompressorWindow::SaveRomFileAndReport)});
  N1 = b.Add(File1, {"N1", separator});
  Exit1 = b.Add(File1, {"Exit1", QStringLiteral("E&xit "), QKeySequence(Qt::ALT | Qt::Key_X),
                        on(&CompressorWindow::CloseUtility)});

  Edit1 = b.AddMenu(MainMenu1, "Edit1", QStringLiteral("&Edit"));
  DecompressBlock1 = b.AddSubmenu(Edit1, "DecompressBlock1", QStringLiteral("Decompress Block..."));
  // Each item of the submenu carries its BlockTable's address (the Tag).
  DataC02001 = b.Add(DecompressBlock1, {"DataC02001",
                                        QStringLiteral("Font - $D30200"),
                                        {},
                                        on(&CompressorWindow::DecompressFontTable)});
  DataC02001->setData(QVariant::fromValue<uint>(1245184));  // 0x130000
  RecompressBlock1 = b.Add(Edit1, {"RecompressBlock1",
                                   QStringLiteral("Recompress Block..."),
                                   {},
                                   on(&CompressorWindow::AskForListAndRecompress)});
}

void CompressorWindow::CreateStatusBar() {
  statusText = new QLabel;
  statusText->setObjectName(QStringLiteral("statusText"));
  statusText->setWordWrap(true);
  statusBar()->addWidget(statusText, 1);
  GlyphsButton = new QToolButton;
  GlyphsButton->setObjectName(QStringLiteral("GlyphsButton"));
  ShowGlyphs1 = new QAction(QStringLiteral("Glyphs..."), this);
  ShowGlyphs1->setObjectName(QStringLiteral("ShowGlyphs1"));
  ShowGlyphs1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  ShowGlyphs1->setToolTip(
      QStringLiteral("The glyphs of the last decompression, to look at and draw in (Ctrl+G)"));
  addAction(ShowGlyphs1);  // the shortcut works while the window has the focus
  connect(ShowGlyphs1, &QAction::triggered, this, &CompressorWindow::OpenGlyphWindow);
  GlyphsButton->setDefaultAction(ShowGlyphs1);
  statusBar()->addPermanentWidget(GlyphsButton);
  ShowStatus();
}

void CompressorWindow::ShowStatus(const QString& runSummary) {
  QString text = QStringLiteral("No ROM open");
  if (state_.RomLoaded()) {
    const std::string name = std::filesystem::path(state_.romPath).filename().string();
    text = QString::fromStdString(
        messages::RomOpenedStatus(name, state_.romHeaderSize(), kFontTableOffset,
                                  TableEntryCount(state_.rom.view(), kFontTableOffset)));
  }
  if (!runSummary.isEmpty()) text += QLatin1Char('\n') + runSummary;
  statusText->setText(text);
  statusText->setToolTip(ToQString(std::filesystem::path(state_.romPath)));
}

void CompressorWindow::FormCreate() {
  std::error_code ec;
  state_.startDir = std::filesystem::current_path(ec);
}

void CompressorWindow::LeavePlacementToWindowManager() {
  // Without WA_Moved Qt gives the window manager no position hint.
  setAttribute(Qt::WA_Moved, false);
}

void CompressorWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (frameAdjusted_) return;
  frameAdjusted_ = true;
  // The size counts the frame; the window manager tells its size only
  // once the window is up. Without one (Xvfb, offscreen) there is no frame.
  QTimer::singleShot(0, this, [this] {
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() > 0 || frame.height() > 0) resize(kFormSize - frame);
  });
}

template <typename Handler>
void CompressorWindow::Guarded(Handler&& handler) {
  varnel::ui::Guarded(this, dialogs_, std::forward<Handler>(handler));
}

void CompressorWindow::AddEntry(const ListEntry& entry) {
  auto* item = new QListWidgetItem(QString::fromStdString(entry.text));
  if (entry.error) {
    item->setForeground(kErrorColour);
    item->setData(kErrorRole, true);
  }
  ListBox1->addItem(item);
}

void CompressorWindow::ScrollToFirstError() {
  // After a run the first thing to see is what went wrong, not the list's end.
  for (int i = 0; i < ListBox1->count(); ++i) {
    QListWidgetItem* item = ListBox1->item(i);
    if (item->data(kErrorRole).toBool()) {
      ListBox1->scrollToItem(item, QAbstractItemView::PositionAtTop);
      return;
    }
  }
}

void CompressorWindow::ShowMessage(const std::string& text) {
  dialogs_.Message(this, QString::fromStdString(text));
}

void CompressorWindow::AskForRomAndOpen() {
  if (running_) return;
  Guarded([this] {
    FOpen.initialDir = ToQString(state_.startDir);
    FOpen.fileName.clear();
    // The described filter first; ours for the other common dump name after it.
    FOpen.filter = QStringLiteral("Snes file | *.smc|Snes file (*.fig) | *.fig");
    const QString file = dialogs_.OpenFile(this, FOpen);
    if (file.isEmpty()) return;
    OpenROMPath(file);
  });
}

void CompressorWindow::OpenROMPath(const QString& file) {
  if (running_) return;
  Guarded([this, &file] {
    const OpenRomOutcome outcome = OpenRomFile(state_, ToPath(file));
    if (outcome.opened()) state_.lastOutputFolder.clear();  // the folder belongs to the last ROM
    ShowStatus();
    if (!outcome.message.empty()) ShowMessage(outcome.message);
    if (outcome.fatal()) close();
  });
}

void CompressorWindow::SaveRomFileAndReport() {
  if (running_) return;
  Guarded([this] {
    const SaveRomOutcome outcome = SaveRomFile(state_);
    if (outcome.attempted) ShowMessage(outcome.message);
  });
}

void CompressorWindow::CloseUtility() {
  if (running_) return;
  state_.ReleaseRom();
  ShowStatus();
  close();
}

void CompressorWindow::DecompressFontTable() {
  if (running_ || !state_.RomLoaded()) return;
  Guarded([this] {
    const uint32_t table = SnesToFileOffset(DataC02001->data().toUInt());
    const DecompressOutcome outcome = DecompressTableToFiles(state_, table);
    if (outcome.clearList) ListBox1->clear();
    for (const ListEntry& entry : outcome.entries) AddEntry(entry);
    ScrollToFirstError();
    if (outcome.written) {
      state_.lastOutputFolder = outcome.folder;
      // A glyph window on the file shows what was just written, unless it
      // holds drawing not yet saved.
      if (glyphWindow_ && !glyphWindow_->modified() &&
          glyphWindow_->dataFile() == outcome.dataFile) {
        glyphWindow_->Open(outcome.dataFile);
      }
    }
    const size_t errors =
        static_cast<size_t>(std::count_if(outcome.entries.begin(), outcome.entries.end(),
                                          [](const ListEntry& e) { return e.error; }));
    ShowStatus(QString::fromStdString(messages::GlyphsDecompressed(
        outcome.blocksDone, errors + (outcome.message.empty() ? 0 : 1))));
    if (!outcome.message.empty()) ShowMessage(outcome.message);
  });
}

void CompressorWindow::SetRunActive(bool active) {
  // While a run lets events through, the commands that would replace, write
  // or release the image it works on are disabled (their shortcuts with them);
  // closing the window ends the run after its current line.
  running_ = active;
  stopRequested_ = false;
  for (QAction* action : {OpenROMFile1, SaveROMFile1, Exit1, DecompressBlock1->menuAction(),
                          RecompressBlock1, ShowGlyphs1}) {
    action->setEnabled(!active);
  }
  if (active) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void CompressorWindow::AskForListAndRecompress() {
  if (running_ || !state_.RomLoaded()) return;
  Guarded([this] {
    // Where the last decompression wrote its compfile.txt, else the start folder.
    FOpen.initialDir =
        ToQString(state_.lastOutputFolder.empty() ? state_.startDir : state_.lastOutputFolder);
    FOpen.fileName.clear();
    FOpen.filter = QStringLiteral("All Files | *.*");
    const QString file = dialogs_.OpenFile(this, FOpen);
    if (file.isEmpty()) return;

    RecompressObserver observer;
    observer.listCleared = [this] { ListBox1->clear(); };
    observer.entryAdded = [this](const ListEntry& entry) { AddEntry(entry); };
    observer.lineDone = [this] {
      QCoreApplication::processEvents();
      emit RecompressLineDone();
      return !stopRequested_;
    };
    SetRunActive(true);
    RecompressOutcome outcome;
    try {
      outcome = RecompressList(state_, ToPath(file), observer);
    } catch (...) {
      SetRunActive(false);
      throw;
    }
    SetRunActive(false);
    if (outcome.opened) {
      ScrollToFirstError();
      ShowStatus(QString::fromStdString(
          messages::GlyphsRecompressed(outcome.blocksWritten, outcome.BlocksFailed())));
    }
    if (!outcome.message.empty()) ShowMessage(outcome.message);
  });
  if (closeRequested_) {
    closeRequested_ = false;
    close();
  }
}

void CompressorWindow::OpenGlyphWindow() {
  if (running_) return;
  Guarded([this] {
    std::filesystem::path file;
    std::error_code ec;
    if (!state_.lastOutputFolder.empty()) file = state_.lastOutputFolder / kFontDataFileName;
    if (file.empty() || !std::filesystem::exists(file, ec)) {
      GlyphOpen.initialDir = ToQString(state_.startDir);
      GlyphOpen.filter = QStringLiteral("Glyph data | *.dat|All Files | *.*");
      const QString chosen = dialogs_.OpenFile(this, GlyphOpen);
      if (chosen.isEmpty()) return;
      file = ToPath(chosen);
    }
    if (!glyphWindow_) glyphWindow_ = std::make_unique<GlyphWindow>(dialogs_, this);
    // The window on another file first asks about drawing not yet saved.
    if (glyphWindow_->dataFile() != file && glyphWindow_->isVisible() && !glyphWindow_->close()) {
      return;
    }
    if (glyphWindow_->dataFile() != file || !glyphWindow_->modified()) {
      if (!glyphWindow_->Open(file)) return;
    }
    glyphWindow_->show();
    glyphWindow_->raise();
    glyphWindow_->activateWindow();
  });
}

void CompressorWindow::closeEvent(QCloseEvent* event) {
  // The glyph window asks about unsaved drawing first; a failed save keeps both open.
  if (!running_ && glyphWindow_ && glyphWindow_->isVisible() && !glyphWindow_->close()) {
    event->ignore();
    return;
  }
  if (running_) {
    // Let the run end after its current line, then close.
    stopRequested_ = true;
    closeRequested_ = true;
    event->ignore();
    return;
  }
  state_.ReleaseRom();
  event->accept();
}

}  // namespace varnel::comp::window
