// Window tests of Varnel2Comp: the real CompressorWindow, offscreen, with scripted dialogs.

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "CompressorFixture.h"
#include "WindowTestText.h"
#include "compressor/window/CompressorWindow.h"
#include "varnel/compressor/Encoder.h"
#include "varnel/ui/Dialogs.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::common;
using namespace varnel::comp;
using varnel::comp::window::CompressorWindow;

using varnel::testing::Q;
using varnel::ui::ScriptedDialogs;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

namespace {

QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

}  // namespace

// QtTest calls init before and cleanup after each test slot, so no test sees another's files,
// state or window. A test triggers the menu actions directly and queues the answer to a file
// dialog before the command that opens it. Results are read from the list box, the scripted
// messages, the ROM image in state_ and the files on disk.
class CompressorWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<vt::ScratchDir> dir_;
  std::unique_ptr<UtilityState> state_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<CompressorWindow> form_;
  fs::path rom_;

  // Opens the sample ROM (with a copier header) through the menu.
  void OpenRom() {
    dialogs_->QueueOpen(Q(rom_));
    form_->OpenROMFile1->trigger();
    // A failed check returns from this helper only; the calling test goes on with its next line.
    // The same holds for the check in Decompress.
    QVERIFY(state_->RomLoaded());
  }
  // The folder that a decompression of the ROM from init writes. Its name is 0x130000, the value
  // held by DataC02001, plus the 0x200 bytes of copier header.
  fs::path Folder() const { return dir_->path() / "00130200"; }
  void Decompress() {
    form_->DataC02001->trigger();
    QCOMPARE(form_->ListBox1->count(), int(varnel::demo::kDemoGlyphCount));
  }
  void Recompress(const fs::path& list) {
    dialogs_->QueueOpen(Q(list));
    form_->RecompressBlock1->trigger();
  }
  // Replaces glyph k in the decompressed data file, so Decompress must have run before. A glyph
  // takes 32 bytes, which puts glyph 65 at byte 2080; a record of another length would change only
  // part of it or run into the next. The ROM image is not touched until Recompress.
  void SetGlyph(uint32_t k, const vt::Bytes& record) {
    vt::Bytes data = vt::ReadFileBytes(Folder() / "VQ2_0000.dat");
    std::copy(record.begin(), record.end(), data.begin() + 32 * k);
    vt::WriteFileBytes(Folder() / "VQ2_0000.dat", data);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<vt::ScratchDir>("ui");
    rom_ = vt::WriteDemoRom(dir_->path(), true);
    state_ = std::make_unique<UtilityState>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    // The window is handed the state and the dialogs by reference, so both are made before it and
    // must outlive it.
    form_ = std::make_unique<CompressorWindow>(*state_, *dialogs_);
    state_->startDir = dir_->path();
    form_->show();
  }
  // Torn down before the check, so that a failed check leaves no window to the next test.
  void cleanup() {
    // Read while the dialogs still exist; the pointer is null if init ended before making them.
    // The window is then destroyed first, because it was given references to the other two, and
    // the folder last.
    const int unanswered = dialogs_ ? dialogs_->unanswered() : 0;
    form_.reset();
    dialogs_.reset();
    state_.reset();
    dir_.reset();
    QCOMPARE(unanswered, 0);
  }

  void theWindowAtItsFirstPlace() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Compression Utility: Varnel Quorath 2"));
    QCOMPARE(form_->pos(), QPoint(5, 54));
    QCOMPARE(form_->size(), QSize(290, 279));  // no window frame offscreen
    QCOMPARE(form_->centralWidget(), form_->ListBox1);
    QCOMPARE(form_->ListBox1->font().pixelSize(), 12);
    QVERIFY(form_->ListBox1->font().families().contains(QStringLiteral("Arial")));
    QCOMPARE(form_->font().pixelSize(), 11);

    // One row per command or submenu. A submenu is checked through its menuAction, which carries
    // its caption and shortcut as a plain command's action does.
    struct Item {
      QAction* action;
      const char* name;
      const char* caption;
      QKeySequence shortcut;
    } const items[] = {
        {form_->File1->menuAction(), "File1", "&File", {}},
        {form_->OpenROMFile1, "OpenROMFile1", "&Open ROM File", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {form_->SaveROMFile1, "SaveROMFile1", "&Save ROM File", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {form_->Exit1, "Exit1", "E&xit ", QKeySequence(Qt::ALT | Qt::Key_X)},
        {form_->Edit1->menuAction(), "Edit1", "&Edit", {}},
        {form_->DecompressBlock1->menuAction(), "DecompressBlock1", "Decompress Block...", {}},
        {form_->DataC02001, "DataC02001", "Font - $D30200", {}},
        {form_->RecompressBlock1, "RecompressBlock1", "Recompress Block...", {}},
    };
    for (const Item& i : items) {
      QCOMPARE(i.action->objectName(), QString::fromLatin1(i.name));
      QCOMPARE(i.action->text(), QString::fromLatin1(i.caption));
      QCOMPARE(i.action->shortcut(), i.shortcut);
    }
    QVERIFY(form_->N1->isSeparator());
    // Comparing whole lists also catches an added, missing or reordered entry, which the table
    // above would not notice.
    QCOMPARE(form_->File1->actions(),
             (QList<QAction*>{form_->OpenROMFile1, form_->SaveROMFile1, form_->N1, form_->Exit1}));
    QCOMPARE(form_->Edit1->actions(),
             (QList<QAction*>{form_->DecompressBlock1->menuAction(), form_->RecompressBlock1}));
    QCOMPARE(form_->DecompressBlock1->actions(), QList<QAction*>{form_->DataC02001});
    // 1245184 is 0x130000, the place of the font's pointer table in a ROM without copier header.
    QCOMPARE(form_->DataC02001->data().toUInt(), 1245184u);
    QCOMPARE(form_->MainMenu1->actions(),
             (QList<QAction*>{form_->File1->menuAction(), form_->Edit1->menuAction()}));
  }

  void openWithAndWithoutHeader() {
    OpenRom();
    QCOMPARE(state_->romHeaderSize(), 512u);
    QCOMPARE(state_->romPath, rom_.string());
    QVERIFY(dialogs_->Messages().isEmpty());
    // The dialog as the command prepared it.
    const ScriptedDialogs::Shown& shown = dialogs_->shown().back();
    QCOMPARE(shown.kind, ScriptedDialogs::Kind::Open);
    // The described filter first, then ours for .fig dumps.
    QCOMPARE(shown.open.filter, QStringLiteral("Snes file | *.smc|Snes file (*.fig) | *.fig"));
    QCOMPARE(varnel::ui::ToQtFilter(shown.open.filter),
             QStringLiteral("Snes file (*.smc);;Snes file (*.fig)"));
    QCOMPARE(shown.open.initialDir, Q(dir_->path()));
    QCOMPARE(shown.open.fileName, QString());
    QCOMPARE(shown.open.title, QString());

    // A second ROM, without header, is opened in the same window: the header size has to go back
    // from 512 to 0 and not linger from the first.
    const fs::path plain = vt::WriteDemoRom(dir_->path(), false, "plain.smc");
    dialogs_->QueueOpen(Q(plain));
    form_->OpenROMFile1->trigger();
    QCOMPARE(state_->romHeaderSize(), 0u);
    QCOMPARE(state_->romFileSize(), varnel::demo::kDemoImageSize);
    QCOMPARE(state_->romPath, plain.string());
  }

  void openAWrongRomOrAMissingOne() {
    OpenRom();
    dialogs_->QueueOpen(Q(dir_->path() / "missing.smc"));
    form_->OpenROMFile1->trigger();
    QCOMPARE(dialogs_->Messages(), QStringList{QStringLiteral("Error: Could not open ROM file.")});
    QVERIFY(state_->RomLoaded());  // the ROM loaded before stays

    vt::Bytes wrong = varnel::demo::BuildDemoRom(false);
    // The image is built without a copier header, so the index is the plain ROM offset; 0xFFC0 is
    // where the title in a HiROM header starts. One changed byte of it is enough to have the ROM
    // refused.
    wrong[0xFFC0] = 'v';
    vt::WriteFileBytes(dir_->path() / "wrong.smc", wrong);
    dialogs_->QueueOpen(Q(dir_->path() / "wrong.smc"));
    form_->OpenROMFile1->trigger();
    QCOMPARE(dialogs_->Messages().last(),
             QStringLiteral("This is not the correct ROM.\nPlease load the correct ROM file."));
    // Unlike a missing file, a wrong ROM also unloads the one that was open before.
    QVERIFY(!state_->RomLoaded());

    // With no ROM: Save, Decompress and Recompress do nothing (no dialog either).
    const size_t shown = dialogs_->shown().size();
    form_->SaveROMFile1->trigger();
    form_->DataC02001->trigger();
    form_->RecompressBlock1->trigger();
    QCOMPARE(dialogs_->shown().size(), shown);
    QCOMPARE(form_->ListBox1->count(), 0);
  }

  void aCancelledDialogChangesNothing() {
    dialogs_->QueueCancel();
    form_->OpenROMFile1->trigger();
    QVERIFY(!state_->RomLoaded());
    QVERIFY(state_->romPath.empty());

    OpenRom();
    Decompress();
    // A copy, so that the comparison below would show a change made to the live image.
    const vt::Bytes image = state_->rom.file;
    dialogs_->QueueCancel();
    form_->OpenROMFile1->trigger();
    dialogs_->QueueCancel();
    form_->RecompressBlock1->trigger();
    QCOMPARE(state_->rom.file, image);
    QCOMPARE(state_->romPath, rom_.string());
    QCOMPARE(form_->ListBox1->count(), int(varnel::demo::kDemoGlyphCount));  // not cleared
    QVERIFY(dialogs_->Messages().isEmpty());
  }

  void decompressTwice() {
    OpenRom();
    Decompress();
    // The second run has to replace the first one's results. Decompress checks that the list holds
    // one entry per glyph and not two, and the file sizes below would double if the output were
    // appended.
    Decompress();
    QCOMPARE(form_->ListBox1->item(0)->text(),
             QStringLiteral("Sucessfully decompressed to \"VQ2_0000.dat\""));
    QCOMPARE(vt::ReadFileBytes(Folder() / "VQ2_0000.dat").size(),
             size_t{32} * varnel::demo::kDemoGlyphCount);
    const std::string list = vt::ReadFileText(Folder() / "compfile.txt");
    QCOMPARE(std::count(list.begin(), list.end(), '\n'), long(varnel::demo::kDemoGlyphCount));
    QVERIFY(dialogs_->Messages().isEmpty());
  }

  void recompressAnUnchangedList() {
    OpenRom();
    Decompress();
    const vt::Bytes before = state_->rom.file;
    Recompress(Folder() / "compfile.txt");
    // Compressing unedited glyphs again must give back the very bytes the ROM held, so the whole
    // image is compared and not just the decoded glyphs.
    QCOMPARE(state_->rom.file, before);
    QCOMPARE(form_->ListBox1->count(), int(varnel::demo::kDemoGlyphCount));
    QCOMPARE(form_->ListBox1->item(511)->text(),
             QStringLiteral("Success: Data was recompressed completely! [ VQ2_0000.dat ] "));
    const ScriptedDialogs::Shown& shown = dialogs_->shown().back();
    QCOMPARE(shown.open.filter, QStringLiteral("All Files | *.*"));
    // It starts where the decompression wrote compfile.txt.
    QCOMPARE(shown.open.initialDir, Q(Folder()));
    QCOMPARE(shown.open.fileName, QString());

    // Saved: the file on disk is the image, byte for byte.
    form_->SaveROMFile1->trigger();
    QCOMPARE(dialogs_->Messages(), QStringList{QStringLiteral("\"demo.smc\" has been saved!")});
    QCOMPARE(vt::ReadFileBytes(rom_), before);
  }

  void recompressAnEditedGlyph() {
    OpenRom();
    Decompress();
    // The whole font is decoded before and after, so that damage to a neighbour of the edited
    // glyph shows up as well.
    const std::vector<vt::Bytes> before = vt::DecodeFont(vt::ImageOf(state_->rom.file));
    SetGlyph(65, vt::Bytes(32, 0));  // 'A' made empty: it fits
    Recompress(Folder() / "compfile.txt");
    const std::vector<vt::Bytes> after = vt::DecodeFont(vt::ImageOf(state_->rom.file));
    for (size_t k = 0; k < after.size(); ++k) {
      QCOMPARE(after[k], k == 65 ? vt::Bytes(32, 0) : before[k]);
    }
    const vt::Bytes original = varnel::demo::BuildDemoRom(true);
    QCOMPARE(vt::ReadFileBytes(rom_), original);  // not saved yet
    form_->SaveROMFile1->trigger();
    const vt::Bytes saved = vt::ReadFileBytes(rom_);
    QCOMPARE(saved, state_->rom.file);
    // The header checksum stays as it was, although the glyph changed.
    const auto pair = original.begin() + 512 + 0xFFDC;
    QVERIFY(std::equal(pair, pair + 4, saved.begin() + 512 + 0xFFDC));
  }

  void errorEntriesAreRedAndTheFirstIsScrolledTo() {
    OpenRom();
    Decompress();
    SetGlyph(300, vt::IncompressibleGlyph());
    SetGlyph(400, vt::IncompressibleGlyph());
    Recompress(Folder() / "compfile.txt");
    // Each glyph that no longer fits has its error and its "Font Char" line.
    const QList<int> errors{300, 301, 401, 402};
    QCOMPARE(form_->ListBox1->count(), int(varnel::demo::kDemoGlyphCount) + 2);
    const QColor red(0xC0, 0x00, 0x00);
    for (int i = 0; i < form_->ListBox1->count(); ++i) {
      const QListWidgetItem* item = form_->ListBox1->item(i);
      const bool error = errors.contains(i);
      // Comparing the two conditions checks both ways: an error row must be red, and a success row
      // must not be.
      QVERIFY2((item->foreground().color() == red) == error, qPrintable(QString::number(i)));
      QCOMPARE(item->text().startsWith(QStringLiteral("Success: ")), !error);
    }
    // Their texts stay as they were.
    const vt::BlockPlace slot = vt::FontBlocks(vt::ImageOf(state_->rom.file))[300];
    QCOMPARE(form_->ListBox1->item(300)->text(),
             QStringLiteral("FONT Error: Data size too large to recompress. [ VQ2_0000.dat ] "
                            "[ %1 BYTES over ]")
                 .arg(5 + 36 - int(slot.end - slot.start)));
    // The number is the glyph's offset in the data file, in hexadecimal: 300 * 32 = 9600 = 0x2580.
    QCOMPARE(form_->ListBox1->item(301)->text(), QStringLiteral("            Font Char = 2580."));
    // Lets pending layout and scrolling take effect first. The point (2, 2) lies in the topmost
    // visible row, so its index tells how far the list was scrolled.
    QApplication::processEvents();
    QCOMPARE(form_->ListBox1->indexAt(QPoint(2, 2)).row(), 300);

    // A block that cannot be decoded is an error of the decompression.
    vt::Bytes bad = varnel::demo::BuildDemoRom(false);
    // The table at 0x130000 holds two-byte little-endian offsets relative to its own start, so the
    // entry of block 3 is at 0x130006. No copier header shifts these places, as the image is built
    // without one.
    const uint32_t block3 = 0x130000 + (bad[0x130006] | (bad[0x130007] << 8));
    bad[block3] = 1;
    vt::WriteFileBytes(dir_->path() / "bad.smc", bad);
    dialogs_->QueueOpen(Q(dir_->path() / "bad.smc"));
    form_->OpenROMFile1->trigger();
    form_->DataC02001->trigger();
    QVERIFY(form_->ListBox1->item(3)->text().startsWith(QStringLiteral("Error: Block 3 at ")));
    QCOMPARE(form_->ListBox1->item(3)->foreground().color(), red);
    QVERIFY(form_->ListBox1->item(2)->foreground().color() != red);
    QApplication::processEvents();
    QCOMPARE(form_->ListBox1->indexAt(QPoint(2, 2)).row(), 3);
  }

  void aRomNamedOnTheCommandLineOpensAsTheMenuDoes() {
    form_->OpenROMPath(Q(rom_));
    QVERIFY(state_->RomLoaded());
    QCOMPARE(state_->romHeaderSize(), 512u);
    QCOMPARE(state_->romPath, rom_.string());
    QVERIFY(dialogs_->shown().empty());  // no dialog: the file is given
    form_->OpenROMPath(Q(dir_->path() / "missing.smc"));
    QCOMPARE(dialogs_->Messages(), QStringList{QStringLiteral("Error: Could not open ROM file.")});
    // A missing file leaves the open ROM loaded, just as it does through the menu.
    QVERIFY(state_->RomLoaded());
  }

  void aGlyphThatNoLongerFits() {
    OpenRom();
    Decompress();
    const vt::Bytes before = state_->rom.file;
    const std::vector<vt::BlockPlace> places = vt::FontBlocks(vt::ImageOf(before));
    SetGlyph(5, vt::IncompressibleGlyph());
    Recompress(Folder() / "compfile.txt");
    // The same sum as for glyph 300 above, taken from the slot as it was before the edit.
    const int excess = 5 + 36 - int(places[5].end - places[5].start);
    const QStringList items = Items(form_->ListBox1);
    QCOMPARE(items.size(), int(varnel::demo::kDemoGlyphCount) + 1);
    QCOMPARE(items[5], QStringLiteral("FONT Error: Data size too large to recompress. "
                                      "[ VQ2_0000.dat ] [ %1 BYTES over ]")
                           .arg(excess));
    // Glyph 5 starts at 5 * 32 = 160 = 0x00A0 in the data file.
    QCOMPARE(items[6], QStringLiteral("            Font Char = 00A0."));
    // The oversized glyph is not written, and the unedited ones compress to what was there, so the
    // image stays as it was.
    QCOMPARE(state_->rom.file, before);
  }

  void aMissingDataFileOrList() {
    OpenRom();
    Decompress();
    fs::remove(Folder() / "VQ2_0000.dat");
    Recompress(Folder() / "compfile.txt");
    // With the data file gone the run still reports one entry for each line of the list file,
    // whereas a missing list file, below, ends in a message and no run.
    QCOMPARE(form_->ListBox1->count(), int(varnel::demo::kDemoGlyphCount));
    QCOMPARE(form_->ListBox1->item(0)->text(),
             QStringLiteral("Fatal Error: Could not open \"VQ2_0000.dat\"."));

    Recompress(dir_->path() / "no-list.txt");
    QCOMPARE(dialogs_->Messages(),
             QStringList{QStringLiteral("Error: Could not open TEXT SOURCE file.")});
    QCOMPARE(form_->ListBox1->count(), int(varnel::demo::kDemoGlyphCount));  // left as it was
  }

  void commandsAreHeldOffDuringARun() {
    OpenRom();
    Decompress();
    // Outside a run the shortcut reaches the command.
    form_->activateWindow();
    // Shortcuts reach the commands only in an active window, so without this wait the key press
    // could be lost.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    dialogs_->QueueCancel();
    const size_t shown = dialogs_->shown().size();
    QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs_->shown().size(), shown + 1);
    int lines = 0;
    bool heldOff = true;
    // The slot runs inside the recompression, after a line is done, which is the only moment at
    // which the held-off commands can be seen.
    connect(form_.get(), &CompressorWindow::RecompressLineDone, this, [&] {
      ++lines;
      for (QAction* a : {form_->OpenROMFile1, form_->SaveROMFile1, form_->Exit1,
                         form_->DecompressBlock1->menuAction(), form_->RecompressBlock1}) {
        // Gathered in a flag and checked after the run, because a failed check in here would leave
        // only the lambda.
        heldOff = heldOff && !a->isEnabled();
      }
      QVERIFY(form_->RunActive());
      // A shortcut of a disabled command does nothing; the window's close
      // button ends the run after this line, then closes the window.
      QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier);
      QVERIFY(!form_->close());
    });
    Recompress(Folder() / "compfile.txt");
    // A single call shows that the refused close stopped the run after its first line, although
    // the list file has one line for each glyph.
    QCOMPARE(lines, 1);
    QVERIFY(heldOff);
    QCOMPARE(form_->ListBox1->count(), 1);
    QVERIFY(!form_->RunActive());
    QVERIFY(form_->OpenROMFile1->isEnabled());
    // The close refused during the run has been carried out by now, and the ROM is released with
    // it.
    QVERIFY(!form_->isVisible());
    QVERIFY(!state_->RomLoaded());
  }

  void exitReleasesTheRomAndCloses() {
    OpenRom();
    QVERIFY(form_->isVisible());
    form_->Exit1->trigger();
    // Closing only hides the window; the object lives until cleanup, so it can still be asked.
    QVERIFY(!form_->isVisible());
    QVERIFY(!state_->RomLoaded());
    QVERIFY(state_->workRam == nullptr);
    QVERIFY(dialogs_->Messages().isEmpty());
  }
};

// Makes the application object and runs the test slots. The moc output is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(CompressorWindowTest)
#include "CompressorWindowTest.moc"
