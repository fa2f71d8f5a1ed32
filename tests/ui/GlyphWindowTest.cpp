// The compression utility's glyph window and status line: drawing a pixel,
// saving, recompressing, and the preview of a string with that glyph.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "CompressorFixture.h"
#include "WindowTestText.h"
#include "compressor/window/CompressorWindow.h"
#include "compressor/window/GlyphWindow.h"
#include "varnel/compressor/Encoder.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::comp;
using varnel::comp::window::CompressorWindow;
using varnel::comp::window::GlyphCanvas;
using varnel::comp::window::GlyphWindow;
using varnel::testing::Q;
using varnel::ui::ScriptedDialogs;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

// Drives the compressor window and its glyph window with real mouse clicks and menu actions, then
// checks label texts, files on disk and rendered pixels. Each test gets its own scratch folder
// with a demo workspace, and a window built on its own state and scripted dialogs. A dialog takes
// its reply from a queue, so the reply must be queued before the action that opens the dialog.
// Drawing lives in the glyph window's records until saved; from there it passes through the data
// file, the recompressed ROM in memory and the saved ROM to the renderer, and each stage needs the
// one before.
class GlyphWindowTest : public QObject {
  Q_OBJECT

 private:
  // Declared in order of dependence: the window is built on references to the state and the
  // dialogs, so it stands last and is destroyed first.
  std::unique_ptr<vt::ScratchDir> dir_;
  std::unique_ptr<UtilityState> state_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<CompressorWindow> form_;

  fs::path P(const std::string& name) const { return dir_->path() / name; }
  void OpenAndDecompress() {
    dialogs_->QueueOpen(Q(P("demo.smc")));
    form_->OpenROMFile1->trigger();
    QVERIFY(state_->RomLoaded());
    form_->DataC02001->trigger();
  }
  // Gives null both when there is no glyph window and when there is one that is not visible, so a
  // cancelled data file dialog can be tested as null.
  GlyphWindow* ShowGlyphs() {
    form_->ShowGlyphs1->trigger();
    GlyphWindow* glyphs = form_->glyphWindow();
    return glyphs != nullptr && glyphs->isVisible() ? glyphs : nullptr;
  }
  // The upper box of string 0 of the first block, whose first code is glyph 0xD6.
  vt::Bytes Render(const std::string& rom, const std::string& out) {
    const vt::CmdRun run =
        vt::RunProgram(VARNEL2_EXE,
                       "render " + P(rom).string() + " " + P("demo-data.txt").string() +
                           " 0 0 --no-vwf -o " + P(out).string(),
                       dir_->path());
    // A failed run is only logged here; the caller compares the sizes of the pictures.
    if (run.exitCode != 0) qWarning("%s", run.err.c_str());
    return vt::ReadFileBytes(P(out));
  }

 private slots:
  void init() {
    dir_ = std::make_unique<vt::ScratchDir>("glyphs");
    QVERIFY(varnel::demo::WriteDemoWorkspace(dir_->path()).ok);
    state_ = std::make_unique<UtilityState>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    form_ = std::make_unique<CompressorWindow>(*state_, *dialogs_);
    state_->startDir = dir_->path();
    form_->show();
  }
  // Torn down before the check, so that a failed check leaves no window to the next test.
  void cleanup() {
    // Read before the dialogs are destroyed. The pointer is null when init stopped at its
    // workspace check.
    const int unanswered = dialogs_ ? dialogs_->unanswered() : 0;
    form_.reset();
    dialogs_.reset();
    state_.reset();
    dir_.reset();
    QCOMPARE(unanswered, 0);
  }

