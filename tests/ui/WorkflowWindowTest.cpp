// Window tests of the translator's workflow beside the editor's own commands: the
// string marks, the findings window, Create IPS Patch, Export Preview, the
// text editor's colours and the session. Offscreen, scripted dialogs, and
// settings in a scratch file only.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <memory>
#include <random>

#include "EditorWindowFixture.h"
#include "TestFiles.h"
#include "editor/window/CheckWindow.h"
#include "editor/window/EditorWindows.h"
#include "editor/window/ListModels.h"
#include "editor/window/ScriptEditorWindow.h"
#include "editor/window/ScriptHighlighter.h"
#include "editor/window/VideoBox.h"
#include "varnel/common/HeaderChecksum.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/editor/BpsPatch.h"
#include "varnel/editor/IpsPatch.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/render/StringMarks.h"
#include "varnel/render/TextFit.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::editor;
using namespace varnel::editor::window;
using namespace Qt::StringLiterals;
using varnel::render::StringMark;
using varnel::testing::L;
using varnel::testing::Q;
using varnel::ui::ScriptedDialogs;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

Q_DECLARE_METATYPE(StringMark)

namespace {

// The names of a menu's items, ours and the editor's own.
QStringList Names(const QMenu* menu) {
  QStringList names;
  for (const QAction* a : menu->actions()) names << a->objectName();
  return names;
}

// Block 0's script for these tests: string 6 left empty, string 10 too wide
// for the box, the others fitting.
void WriteBlock0Script(const fs::path& path) {
  const char* const texts[] = {"Welcome to the village of Varnel!",
                               "Hello. How are you doing?",
                               "Alto: See you again, [PLAYER]!",
                               "HP 105  Gold",
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
                               "You found the key!",
                               "",
                               "On to the Demon Lord's castle!",
                               "Next is the forest[NEWLINE]to the north.",
                               "The Sword of Varnel",
                               "Will you stay at the inn tonight? It is ten gold.",
                               "Farewell."};
  std::string script = "// Do not erase these: \r\n// .STRING #\r\n// .ENDS\r\n\r\n\r\n";
  for (int n = 0; n < 12; ++n) {
    script += ".STRING " + std::to_string(n) + "\r\n" + texts[n] + "\r\n\r\n.ENDS\r\n\r\n\r\n\r\n";
  }
  vt::WriteFileText(path, script);
}

// The colours line by line as a syntax highlighter of Qt works them out, on
// every change at once: what the text editor must show wherever it colours.
class EveryLineHighlighter final : public QSyntaxHighlighter {
 public:
  EveryLineHighlighter(QTextDocument* document, const ScriptHighlighter& formats)
      : QSyntaxHighlighter(document), formats_(formats) {
    // The colouring of the empty document, which Qt queues: until it has run,
    // no change is coloured.
    QCoreApplication::processEvents();
  }

 protected:
  void highlightBlock(const QString& text) override {
    std::vector<uint8_t> colours;
    const bool after = ScriptHighlighter::LineColours(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                            static_cast<size_t>(text.size())),
        previousBlockState() == 1, &colours);
    for (size_t i = 0; i < colours.size(); ++i) {
      if (colours[i] != 0) {
        setFormat(static_cast<int>(i), 1, formats_.Formats()[colours[i] - 1]);
      }
    }
    setCurrentBlockState(after ? 1 : 0);
  }

 private:
  const ScriptHighlighter& formats_;
};

// A random script of sections, stray lines, codes good and bad, lone CRs
// (shown as U+240D) and lines longer than a file's 255-character piece.
QString RandomScriptText(std::mt19937& random, int lines) {
  static const QString pieces[] = {u".STRING 1"_s,
                                   u".string 22 extra"_s,
                                   u".ENDS"_s,
                                   u".ends"_s,
                                   u"Hello, [PLAYER]!"_s,
                                   u"[$12AB] and [$1]"_s,
                                   u"[PLAYR] [$G0]"_s,
                                   u"// .STRING 3"_s,
                                   QString(),
                                   u"x\u240D.STRING 4"_s,
                                   u"end[NEWLINE]"_s};
  QString text;
  for (int n = 0; n < lines; ++n) {
    QString line = pieces[random() % std::size(pieces)];
    line.replace(u"\\u240D"_s, QString(QChar(0x240D)));
    if (random() % 12 == 0) line = QString(250 + static_cast<int>(random() % 10), u'a') + line;
    text += line;
    if (n + 1 < lines) text += QChar(u'\n');
  }
  return text;
}

QList<QTextLayout::FormatRange> FormatsOf(const QTextBlock& block) {
  return block.layout() ? block.layout()->formats() : QList<QTextLayout::FormatRange>();
}

}  // namespace

class WorkflowWindowTest : public QObject, protected vt::EditorWindowFixture {
  Q_OBJECT

 private:
  // The windows of one run of the program (a second run after Restart()).
  void Start() {
    StartWindows();
    Activate(&w_->myForm);
  }
  void Restart() {
    QCOMPARE(dialogs_->unanswered(), 0);
    if (w_->myForm.isVisible()) Action("Exit1")->trigger();
    QVERIFY(!w_->myForm.isVisible());
    w_.reset();
    Start();
  }

  QMenu* Menu(const char* name) const { return w_->myForm.findChild<QMenu*>(L(name)); }
  StringMark Mark(int row) const {
    const QModelIndex index = List("pList")->model()->index(row, 0);
    return static_cast<StringMark>(index.data(StringListModel::kMarkRole).toInt());
  }
  std::vector<StringMark> Marks() const {
    std::vector<StringMark> marks;
    for (int i = 0; i < List("pList")->model()->rowCount(); ++i) marks.push_back(Mark(i));
    return marks;
  }
  // What the fit check says of string n in the editor's text now.
  StringMark Expected(uint32_t n) const {
    return varnel::render::MarkOf(
        varnel::render::CheckStringFit(w_->TxtForm.Text(), n, state_->view.variableWidth));
  }
  // The caret at the end of the line that holds `text`, the editor focused.
  void CaretAfter(const QString& text) {
    Activate(&w_->TxtForm);
    QTextCursor c = Memo()->document()->find(text);
    QVERIFY2(!c.isNull(), qPrintable(text));
    c.movePosition(QTextCursor::EndOfBlock);
    Memo()->setTextCursor(c);
    Memo()->setFocus();
  }
  // The status bar's first texts, which the additions leave alone.
  void StatusIsAtItsFirstTexts() {
    QVERIFY(Panel(0).startsWith(u"Offset: "_s));
    QVERIFY(Panel(1).startsWith(u"Line {Kana, Ascii}: "_s) ||
            Panel(1) == u"Control Codes: Visible | VWF: Inactive"_s);
  }

 private slots:
  void initTestCase() {
    // Nothing here may reach the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
  }
  void init() {
    WriteDemoWithoutTable("workflow-ui");
    WriteBlock0Script(Script(0x030000));
    settings_ = std::make_unique<QSettings>(Q(dir_->path() / "settings.ini"), QSettings::IniFormat);
    Start();
  }
  void cleanup() {
    const DialogsLeft left = TearDownLeaving();
    QCOMPARE(left.unanswered, 0);
  }

  void theAdditionsSitBesideTheEditorsOwnItems() {
    QCOMPARE(Names(Menu("File1")),
             (QStringList{u"OpenBinaryTextData1"_s, u"LoadDataFile"_s, u"N2"_s, u"SaveTextFile1"_s,
                          u"SaveTextFileAs1"_s, u"SaveRomFile1"_s, u"N1"_s, u"ExportPreview1"_s,
                          u"CopyPreview1"_s, u"ExportTranslation1"_s, u"ImportTranslation1"_s,
                          u"NWorkflow1"_s, u"ReopenLastSession1"_s, u"RecentFiles1"_s,
                          u"NWorkflow2"_s, u"Exit1"_s}));
    const QStringList edit = Names(Menu("Edit1"));
    const qsizetype patchItem = edit.indexOf(u"PATCHRomFile1"_s);
    QCOMPARE(edit.mid(patchItem + 1, 3),
             (QStringList{u"CreatePatch1"_s, u"FixHeaderChecksum1"_s, u"FixChecksumOnSave1"_s}));
    QVERIFY(Action("FixChecksumOnSave1")->isCheckable());
    QVERIFY(!Action("FixChecksumOnSave1")->isChecked());  // off: the image is saved as it is
    QCOMPARE(w_->myForm.menuBar()->actions().last()->objectName(), u"Tools1"_s);
    QCOMPARE(Names(Menu("Tools1")),
             (QStringList{u"CheckScript1"_s, u"FindInStrings1"_s, u"NextUntranslated1"_s,
                          u"GoToString1"_s, u"SourceComments1"_s}));
    const std::pair<const char*, const char*> captions[] = {
        {"ExportPreview1", "Export Preview..."},
        {"CopyPreview1", "Copy Preview"},
        {"ReopenLastSession1", "Reopen Last Session"},
        {"RecentFiles1", "Recent Files"},
        {"CreatePatch1", "Create Patch..."},
        {"FixHeaderChecksum1", "Fix Header Checksum"},
        {"FixChecksumOnSave1", "Fix the header checksum on Save Rom File"},
        {"Tools1", "&Tools"},
        {"CheckScript1", "Check Script..."}};
    for (const auto& [name, caption] : captions) QCOMPARE(Action(name)->text(), L(caption));
    QCOMPARE(Action("CopyPreview1")->shortcut(), QKeySequence(u"Ctrl+Shift+C"_s));
    // Nothing remembered yet: nothing to reopen, no recent files.
    QVERIFY(!Action("ReopenLastSession1")->isEnabled());
    QCOMPARE(Menu("RecentFiles1")->actions().size(), 1);
    QVERIFY(!Menu("RecentFiles1")->actions()[0]->isEnabled());
  }

  // Every mark, the empty one before the check included, explains itself in
  // its entry's tool tip, followed by the block's progress.
  void eachMarkHasItsLegend() {
    varnel::editor::window::StringListModel model(nullptr);
    model.SetCount(5);
    model.SetMarks({StringMark::Unchecked, StringMark::Untranslated, StringMark::Fits,
                    StringMark::DoesNotFit, StringMark::UnknownCode});
    const QString legends[] = {
        u"Not checked yet"_s,
        u"Untranslated: no section, or a section without text"_s,
        u"Translated; fits the box"_s,
        u"Does not fit: a line too wide, or more lines than the box shows"_s,
        u"Names a code the encoder does not know"_s,
    };
    for (int row = 0; row < 5; ++row) {
      QCOMPARE(model.index(row, 0).data(Qt::ToolTipRole).toString(),
               legends[row] + u"\n3 of 5 strings translated (60%), 2 do not fit"_s);
    }
  }

  void theStringListMarksEachString() {
    OpenDemo();
    QAbstractItemModel* model = List("pList")->model();
    // The demo script leaves string 6 empty and string 10 too wide.
    std::vector<StringMark> expected(12, StringMark::Fits);
    expected[6] = StringMark::Untranslated;
    expected[10] = StringMark::DoesNotFit;
    QCOMPARE(Marks(), expected);
    for (int row = 0; row < 12; ++row) {
      const QModelIndex index = model->index(row, 0);
      QCOMPARE(index.data().toString(), QString::asprintf("String# %-5d", row));
      QVERIFY(!index.data(Qt::DecorationRole).value<QPixmap>().isNull());
    }
    QVERIFY(model->index(10, 0).data(Qt::ForegroundRole).isValid());
    QVERIFY(!model->index(0, 0).data(Qt::ForegroundRole).isValid());
    QCOMPARE(List("pList")->toolTip(), u"12 item(s)"_s);
    // Each entry's tool tip: the legend of its mark and the block's progress.
    QCOMPARE(model->index(10, 0).data(Qt::ToolTipRole).toString(),
             u"Does not fit: a line too wide, or more lines than the box shows\n"
             u"11 of 12 strings translated (92%), 1 do not fit"_s);
    QVERIFY(model->index(6, 0).data(Qt::ToolTipRole).toString().startsWith(u"Untranslated"_s));
    StatusIsAtItsFirstTexts();

    // Fixed width: the 32-character string 4 is wider than the box now.
    Action("UseVWFRoutine1")->trigger();
    QVERIFY(!state_->view.variableWidth);
    QCOMPARE(Mark(4), StringMark::DoesNotFit);
    for (uint32_t n = 0; n < 12; ++n) QCOMPARE(Mark(static_cast<int>(n)), Expected(n));

    // Another block: its own marks (a fresh skeleton: nothing translated).
    ClickBlock(1);
    QCOMPARE(Marks(), std::vector<StringMark>(4, StringMark::Untranslated));
  }