  void onePixelDrawnShowsInThePreviewAfterRecompress() {
    // Saving the ROM later overwrites demo.smc, so the picture before the change needs its own
    // copy.
    fs::copy_file(P("demo.smc"), P("original.smc"));
    OpenAndDecompress();
    GlyphWindow* glyphs = ShowGlyphs();
    QVERIFY(glyphs != nullptr);
    QCOMPARE(glyphs->dataFile(), state_->lastOutputFolder / "VQ2_0000.dat");
    QCOMPARE(glyphs->records(), vt::ReadFileBytes(glyphs->dataFile()));

    QTest::mouseClick(glyphs->sheet, Qt::LeftButton, {}, glyphs->sheet->CellCentre(0xD6));
    // With the room its block has by compfile.txt beside the data file.
    const vt::BlockPlace place = vt::FontBlocks(vt::ImageOf(state_->rom.file))[0xD6];
    const uint32_t room = place.end - place.start;
    // A glyph takes 32 bytes, so 0xD6 (214) begins at byte 214 * 32 = 6848. The expected size
    // comes from the encoder itself, not from a fixed number.
    const uint32_t size =
        5 +
        uint32_t(CompressLzss(std::span<const uint8_t>(glyphs->records().data() + 0xD6 * 32, 32))
                     .size());
    QCOMPARE(glyphs->glyphLabel->text(),
             QStringLiteral("Glyph 0D6 (214): %1 of its %2 bytes").arg(size).arg(room));
    // The colour is chosen first, because the click on the canvas draws with the current one.
    // Colour 3 sets the pixel's bit in both planes.
    QTest::mouseClick(glyphs->colours[3], Qt::LeftButton);
    QTest::mouseClick(glyphs->canvas, Qt::LeftButton, {}, GlyphCanvas::PixelCentre(15, 1));
    QVERIFY(glyphs->modified());
    QVERIFY(glyphs->glyphLabel->text().startsWith(QStringLiteral("Glyph 0D6 (214): ")));
    // Nothing is saved yet, so the file still holds the undrawn glyphs and serves as the base of
    // the expected bytes.
    vt::Bytes expected = vt::ReadFileBytes(glyphs->dataFile());
    // Two bytes a row put row 15 at offsets 30 and 31, and the leftmost pixel is bit 7, so column
    // 1 is bit 6, 0x40. In the whole file these are bytes 6878 and 6879.
    expected[0xD6 * 32 + 30] |= 0x40;  // row 15, column 1: both planes
    expected[0xD6 * 32 + 31] |= 0x40;
    QCOMPARE(glyphs->records(), expected);

    QTest::mouseClick(glyphs->saveButton, Qt::LeftButton);
    QVERIFY(!glyphs->modified());
    QCOMPARE(vt::ReadFileBytes(glyphs->dataFile()), expected);
    QCOMPARE(glyphs->statusLabel->text(), QStringLiteral("\"VQ2_0000.dat\" saved: 512 glyphs."));

    dialogs_->QueueOpen(Q(state_->lastOutputFolder / "compfile.txt"));
    form_->RecompressBlock1->trigger();
    QVERIFY(
        form_->statusText->text().endsWith(QStringLiteral("\n512 blocks recompressed, 0 errors")));
    // The renderer reads the ROM from disk, so the recompressed one must be saved before it is
    // drawn.
    form_->SaveROMFile1->trigger();
    QCOMPARE(dialogs_->Messages(), QStringList{QStringLiteral("\"demo.smc\" has been saved!")});

    // The preview: the drawn pixel in white and its shadow to its right, nothing else.
    const vt::Bytes before = Render("original.smc", "before.rgb565");
    const vt::Bytes after = Render("demo.smc", "after.rgb565");
    QCOMPARE(after.size(), size_t{320 * 256 * 2});
    QCOMPARE(before.size(), after.size());
    QList<size_t> changed;
    // Counts pixels, not bytes: a pixel is two bytes, and it is listed once even if both differ.
    for (size_t i = 0; i < after.size() / 2; ++i) {
      if (after[2 * i] != before[2 * i] || after[2 * i + 1] != before[2 * i + 1]) changed << i;
    }
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed[1], changed[0] + 1);
    // The low byte comes first: the shadow's 0x10A2 is stored as A2 10.
    QCOMPARE(after[2 * changed[0]] | (after[2 * changed[0] + 1] << 8), 0xFFFF);
    QCOMPARE(after[2 * changed[1]] | (after[2 * changed[1] + 1] << 8), 0x10A2);
  }

  void statusLineNamesTheRomTheTableAndTheLastRun() {
    QCOMPARE(form_->statusText->text(), QStringLiteral("No ROM open"));
    // Before any decompression the recompress dialog starts in the start folder.
    dialogs_->QueueOpen(Q(P("demo.smc")));
    form_->OpenROMFile1->trigger();
    dialogs_->QueueCancel();
    form_->RecompressBlock1->trigger();
    QCOMPARE(dialogs_->shown().back().open.initialDir, Q(dir_->path()));
    // The offsets are hexadecimal; a header in the file moves the table by 0x200, from 130000 to
    // 130200.
    const QString rom =
        QStringLiteral("demo.smc: font table at ROM 130000 (file %1), 512 glyphs")
            .arg(state_->romHeaderSize() ? QStringLiteral("130200") : QStringLiteral("130000"));
    QCOMPARE(form_->statusText->text(), rom);
    form_->DataC02001->trigger();
    QCOMPARE(form_->statusText->text(),
             rom + QStringLiteral("\n512 blocks decompressed, 0 errors"));
    QCOMPARE(form_->ListBox1->count(), 512);  // the described lines alone

    // A rejected ROM leaves none open.
    vt::Bytes wrong = vt::ReadFileBytes(P("demo.smc"));
    // The mask gives 0x200 when the file carries a 512-byte header and 0 otherwise, so the same
    // ROM byte is changed either way: file offset 0x101C0 or 0xFFC0.
    wrong[(wrong.size() & 0x200) + 0xFFC0] = 'v';
    vt::WriteFileBytes(P("wrong.smc"), wrong);
    dialogs_->QueueOpen(Q(P("wrong.smc")));
    form_->OpenROMFile1->trigger();
    QCOMPARE(form_->statusText->text(), QStringLiteral("No ROM open"));
    // The rejection is the only message; opening and decompressing the good ROM showed none.
    QCOMPARE(dialogs_->Messages().size(), 1);
  }

  void zoomAndTheDataFileDialogAndUnsavedDrawing() {
    // No decompression yet: the window asks for a data file; cancelled, none opens.
    dialogs_->QueueCancel();
    QVERIFY(ShowGlyphs() == nullptr);
    QCOMPARE(dialogs_->shown().back().open.filter,
             QStringLiteral("Glyph data | *.dat|All Files | *.*"));

    OpenAndDecompress();
    GlyphWindow* glyphs = ShowGlyphs();
    QVERIFY(glyphs != nullptr);
    // At zoom 4 a cell is 8 * 4 + 1 = 33 pixels wide. The centre of cell 0 lies 1 + 16 pixels into
    // the grid, so subtracting it cancels the width of the row numbers and leaves 528 + 1 + 2 - 17
    // = 514.
    glyphs->zoom->setValue(4);
    // 16 cells of 8 x 4 pixels and their grid lines, beside the row numbers.
    QCOMPARE(glyphs->sheet->width() - glyphs->sheet->CellCentre(0).x(), 16 * 33 + 1 + 2 - (1 + 16));
    QCOMPARE(glyphs->sheet->GlyphAt(glyphs->sheet->CellCentre(0x41)), 0x41);

    // Drawing not saved: closing asks; No closes without writing.
    const vt::Bytes file = vt::ReadFileBytes(glyphs->dataFile());
    glyphs->ShowGlyph(3);
    QTest::mouseClick(glyphs->colours[2], Qt::LeftButton);
    QTest::mouseClick(glyphs->canvas, Qt::LeftButton, {}, GlyphCanvas::PixelCentre(0, 0));
    QVERIFY(glyphs->modified());
    // A drawing that no longer compresses into the block says so while it is drawn.
    const vt::Bytes noise = vt::IncompressibleGlyph();
    // Sets all 128 pixels, colour 0 included, so nothing of the old glyph or the pixel just drawn
    // remains. The first byte of a row gives the colour's low bit and the second its high bit:
    // 0x80 and 0x00 make column 0 colour 1, 0x80 and 0x80 make it colour 3.
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 8; ++c) {
        QTest::mouseClick(glyphs->colours[(noise[2 * r] >> (7 - c) & 1) |
                                          ((noise[2 * r + 1] >> (7 - c) & 1) << 1)],
                          Qt::LeftButton);
        QTest::mouseClick(glyphs->canvas, Qt::LeftButton, {}, GlyphCanvas::PixelCentre(r, c));
      }
    }
    // Glyph 3 is bytes 96 to 127 of the records.
    QCOMPARE(std::vector<uint8_t>(glyphs->records().begin() + 3 * 32,
                                  glyphs->records().begin() + 4 * 32),
             noise);
    QVERIFY2(glyphs->glyphLabel->text().endsWith(
                 QStringLiteral(" over its block, it will not recompress")),
             qPrintable(glyphs->glyphLabel->text()));
    // The answer No must wait in the queue before close() asks. The window object is still read
    // afterwards, so closing must not delete it.
    dialogs_->QueueAnswer(false);
    QVERIFY(glyphs->close());
    QCOMPARE(vt::ReadFileBytes(glyphs->dataFile()), file);
  }
};

QTEST_MAIN(GlyphWindowTest)
#include "GlyphWindowTest.moc"