  void theSelectedMarkFollowsEveryKeystroke() {
    OpenDemo();
    ClickString(10);
    QCOMPARE(Mark(10), StringMark::DoesNotFit);
    CaretAfter(u"It is ten gold."_s);
    // Shortened key by key: the mark is the fit of the text after each key.
    bool cameToFit = false;
    for (int i = 0; i < 12; ++i) {
      QTest::keyClick(Memo(), Qt::Key_Backspace);
      QCOMPARE(Mark(10), Expected(10));
      cameToFit = cameToFit || Mark(10) == StringMark::Fits;
    }
    QVERIFY(cameToFit);
    QTest::keyClicks(Memo(), u" [PLAYR]"_s);
    QCOMPARE(Mark(10), StringMark::UnknownCode);
    QTest::keyClick(Memo(), Qt::Key_Backspace);  // "[PLAYR": no code any more
    QCOMPARE(Mark(10), Expected(10));
    QCOMPARE(Mark(10), StringMark::Fits);
    StatusIsAtItsFirstTexts();

    // A keystroke checks the selected string only; the others follow when
    // another string is shown (with the selection kept where it is).
    Action("FollowCaret1")->trigger();
    QVERIFY(!Action("FollowCaret1")->isChecked());
    CaretAfter(u"Welcome to the village of Varnel!"_s);
    QTest::keyClicks(Memo(), u" And welcome to the inn, too."_s);
    QCOMPARE(Mark(0), StringMark::Fits);
    QCOMPARE(Expected(0), StringMark::DoesNotFit);
    ClickString(1);
    QCOMPARE(Mark(0), StringMark::DoesNotFit);
    for (uint32_t n = 0; n < 12; ++n) QCOMPARE(Mark(static_cast<int>(n)), Expected(n));

    // Removing the section's ".STRING" line: the selected string is untranslated.
    ClickString(9);
    CaretAfter(u".STRING 9"_s);
    for (int i = 0; i < 9; ++i) QTest::keyClick(Memo(), Qt::Key_Backspace);
    QCOMPARE(Mark(9), StringMark::Untranslated);
  }

  void theFindingsWindowSelectsTheStringOfALine() {
    // Without a block there is nothing to check.
    Action("CheckScript1")->trigger();
    QCOMPARE(dialogs_->Messages().last(),
             u"Open a ROM file and a data file first: the check reads the selected block's "
             u"script."_s);
    QVERIFY(!w_->workflow->CheckForm().isVisible());

    OpenDemo();
    Action("CheckScript1")->trigger();
    CheckWindow& check = w_->workflow->CheckForm();
    QVERIFY(check.isVisible());
    QCOMPARE(check.windowTitle(), u"Script Check"_s);
    QCOMPARE(check.findChild<QLabel*>(u"CheckSummary"_s)->text(),
             u"Block C30000: 11 of 12 strings translated; 1 do not fit or name an unknown code. "
             u"Measured in the editor's lower box; load a table file to measure the game's box.\n"
             u"11 of 12 strings translated (92%), 1 do not fit"_s);
    QListWidget* list = check.List();
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    QCOMPARE(lines, (QStringList{u"String# 6     empty section"_s,
                                 u"String# 10    line 1 is 15 pixels too wide"_s}));
    QVERIFY(list->item(1)->foreground().color() != list->item(0)->foreground().color());

    // A double click selects the string, as a click in the string list does.
    const QRect r = list->visualItemRect(list->item(1));
    // As the system delivers a double click: press, release, double click, release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(w_->cmForm.SelectedString(), 10);
    QCOMPARE(state_->currentString, 10u);
    QCOMPARE(w_->KanaForm.windowTitle(), u"Kana Text: String #10"_s);
    QVERIFY(Memo()->textCursor().block().text().startsWith(u".STRING 10"_s));

    // Check Again reads the text as it is now.
    CaretAfter(u"Hello. How are you doing?"_s);
    QTest::keyClicks(Memo(), u" [HERO]"_s);
    QTest::mouseClick(check.findChild<QWidget*>(u"CheckAgain"_s), Qt::LeftButton);
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), u"String# 1     unknown code \"[HERO]\" in line 1"_s);
    QCOMPARE(Mark(1), StringMark::UnknownCode);

    // Another block while it is open: its findings.
    dialogs_->QueueAnswer(false);  // the edit is not saved
    ClickBlock(2);
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(2)->text(), u"String# 2     empty section"_s);
  }

  void createPatchFromTheOriginalChosenToTheImageOrTheFile() {
    // No ROM yet: nothing to make a patch from.
    Action("CreatePatch1")->trigger();
    QCOMPARE(dialogs_->Messages().last(),
             u"Open a ROM file first: the patch is made from the image in memory."_s);

    OpenDemo();
    const fs::path rom = ws_ / "demo.smc";
    const fs::path original = dir_->path() / "original.smc";
    const vt::Bytes onDisk = vt::ReadFileBytes(rom);
    vt::WriteFileBytes(original, onDisk);
    // The image in memory changed and grown by PATCH Rom File, not saved.
    vt::Bytes target = onDisk;
    target[0x1000] ^= 0x55;
    std::fill(target.begin() + 0x40000, target.begin() + 0x40400, 0xEA);
    target.resize(target.size() + 0x8000, 0x77);
    const IpsMakeResult first = MakeIpsPatch(onDisk, target);
    QVERIFY(first.ok);
    vt::WriteFileBytes(dir_->path() / "first.ips", first.patch);
    dialogs_->QueueOpen(Q(dir_->path() / "first.ips"));
    Action("PATCHRomFile1")->trigger();
    QVERIFY(state_->rom.romModified);
    QVERIFY(state_->rom.file == target);

    // IPS by the first filter, the unsaved changes included.
    const fs::path ips = ws_ / "demo translation.ips";
    dialogs_->QueueOpen(Q(original));
    dialogs_->QueueSave(Q(ips), 0);
    dialogs_->QueueAnswer(true);
    dialogs_->ClearShown();
    Action("CreatePatch1")->trigger();
    {
      const auto& shown = dialogs_->shown();
      QCOMPARE(shown.size(), size_t{4});
      QCOMPARE(shown[0].kind, ScriptedDialogs::Kind::Open);
      QCOMPARE(shown[0].open.fileName, QString());  // never the ROM being edited
      QCOMPARE(shown[1].kind, ScriptedDialogs::Kind::Save);
      QCOMPARE(shown[1].save.fileName, Q(ws_ / "demo.ips"));
      QCOMPARE(shown[1].save.filter, u"IPS files (*.ips)|*.ips|BPS files (*.bps)|*.bps"_s);
      QCOMPARE(shown[2].kind, ScriptedDialogs::Kind::Question);
      QVERIFY(shown[2].text.contains(u"unsaved changes"_s));
    }
    QString message = dialogs_->Messages().last();
    QVERIFY2(message.startsWith(u"The IPS patch \"demo translation.ips\" was written: "_s),
             qPrintable(message));
    QVERIFY2(message.contains(u"Made from the image in memory"_s), qPrintable(message));
    vt::Bytes patched = onDisk;
    QVERIFY(ApplyIpsPatchBytes(patched, vt::ReadFileBytes(ips)).ok());
    QVERIFY(patched == target);
    QCOMPARE(vt::ReadFileBytes(rom), onDisk);  // the ROM file is untouched

    // The ROM on disk instead: the same bytes as the original, so no patch.
    const fs::path bps = ws_ / "demo.bps";
    dialogs_->QueueOpen(Q(original));
    dialogs_->QueueSave(Q(bps), 1);
    dialogs_->QueueAnswer(false);
    dialogs_->ClearShown();
    Action("CreatePatch1")->trigger();
    QCOMPARE(dialogs_->shown()[0].open.fileName, Q(original));  // the last original
    message = dialogs_->Messages().last();
    QVERIFY2(message.contains(u"byte-identical to the ROM file on disk"_s), qPrintable(message));
    QVERIFY(!fs::exists(bps));

    // Saved and started again: the original is remembered; BPS by its filter,
    // no question without unsaved changes.
    dialogs_->ClearShown();
    Action("SaveRomFile1")->trigger();
    Restart();
    OpenDemo();
    dialogs_->QueueOpen(Q(original));
    dialogs_->QueueSave(Q(bps), 1);
    dialogs_->ClearShown();
    Action("CreatePatch1")->trigger();
    QCOMPARE(dialogs_->shown()[0].open.fileName, Q(original));
    QCOMPARE(dialogs_->shown().size(), size_t{3});
    message = dialogs_->Messages().last();
    QVERIFY2(message.startsWith(u"The BPS patch \"demo.bps\" was written"_s), qPrintable(message));
    vt::Bytes fromOriginal = onDisk;
    const vt::Bytes bpsBytes = vt::ReadFileBytes(bps);
    QVERIFY(ApplyBpsPatchToRomFile(fromOriginal, 0, bpsBytes, "demo.bps").ok());
    QVERIFY(fromOriginal == target);

    // Over the ROM itself: refused, nothing written.
    dialogs_->QueueOpen(Q(original));
    dialogs_->QueueSave(Q(rom));
    Action("CreatePatch1")->trigger();
    QVERIFY(dialogs_->Messages().last().contains(u"nothing was written"_s));
    QVERIFY(vt::ReadFileBytes(rom) == target);
    // A cancelled dialog: no message.
    const int messages = int(dialogs_->Messages().size());
    dialogs_->QueueCancel();
    Action("CreatePatch1")->trigger();
    QCOMPARE(int(dialogs_->Messages().size()), messages);
  }

  // Cancel (Escape) at the question whether the unsaved changes go in: no
  // patch is written and nothing is said.
  void createPatchCancelledAtTheQuestionWritesNothing() {
    OpenDemo();
    const fs::path original = dir_->path() / "original.smc";
    vt::Bytes old = vt::ReadFileBytes(ws_ / "demo.smc");
    old[0x2000] ^= 0x11;  // differs from both the image and the file
    vt::WriteFileBytes(original, old);
    state_->rom.image()[0x1000] ^= 0x21;
    state_->rom.romModified = true;
    const fs::path ips = ws_ / "cancelled.ips";
    dialogs_->QueueOpen(Q(original));
    dialogs_->QueueSave(Q(ips), 0);
    dialogs_->QueueAnswer(varnel::ui::Answer::Cancel);
    dialogs_->ClearShown();
    Action("CreatePatch1")->trigger();
    const auto& shown = dialogs_->shown();
    QCOMPARE(shown.size(), size_t{3});
    QCOMPARE(shown[2].kind, ScriptedDialogs::Kind::Question);
    QVERIFY(shown[2].withCancel);
    QVERIFY(!fs::exists(ips));
    QVERIFY(state_->rom.romModified);
  }

  void fixHeaderChecksumNowAndOnSave() {
    OpenDemo();
    const fs::path rom = ws_ / "demo.smc";
    const vt::Bytes onDisk = vt::ReadFileBytes(rom);
    // Spoil the pair in memory: the command puts it right and marks the image.
    state_->rom.image()[0x1000] ^= 0x21;
    Action("FixHeaderChecksum1")->trigger();
    QVERIFY2(dialogs_->Messages().last().contains(u"is now"_s),
             qPrintable(dialogs_->Messages().last()));
    QVERIFY(state_->rom.romModified);
    const uint16_t sum = *varnel::common::ComputeHeaderChecksum(state_->rom.image());
    QVERIFY(varnel::common::StoredHeaderChecksum(state_->rom.image())->Matches(sum));
    Action("FixHeaderChecksum1")->trigger();
    QVERIFY(dialogs_->Messages().last().contains(u"already right"_s));

    // The setting, off: Save Rom File writes the image as it is.
    state_->rom.image()[0x1001] ^= 0x42;
    const vt::Bytes spoilt = state_->rom.file;
    Action("SaveRomFile1")->trigger();
    QVERIFY(vt::ReadFileBytes(rom) == spoilt);
    // On: the save writes the pair fixed, and it is remembered.
    Action("FixChecksumOnSave1")->trigger();
    QVERIFY(Action("FixChecksumOnSave1")->isChecked());
    Action("SaveRomFile1")->trigger();
    const vt::Bytes saved = vt::ReadFileBytes(rom);
    QVERIFY(saved != spoilt);
    const std::span<const uint8_t> image(saved.data() + state_->rom.romHeaderSize,
                                         saved.size() - state_->rom.romHeaderSize);
    QVERIFY(varnel::common::StoredHeaderChecksum(image)->Matches(
        *varnel::common::ComputeHeaderChecksum(image)));
    Restart();
    QVERIFY(Action("FixChecksumOnSave1")->isChecked());
    Action("FixChecksumOnSave1")->trigger();  // off again for the tests after this one
    QVERIFY(onDisk.size() == saved.size());
  }

  void exportPreviewAsPngAndCopyIt() {
    OpenDemo();
    const fs::path one = ws_ / "one.png";
    const fs::path two = ws_ / "two.png";
    dialogs_->QueueSave(Q(one), 0);
    dialogs_->ClearShown();
    Action("ExportPreview1")->trigger();
    QCOMPARE(dialogs_->shown()[0].save.fileName, Q(ws_ / "00030000-0.png"));
    QCOMPARE(dialogs_->Messages().last(), u"The preview was saved as one.png (320 x 256)."_s);
    dialogs_->QueueSave(Q(two), 1);
    Action("ExportPreview1")->trigger();
    QCOMPARE(dialogs_->Messages().last(), u"The preview was saved as two.png (640 x 512)."_s);

    // The same pixels as varnel2 render writes for the string.
    const fs::path rendered = dir_->path() / "rendered.png";
    const vt::CmdRun run = vt::RunProgram(
        VARNEL2_EXE,
        "render '" + (ws_ / "demo.smc").string() + "' '" + (ws_ / "demo-data.txt").string() +
            "' 0 0 --script '" + Script(0x030000).string() + "' -o '" + rendered.string() + "'",
        dir_->path());
    QCOMPARE(run.exitCode, 0);
    const QImage expected = QImage(Q(rendered)).convertToFormat(QImage::Format_RGB32);
    const QImage exported = QImage(Q(one)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(exported.size(), QSize(320, 256));
    QCOMPARE(exported, expected);
    const QImage doubled = QImage(Q(two)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(doubled.size(), QSize(640, 512));
    for (int y = 0; y < 512; y += 3) {
      for (int x = 0; x < 640; x += 5) QCOMPARE(doubled.pixel(x, y), expected.pixel(x / 2, y / 2));
    }

    // Ctrl+Shift+C, even while typing in the text editor.
    QApplication::clipboard()->clear();
    CaretAfter(u"Welcome"_s);
    const QString text = Memo()->toPlainText();
    QTest::keyClick(Memo(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Memo()->toPlainText(), text);
    QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), expected);

    // A write that fails says so.
    dialogs_->QueueSave(Q(ws_ / "no such folder" / "x.png"), 0);
    Action("ExportPreview1")->trigger();
    QVERIFY(dialogs_->Messages().last().startsWith(u"The preview was not saved: x.png ("_s));
  }

  void theTextEditorColoursSectionsAndCodes() {
    OpenDemo();
    QTextDocument* doc = Memo()->document();
    auto formatAt = [&](const QString& text, int offset) {
      const QTextBlock block = doc->find(text).block();
      const int column = doc->find(text).selectionStart() - block.position() + offset;
      for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
        if (column >= r.start && column < r.start + r.length) return r.format;
      }
      return QTextCharFormat();
    };
    const QColor comment = formatAt(u"// Do not erase"_s, 0).foreground().color();
    const QTextCharFormat section = formatAt(u".STRING 2"_s, 0);
    const QTextCharFormat player = formatAt(u"[PLAYER]"_s, 1);
    const QTextCharFormat plain = formatAt(u"Alto: See you"_s, 0);
    QVERIFY(comment.isValid());
    QCOMPARE(section.fontWeight(), int(QFont::Bold));
    QVERIFY(player.foreground().color().isValid());
    QVERIFY(player.foreground() != section.foreground());
    QCOMPARE(plain.underlineStyle(), QTextCharFormat::NoUnderline);
    QVERIFY(!plain.foreground().color().isValid() || plain.foreground() != player.foreground());

    // Typed unknown code: underlined while it is one; the text and its mark are as typed.
    CaretAfter(u"See you again, [PLAYER]!"_s);
    QTest::keyClicks(Memo(), u" [PLAYR]"_s);
    QCOMPARE(formatAt(u"[PLAYR]"_s, 2).underlineStyle(), QTextCharFormat::WaveUnderline);
    QVERIFY(Memo()->toPlainText().contains(u"See you again, [PLAYER]! [PLAYR]"_s));
    QVERIFY(Memo()->document()->isModified());
    // A ".STRING" line typed into the comment at the top: the lines below it are
    // a section's text up to the next ".ENDS" (the search would stop there), and
    // grey again once it is undone.
    QCOMPARE(formatAt(u"// .ENDS"_s, 3).foreground().color(), comment);
    CaretAfter(u"// Do not erase these: "_s);
    QTest::keyClicks(Memo(), u".STRING 99"_s);
    QVERIFY(formatAt(u"// .ENDS"_s, 3).foreground().color() != comment);
    QCOMPARE(formatAt(u"// Do not erase"_s, 0).fontWeight(), int(QFont::Bold));
    for (int i = 0; i < 10; ++i) QTest::keyClick(Memo(), Qt::Key_Backspace);
    QCOMPARE(formatAt(u"// .ENDS"_s, 3).foreground().color(), comment);
  }

  // Large changes are coloured where they are shown, small ones at once with
  // the lines whose reading they change: after any edits, every line coloured
  // shows what colouring every line on every change shows.
  void theTextEditorColoursLargeChangesWhereShownAsEveryLineWouldBe() {
    std::mt19937 random(2025);
    for (int trial = 0; trial < 40; ++trial) {
      QPlainTextEdit memo;
      ScriptHighlighter lazy(&memo, 300);
      QPlainTextEdit every;
      EveryLineHighlighter everyLine(every.document(), lazy);
      QTextDocument& expected = *every.document();
      const QString start = RandomScriptText(random, 20 + static_cast<int>(random() % 200));
      memo.setPlainText(start);
      expected.setPlainText(start);
      for (int edit = 0; edit < 30; ++edit) {
        const int size = memo.document()->characterCount() - 1;
        const int at = static_cast<int>(random() % static_cast<unsigned>(size + 1));
        const int gone = std::min(size - at, static_cast<int>(random() % 40));
        const QString added =
            random() % 4 == 0 ? RandomScriptText(random, 1 + static_cast<int>(random() % 60))
                              : RandomScriptText(random, 1).left(static_cast<int>(random() % 6));
        for (QTextDocument* doc : {memo.document(), &expected}) {
          QTextCursor c(doc);
          c.setPosition(at);
          c.setPosition(at + gone, QTextCursor::KeepAnchor);
          c.insertText(added);
        }
        // Some lines shown now and then.
        if (random() % 3 == 0) {
          const int count = memo.document()->blockCount();
          const QTextBlock from =
              memo.document()->findBlockByNumber(static_cast<int>(random() % count));
          const QTextBlock to = memo.document()->findBlockByNumber(
              std::min(count - 1, from.blockNumber() + static_cast<int>(random() % 30)));
          lazy.Colour(from, to);
        }
      }
      QCOMPARE(memo.toPlainText(), expected.toPlainText());
      lazy.Colour(memo.document()->firstBlock(), memo.document()->lastBlock());
      QTextBlock e = expected.firstBlock();
      for (QTextBlock b = memo.document()->firstBlock(); b.isValid(); b = b.next(), e = e.next()) {
        if (FormatsOf(b) != FormatsOf(e)) {
          QFAIL(qPrintable(u"trial %1, line %2: \"%3\""_s.arg(trial)
                               .arg(b.blockNumber())
                               .arg(b.text().left(60))));
        }
      }
    }

    // A large script shown: the lines in view are coloured when painted.
    QPlainTextEdit memo;
    ScriptHighlighter lazy(&memo, 300);
    QPlainTextEdit every;
    EveryLineHighlighter everyLine(every.document(), lazy);
    QTextDocument& expected = *every.document();
    const QString text = RandomScriptText(random, 3000);
    memo.resize(400, 300);
    memo.show();
    memo.setPlainText(text);
    expected.setPlainText(text);
    memo.verticalScrollBar()->setValue(2000);
    memo.viewport()->grab();
    const QTextBlock shown = memo.cursorForPosition(QPoint(5, 5)).block();
    QVERIFY(shown.blockNumber() > 1900);
    for (int i = 0; i < 10; ++i) {
      const QTextBlock b = memo.document()->findBlockByNumber(shown.blockNumber() + i);
      QCOMPARE(FormatsOf(b), FormatsOf(expected.findBlockByNumber(b.blockNumber())));
    }
  }

  // A keystroke repaints the lines whose look it changed: where only its own
  // line's colours changed (a letter typed before a code moves the code) or
  // none did (a letter typed into plain text and taken back, the ".ENDS" line
  // below read again), that line, not the whole view. After random
  // keystrokes and pastes, in lines coloured and not, what the window shows
  // is what painting the whole view afresh shows.
  void theTextEditorShowsAfterEachKeystrokeWhatAWholeRepaintShows() {
    const auto restore = qScopeGuard([flashTime = QApplication::cursorFlashTime()] {
      QApplication::setCursorFlashTime(flashTime);
    });
    QApplication::setCursorFlashTime(0);  // the caret drawn, not blinking
    ScriptEditorWindow window(nullptr);
    ScriptHighlighter colours(window.Editor(), 300);
    QString script;
    for (int n = 0; n < 40; ++n) {
      script += u".STRING %1\nHello, [PLAYER]! [$12AB]\nplain text\n.ENDS\n\n"_s.arg(n);
    }
    window.SetText(script.toStdString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Activate(&window);
    QPlainTextEdit* memo = window.Editor();
    QWidget* view = memo->viewport();
    memo->setFocus();
    QTest::qWait(1);
    const auto shownMatchesWhole = [&] {
      const QPoint at = view->mapTo(&window, QPoint(0, 0));
      const QImage shown =
          window.screen()
              ->grabWindow(window.winId(), at.x(), at.y(), view->width(), view->height())
              .toImage()
              .convertToFormat(QImage::Format_RGB32);
      return shown == view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QVERIFY(shownMatchesWhole());

    // The painted area of one keystroke, through the viewport's paint events.
    struct PaintedArea final : QObject {
      QRegion painted;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
      }
    } area;
    view->installEventFilter(&area);
    const struct {
      QString at;  // the caret goes after it
      Qt::Key key;
    } keys[] = {{u"plain text"_s, Qt::Key_A},
                {u"plain texta"_s, Qt::Key_Backspace},
                {u"Hello,"_s, Qt::Key_X},
                {u"Hello,x"_s, Qt::Key_Backspace}};
    for (const auto& k : keys) {
      QTextCursor c = memo->document()->find(k.at);
      QVERIFY(!c.isNull());
      c.clearSelection();
      memo->setTextCursor(c);
      QTest::qWait(1);
      area.painted = QRegion();
      QTest::keyClick(memo, k.key);
      QTest::qWait(1);
      QVERIFY(!area.painted.isEmpty());
      QVERIFY2(area.painted.boundingRect().height() <= 2 * memo->fontMetrics().lineSpacing(),
               qPrintable(u"after \"%1\": %2 rows painted"_s.arg(k.at).arg(
                   area.painted.boundingRect().height())));
      QVERIFY(shownMatchesWhole());
    }
    view->removeEventFilter(&area);

    std::mt19937 random(21);
    static const QString typed[] = {u"a"_s, u"["_s,      u"]"_s,         u"$"_s,     u"1"_s, u"."_s,
                                    u" "_s, u"PLAYER"_s, u".STRING 7"_s, u".ENDS"_s, u"[$"_s};
    for (int step = 0; step < 240; ++step) {
      // A line in view, at its end or anywhere in it.
      const int first = memo->verticalScrollBar()->value();
      const QTextBlock line = memo->document()->findBlockByNumber(
          std::min(memo->document()->blockCount() - 1, first + static_cast<int>(random() % 14)));
      QTextCursor caret(line);
      caret.setPosition(line.position() +
                        (random() % 2
                             ? line.length() - 1
                             : static_cast<int>(random() % static_cast<unsigned>(line.length()))));
      memo->setTextCursor(caret);
      switch (random() % 8) {
        case 0:
          QTest::keyClick(memo, Qt::Key_Backspace);
          break;
        case 1:
          QTest::keyClick(memo, Qt::Key_Delete);
          break;
        case 2:
          QTest::keyClick(memo, Qt::Key_Return);
          break;
        case 3: {
          // A paste large enough to be coloured where it is shown.
          QTextCursor paste = memo->textCursor();
          paste.insertText(RandomScriptText(random, 30 + static_cast<int>(random() % 30)));
          break;
        }
        default:
          QTest::keyClicks(memo, typed[random() % std::size(typed)]);
          break;
      }
      // Lines coloured as they are painted ask for one more paint, which
      // must come without any input.
      QTRY_VERIFY2_WITH_TIMEOUT(shownMatchesWhole(), qPrintable(u"step %1"_s.arg(step)), 2000);
    }
  }

  // The text editor's mirror, which moves the shorter side of each
  // replacement: random replacements at the ends, in the middle and across
  // the whole text give what std::u16string's replace gives.
  void theMirrorReplacesAsAStringWould() {
    std::mt19937 random(7);
    for (int trial = 0; trial < 50; ++trial) {
      std::u16string expected(static_cast<size_t>(random() % 300), u'x');
      for (char16_t& c : expected) c = static_cast<char16_t>(u'a' + random() % 26);
      TwoSidedText mirror;
      mirror.Assign(expected);
      for (int step = 0; step < 200; ++step) {
        const size_t at = random() % 5 == 0 ? (random() % 2 ? 0 : expected.size())
                                            : random() % (expected.size() + 1);
        const size_t gone = std::min<size_t>(expected.size() - at,
                                             random() % 8 == 0 ? random() % 400 : random() % 4);
        std::u16string with(random() % 8 == 0 ? random() % 500 : random() % 4, u'?');
        for (char16_t& c : with) c = static_cast<char16_t>(u'A' + random() % 26);
        expected.replace(at, gone, with);
        mirror.Replace(at, gone, with);
        QCOMPARE(mirror.size(), expected.size());
        QVERIFY(mirror.View() == expected);
      }
    }
  }

  void theSessionReopensTheLastFilesSelectionAndWindows() {
    OpenDemo();
    ClickString(9);
    w_->TxtForm.move(w_->TxtForm.pos() + QPoint(40, 30));
    w_->TxtForm.resize(w_->TxtForm.size() + QSize(50, 20));
    const QRect text = w_->TxtForm.geometry();
    Restart();
    // The plain start-up: no question, nothing opened, the windows at their first places.
    QVERIFY(dialogs_->shown().empty());
    QVERIFY(!state_->rom.loaded());
    QVERIFY(w_->TxtForm.geometry() != text);
    QVERIFY(Action("ReopenLastSession1")->isEnabled());
    QVERIFY(Menu("RecentFiles1")->actions()[0]->text().contains(u"demo.smc  [demo-data.txt]"_s));

    Action("ReopenLastSession1")->trigger();
    QVERIFY(dialogs_->shown().empty());  // nothing changed, nothing to say
    QVERIFY(state_->rom.loaded());
    QCOMPARE(w_->cmForm.SelectedBlock(), 0);
    QCOMPARE(w_->cmForm.SelectedString(), 9);
    QCOMPARE(w_->KanaForm.windowTitle(), u"Kana Text: String #9"_s);
    QCOMPARE(w_->TxtForm.geometry(), text);
    QCOMPARE(Mark(10), StringMark::DoesNotFit);
    StatusIsAtItsFirstTexts();
  }

  // The table loaded is part of the session: reopened with it, or said gone.
  void theSessionReopensTheTable() {
    OpenDemo();
    dialogs_->QueueOpen(Q(ws_ / "demo.tbl"));
    Action("LoadTableFile1")->trigger();
    Restart();
    Action("ReopenLastSession1")->trigger();
    QCOMPARE(fs::path(state_->tablePath), fs::absolute(ws_ / "demo.tbl"));
    // Measured in the game's box now: the codes panel of the selected string.
    QVERIFY(w_->TxtForm.findChild<QLabel*>(u"StatusBar1Codes"_s)->isVisible());
    QVERIFY(w_->TxtForm.findChild<QLabel*>(u"StatusBar1Codes"_s)->text().startsWith(u"codes "_s));

    Restart();
    fs::remove(ws_ / "demo.tbl");
    Action("ReopenLastSession1")->trigger();
    QVERIFY(state_->rom.loaded());
    QVERIFY(state_->tablePath.empty());
    QVERIFY(dialogs_->Messages().last().startsWith(u"The table file "_s));
    QVERIFY(dialogs_->Messages().last().contains(u"demo.tbl of the last session is gone"_s));
  }

  void aChangedOrVanishedFileIsReported() {
    OpenDemo();
    ClickBlock(1);
    ClickString(3);
    Restart();

    // The data file changed: said, then the session as it was.
    vt::WriteFileText(ws_ / "demo-data.txt",
                      vt::ReadFileText(ws_ / "demo-data.txt") + "; a note\r\n");
    Action("ReopenLastSession1")->trigger();
    QCOMPARE(dialogs_->Messages(),
             QStringList{u"The data file has changed since the last session:\n"_s +
                         Q(ws_ / "demo-data.txt")});
    QCOMPARE(w_->cmForm.SelectedBlock(), 1);
    QCOMPARE(w_->cmForm.SelectedString(), 3);
    Restart();

    // The data file vanished: said, and its dialog follows as after Open ROM File.
    fs::rename(ws_ / "demo-data.txt", ws_ / "other-data.txt");
    dialogs_->QueueOpen(Q(ws_ / "other-data.txt"));
    Action("ReopenLastSession1")->trigger();
    QCOMPARE(dialogs_->Messages().first(),
             u"The data file of the last session no longer exists:\n"_s + Q(ws_ / "demo-data.txt") +
                 u"\nChoose a data file."_s);
    QCOMPARE(dialogs_->shown()[1].caption, u"Open Text Block Data File"_s);
    QCOMPARE(w_->cmForm.SelectedBlock(), 1);
    Restart();

    // A block the data file no longer has.
    std::string data = vt::ReadFileText(ws_ / "other-data.txt");
    const size_t second = data.find(".BLOCK", data.find(".BLOCK") + 1);
    data.erase(second, data.find('\n', data.find(".BLOCK", second + 1)) - second + 1);
    vt::WriteFileText(ws_ / "other-data.txt", data);
    Action("ReopenLastSession1")->trigger();
    QVERIFY(dialogs_->Messages().first().startsWith(u"The data file has changed"_s));
    QCOMPARE(dialogs_->Messages().last(),
             u"Block 1 of the last session is not in the data file any more; the first block "
             u"is shown."_s);
    QCOMPARE(w_->cmForm.SelectedBlock(), 0);
    Restart();

    // The ROM vanished: said, nothing opened; the recent entry goes too.
    fs::remove(ws_ / "demo.smc");
    Action("ReopenLastSession1")->trigger();
    QCOMPARE(dialogs_->Messages(),
             QStringList{u"The ROM file of the last session no longer exists:\n"_s +
                         Q(ws_ / "demo.smc") + u"\nNothing was reopened."_s});
    QVERIFY(!state_->rom.loaded());
    Action("RecentFile1")->trigger();
    QVERIFY(dialogs_->Messages().last().startsWith(u"This file no longer exists"_s));
    QVERIFY(!Action("RecentFile1"));
  }

  // One byte of the ROM changed with its size and its time kept: the session
  // tells it apart by the bytes, then reopens the file as it now is.
  void aRomChangedInOneByteIsReported() {
    OpenDemo();
    Restart();
    const fs::path rom = ws_ / "demo.smc";
    vt::Bytes bytes = vt::ReadFileBytes(rom);
    const fs::file_time_type time = fs::last_write_time(rom);
    bytes[0x300] ^= 0x01;
    vt::WriteFileBytes(rom, bytes);
    fs::last_write_time(rom, time);
    QCOMPARE(fs::file_size(rom), bytes.size());
    Action("ReopenLastSession1")->trigger();
    QCOMPARE(dialogs_->Messages(),
             QStringList{u"The ROM file has changed since the last session:\n"_s + Q(rom)});
    QVERIFY(state_->rom.loaded());
    QVERIFY(state_->rom.file == bytes);
  }

  // The ROM the editor saved is what the session stamps, whichever command
  // saved it, also when the program then ends without its close (killed): the
  // next Reopen Last Session has no change to tell.
  void aRomTheEditorSavedIsNoChangeAtTheNextReopen_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Save Rom File, then Exit") << 0;
    QTest::newRow("Yes at the close question") << 1;
    QTest::newRow("saved at PATCH Rom File's offer, no close") << 2;
  }
  void aRomTheEditorSavedIsNoChangeAtTheNextReopen() {
    QFETCH(int, how);
    OpenDemo();
    const fs::path patch = ws_ / "mine.ips";
    vt::WriteFileBytes(patch, {'P', 'A', 'T', 'C', 'H', 0, 3, 0, 0, 1, 0xAA, 'E', 'O', 'F'});
    dialogs_->QueueOpen(Q(patch));
    Action("PATCHRomFile1")->trigger();
    QVERIFY(state_->rom.romModified);
    const vt::Bytes image = state_->rom.file;
    QVERIFY(vt::ReadFileBytes(ws_ / "demo.smc") != image);
    switch (how) {
      case 0:
        Action("SaveRomFile1")->trigger();
        Restart();
        break;
      case 1:
        dialogs_->QueueAnswer(varnel::ui::Answer::Yes);
        Restart();
        break;
      default:
        dialogs_->QueueAnswer(true);  // save it first
        dialogs_->QueueCancel();      // then no patch
        Action("PATCHRomFile1")->trigger();
        QVERIFY(!state_->rom.romModified);
        w_.reset();
        Start();
        break;
    }
    QVERIFY(vt::ReadFileBytes(ws_ / "demo.smc") == image);
    dialogs_->ClearShown();
    Action("ReopenLastSession1")->trigger();
    QVERIFY2(dialogs_->Messages().isEmpty(), qPrintable(dialogs_->Messages().join(u'\n')));
    QVERIFY(state_->rom.file == image);
  }

  // Nine workspaces opened one after another: the eight newest, newest first,
  // numbered from 1, also in the next run.
  void recentFilesKeepTheEightNewest() {
    QStringList expected;
    for (int i = 1; i <= 9; ++i) {
      const fs::path folder = dir_->path() / ("ws " + std::to_string(i));
      QVERIFY(varnel::demo::WriteDemoWorkspace(folder).ok);
      dialogs_->QueueOpen(Q(folder / "demo.smc"));
      dialogs_->QueueOpen(Q(folder / "demo-data.txt"));
      Action("OpenBinaryTextData1")->trigger();
      QCOMPARE(state_->rom.romPath, (folder / "demo.smc").string());
      expected.prepend(Q(folder / "demo.smc") + u"  [demo-data.txt]"_s);
    }
    expected.removeLast();
    for (int n = 0; n < expected.size(); ++n) expected[n] = u"&%1 "_s.arg(n + 1) + expected[n];
    for (const bool restarted : {false, true}) {
      if (restarted) Restart();
      QStringList shown;
      for (const QAction* a : Menu("RecentFiles1")->actions()) {
        if (a->objectName().startsWith(u"RecentFile"_s)) shown << a->text();
      }
      QCOMPARE(shown, expected);
    }
  }

  void aRecentFileOpensWithItsDataFile() {
    OpenDemo();
    QVERIFY(varnel::demo::WriteDemoWorkspace(dir_->path() / "second").ok);
    dialogs_->QueueOpen(Q(dir_->path() / "second" / "demo.smc"));
    dialogs_->QueueOpen(Q(dir_->path() / "second" / "demo-data.txt"));
    Action("OpenBinaryTextData1")->trigger();
    QVERIFY(Action("RecentFile2")->text().contains(Q(ws_ / "demo.smc")));
    dialogs_->ClearShown();
    Action("RecentFile2")->trigger();
    QVERIFY(dialogs_->shown().empty());
    QCOMPARE(state_->rom.romPath, (ws_ / "demo.smc").string());
    QVERIFY(Action("RecentFile1")->text().contains(Q(ws_ / "demo.smc")));
    Action("ClearRecentFiles1")->trigger();
    QVERIFY(!Action("RecentFile1"));
  }
};

QTEST_MAIN(WorkflowWindowTest)
#include "WorkflowWindowTest.moc"
