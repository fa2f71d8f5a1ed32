// Window tests of Varnel2Text: the seven real forms, offscreen, with scripted dialogs.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

#include <sys/stat.h>

#include <memory>
#include <random>
#include <set>

#include <sys/stat.h>

#include "EditorWindowFixture.h"
#include "TestFiles.h"
#include "editor/window/DataWarningsWindow.h"
#include "editor/window/EditorWindows.h"
#include "editor/window/VideoBox.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/demo/RomBuilder.h"
#include "varnel/editor/GameString.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/render/TextboxRenderer.h"
#include "varnel/ui/MenuTable.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::editor;
using namespace varnel::editor::window;
using namespace Qt::StringLiterals;
using varnel::testing::L;
using varnel::testing::Q;
using varnel::ui::ScriptedDialogs;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

namespace {

// The sample workspace with string 5 of block 0 moved to pointer 0x1234 (read
// at 0x041234 in the text bank) and a block of 70,000 strings.
void WriteWorkspace(const fs::path& dir) {
  QVERIFY(varnel::demo::WriteDemoWorkspace(dir).ok);
  vt::Bytes rom = vt::ReadFileBytes(dir / "demo.smc");
  const size_t header = rom.size() & 0x200;
  rom[header + 0x03000A] = 0x34;
  rom[header + 0x03000B] = 0x12;
  const std::vector<uint8_t> text = varnel::demo::ByteString(varnel::demo::KanaCodes("ABC"));
  std::copy(text.begin(), text.end(), rom.begin() + static_cast<std::ptrdiff_t>(header + 0x041234));
  vt::WriteFileBytes(dir / "demo.smc", rom);
  std::string data = vt::ReadFileText(dir / "demo-data.txt");
  data += ".BLOCK $C70000 $C70000 $C70000 70000\r\n";
  vt::WriteFileText(dir / "demo-data.txt", data);
}

}  // namespace

class EditorWindowTest : public QObject, protected vt::EditorWindowFixture {
  Q_OBJECT

 private:
  int Presentations() const { return w_->myForm.Video()->presentations(); }
  // Whether the window shows in the preview what painting the whole box shows:
  // the picture stretched as the box draws it, drawn here, so that no paint of
  // the box itself tells it what it shows.
  bool ShowsTheWholeBox() {
    VideoBox* video = w_->myForm.Video();
    QWidget* top = video->window();
    const QPoint at = video->mapTo(top, QPoint(0, 0));
    const QImage window =
        top->screen()
            ->grabWindow(top->winId(), at.x(), at.y(), video->width(), video->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    QImage whole(video->size(), QImage::Format_RGB32);
    QPainter painter(&whole);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(whole.rect(), Picture());
    painter.end();
    return window == whole;
  }
  // String 2 selected and the caret at the end of its text line, in the text
  // editor made active.
  QPlainTextEdit* TypeInString2() {
    ClickString(2);
    Activate(&w_->TxtForm);
    QPlainTextEdit* memo = Memo();
    QTextCursor c = memo->document()->find(u".STRING 2"_s);
    c.clearSelection();
    c.movePosition(QTextCursor::NextBlock);
    c.movePosition(QTextCursor::EndOfBlock);
    memo->setTextCursor(c);
    memo->setFocus();
    return memo;
  }

  // The sample ROM and its data file open, block 0 selected.
  void OpenDemo() {
    EditorWindowFixture::OpenDemo();
    if (!state_->rom.loaded()) return;
    QCOMPARE(w_->cmForm.SelectedBlock(), 0);
  }
  // Types at the end of the line that holds `text` in the editor.
  void TypeAfter(const QString& text, const QString& typed) {
    Activate(&w_->TxtForm);
    TypeInEditorAfter(text, typed);
  }

 private slots:
  void init() {
    MakeScratch("editor-ui");
    WriteWorkspace(ws_);
    StartWindows();
    Activate(&w_->myForm);
  }
  void cleanup() {
    const DialogsLeft left = TearDownLeaving();
    QCOMPARE(left.unanswered, 0);
  }

  void theWindowsAsCreated() {
    MainWindow& main = w_->myForm;
    QCOMPARE(main.windowTitle(), u"Script Editor: Varnel Quorath 2"_s);
    QCOMPARE(main.pos(), QPoint(4, 3));
    QCOMPARE(main.ClientSize(), QSize(320, 275));
    QCOMPARE(main.Video()->size(), QSize(320, 256));
    QCOMPARE(main.statusBar()->height(), 19);
    QCOMPARE(main.findChild<QLabel*>(u"StatusBar1Panel0"_s)->width(), 200);
    QCOMPARE(Panel(0), u"Offset: 000000 | PTR: 0000"_s);
    QCOMPARE(Panel(1), u"Control Codes: Visible | VWF: Inactive"_s);
    QCOMPARE(state_->defaultClientWidth, 320);
    QCOMPARE(state_->defaultClientHeight, 275);
    QVERIFY(state_->mainWindowReady);
    QCOMPARE(Picture().format(), QImage::Format_RGB16);
    QCOMPARE(Picture().size(), QSize(320, 256));

    struct Form {
      QWidget* form;
      const char* name;
      const char* caption;
      bool visible;
    } const forms[] = {
        {&w_->TxtForm, "TxtForm", "Text Editor", true},
        {&w_->HexForm, "HexForm", "Hex Data", true},
        {&w_->KanaForm, "KanaForm", "Kana Text: String #0", true},
        {&w_->cmForm, "cmForm", "List Data", true},
        {&w_->InsertForm, "InsertForm", "InsertForm", false},
        {&w_->viewKana, "viewKana", "Current Kana Dump", false},
    };
    for (const Form& f : forms) {
      QCOMPARE(f.form->objectName(), L(f.name));
      QCOMPARE(f.form->windowTitle(), L(f.caption));
      QCOMPARE(f.form->isVisible(), f.visible);
      QVERIFY(f.form->windowFlags() & Qt::Tool);
    }
    QCOMPARE(w_->HexForm.pos(), QPoint(340, 466));
    // Outer sizes, frame included.
    QCOMPARE(w_->HexForm.frameGeometry().height(), 175);
    QCOMPARE(w_->KanaForm.frameGeometry().size(), QSize(326, 129));
    for (QWidget* hidden :
         {static_cast<QWidget*>(&w_->InsertForm), static_cast<QWidget*>(&w_->viewKana)}) {
      hidden->show();
    }
    QCOMPARE(w_->InsertForm.frameGeometry().size(), QSize(290, 133));
    QCOMPARE(w_->viewKana.frameGeometry().size(), QSize(402, 337));
    // "Hex Data" is wider than its first layout: a row of 16 bytes (55 characters)
    // fits left of chPic, which keeps its size and moves right of the rows.
    QWidget* chPic = w_->HexForm.findChild<QWidget*>(u"chPic"_s);
    QCOMPARE(chPic->size(), QSize(128, 128));
    QCOMPARE(chPic->y(), 4);
    QVERIFY(chPic->x() >=
            4 + QFontMetrics(w_->HexForm.font()).horizontalAdvance(QString(55, u'0')));
    QVERIFY(chPic->geometry().right() < w_->HexForm.width());
    QVERIFY(w_->KanaForm.findChild<QPlainTextEdit*>(u"kanaEdit"_s)->isReadOnly());
    QVERIFY(w_->viewKana.findChild<QPlainTextEdit*>(u"kanaMemo"_s));
    QVERIFY(w_->InsertForm.findChild<QWidget*>(u"CGauge1"_s));

    QPlainTextEdit* memo = Memo();
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(memo->tabChangesFocus());
    QVERIFY(memo->font().families().contains(u"Courier New"_s));
    for (const char* name : {"bList", "pList"}) {
      QVERIFY(List(name)->font().families().contains(u"Courier New"_s));
    }
  }

  void theMenuInOrder() {
    struct Item {
      const char* name;
      const char* caption;  // "-" for a separator
      QKeySequence shortcut;
      const char* flags;  // c checkable, x checked, h hidden, d disabled, s shortcut shown only
      int group;
    };
    const QKeySequence none;
    auto ctrl = [](Qt::Key k) { return QKeySequence(Qt::CTRL | k); };
    const std::vector<std::pair<const char*, std::vector<Item>>> menus = {
        {"File1",
         {{"OpenBinaryTextData1", "&Open ROM File", ctrl(Qt::Key_O), "", 0},
          {"LoadDataFile", "Load Text Block Data File", ctrl(Qt::Key_F), "", 0},
          {"N2", "-", none, "", 0},
          {"SaveTextFile1", "&Save Text File", ctrl(Qt::Key_S), "", 0},
          {"SaveRomFile1", "S&ave Rom File", ctrl(Qt::Key_A), "", 0},
          {"N1", "-", none, "", 0},
          {"Exit1", "E&xit", QKeySequence(Qt::ALT | Qt::Key_X), "", 0}}},
        {"Edit1",
         {{"Insert1", "&Insert Text File into ROM", ctrl(Qt::Key_I), "", 0},
          {"InsertTranslation1", "Insert Translation...", none, "", 0},
          {"PATCHRomFile1", "PATCH Rom File", ctrl(Qt::Key_P), "", 0},
          {"LoadTableFile1", "Load &Table File", ctrl(Qt::Key_T), "", 0},
          {"N3", "-", none, "", 0},
          {"InsertCOMPRESSIONintoROM1", "Insert &COMPRESSION into ROM", ctrl(Qt::Key_C), "d", 0}}},
        {"View1",
         {{"DisplayTextEditor1", "Display &Text Editor", ctrl(Qt::Key_T), "s", 0},
          {"DTT", "&Display Translated Text", ctrl(Qt::Key_D), "ch", 0},
          {"ViewHexData1", "Display He&x Data", ctrl(Qt::Key_X), "", 0},
          {"DisplayKanaTextDump1", "Display Kana Text Dump", ctrl(Qt::Key_K), "", 0},
          {"DecompresstoFiles1", "Display Block Decompression Offsets", ctrl(Qt::Key_B), "h", 0},
          {"N4", "-", none, "", 0},
          {"HideCodes", "&Hide Control Codes", ctrl(Qt::Key_H), "c", 0},
          {"N5", "-", none, "", 0},
          {"UseVWFRoutine1", "&Use VWF Routine", ctrl(Qt::Key_U), "c", 0}}},
        {"Program1",
         {{"DumpMemory1", "Du&mp DECOMPRESSED BINARY Data", ctrl(Qt::Key_M), "d", 0},
          {"DumpKanatoafile1", "Dump Ka&na to a file", ctrl(Qt::Key_N), "d", 0},
          {"ViewKanaDump1", "&View Kana Dump", ctrl(Qt::Key_V), "d", 0},
          {"TextboxColor1", "Textbox Color...", none, "", 0},
          {"N6", "-", none, "", 0},
          {"TEOnTop", "Text Editor Stay on top", none, "c", 0}}},
        {"TextboxColor1",
         {{"Blue1", "Blue", none, "cx", 1},
          {"Green1", "Green", none, "c", 1},
          {"Red1", "Red", none, "c", 1},
          {"N7", "-", none, "", 0},
          {"Gradient1", "Gradient", none, "cx", 2},
          {"Solid1", "Solid", none, "c", 2}}},
        {"Window1",
         {{"DefaultWindowSize1", "Default Window Size", ctrl(Qt::Key_W), "", 0},
          {"Zoominx21", "Zoom in x 2", none, "", 0}}},
    };
    // Our additions carry a mark; without them the menus hold the editor's own
    // items (the additions' places: ui_workflow_tests).
    auto own = [](const QAction* a) { return !a->property("varnelAddition").toBool(); };
    QStringList bar;
    for (QAction* a : w_->myForm.menuBar()->actions()) {
      if (own(a)) bar << a->objectName();
    }
    QCOMPARE(bar, (QStringList{u"File1"_s, u"Edit1"_s, u"View1"_s, u"Program1"_s, u"Window1"_s}));
    for (const auto& [menuName, items] : menus) {
      QMenu* menu = w_->myForm.findChild<QMenu*>(L(menuName));
      QVERIFY2(menu, menuName);
      QStringList shown, expected;
      for (QAction* a : menu->actions()) {
        if (own(a)) shown << a->objectName();
      }
      std::map<int, QActionGroup*> groups;
      for (const Item& item : items) {
        const QString flags = L(item.flags);
        if (!flags.contains(u'h')) expected << L(item.name);
        QAction* a = w_->myForm.findChild<QAction*>(L(item.name));
        QVERIFY2(a, item.name);
        if (L(item.caption) == u"-"_s) {
          QVERIFY(a->isSeparator());
          continue;
        }
        QCOMPARE(varnel::ui::MenuCaption(a), L(item.caption));
        QCOMPARE(varnel::ui::ShownShortcut(a), item.shortcut);
        QCOMPARE(a->shortcut(), flags.contains(u's') ? QKeySequence() : item.shortcut);
        QCOMPARE(a->isCheckable(), flags.contains(u'c'));
        QCOMPARE(a->isChecked(), flags.contains(u'x'));
        QCOMPARE(a->isEnabled(), !flags.contains(u'd'));
        if (flags.contains(u'h')) QCOMPARE(varnel::ui::HiddenIn(a), L(menuName));
        if (item.group != 0) {
          QVERIFY(a->actionGroup() && a->actionGroup()->isExclusive());
          if (!groups.count(item.group)) groups[item.group] = a->actionGroup();
          QCOMPARE(a->actionGroup(), groups[item.group]);
        }
      }
      QCOMPARE(shown, expected);
    }
    QCOMPARE(Action("Blue1")->actionGroup()->actions().size(), 3);
  }

  void aRomOpenFollowedByTheDataFile() {
    OpenDemo();
    const auto& shown = dialogs_->shown();
    QCOMPARE(shown.size(), size_t{2});
    QCOMPARE(shown[0].caption, u"Open ROM File"_s);
    QCOMPARE(shown[0].open.filter, u"SNES ROM | *.s*c; *.fig;"_s);
    QCOMPARE(shown[0].open.initialDir, Q(ws_));
    QCOMPARE(shown[1].caption, u"Open Text Block Data File"_s);
    QCOMPARE(shown[1].open.filter, u"Font Format File | *.txt"_s);
    QCOMPARE(shown[1].open.fileName, QString());
    QVERIFY(dialogs_->Messages().isEmpty());
    QCOMPARE(w_->myForm.windowTitle(), u"Script Editor: Varnel Quorath 2 - [demo-data.txt ]"_s);
    QCOMPARE(List("bList")->model()->rowCount(), 4);
    QCOMPARE(List("bList")->toolTip(), u"4 item(s)"_s);
    QCOMPARE(List("pList")->model()->rowCount(), 12);
    QCOMPARE(List("pList")->toolTip(), u"12 item(s)"_s);
    QCOMPARE(List("pList")->model()->index(0, 0).data().toString(), u"String# 0    "_s);
    QCOMPARE(List("pList")->visualRect(List("pList")->model()->index(1, 0)).height(), 14);
    QCOMPARE(List("bList")->visualRect(List("bList")->model()->index(1, 0)).top(), 14);
    QCOMPARE(state_->dumpsDir, (ws_ / "Dumps").string());
    QVERIFY(!w_->HexForm.isVisible());               // ".HexWindow hide"
    QVERIFY(Action("UseVWFRoutine1")->isChecked());  // ".VWF on"
    QVERIFY(!Action("DTT")->isChecked());            // cleared again by the selection
    QVERIFY(Memo()->toPlainText().startsWith(u"// Do not erase these: "_s));
    QVERIFY(!w_->TxtForm.Modified());
    QCOMPARE(Panel(0), u"Offset: 031000 | PTR: 1000 -> 030000"_s);
    QVERIFY(Presentations() > 0);
  }

  void aCancelledDataFileKeepsTheBlocks() {
    OpenDemo();
    ClickBlock(1);
    QCOMPARE(w_->cmForm.SelectedBlock(), 1);
    dialogs_->QueueOpen(Q(ws_ / "demo.smc"));
    dialogs_->QueueCancel();
    Action("OpenBinaryTextData1")->trigger();
    QCOMPARE(List("bList")->model()->rowCount(), 4);
    QCOMPARE(w_->cmForm.SelectedBlock(), 0);  // the first of them, in the new image
    QCOMPARE(state_->currentBlock, 0u);
    QVERIFY(state_->dataFileLoaded);

    // A cancelled ROM dialog changes nothing, not even the Dumps folder.
    state_->dumpsDir = "unchanged";
    dialogs_->QueueCancel();
    Action("OpenBinaryTextData1")->trigger();
    QCOMPARE(state_->dumpsDir, std::string("unchanged"));
  }

  void aWrongRomKeepsTheWindowAndSaysSo() {
    vt::Bytes wrong = varnel::demo::BuildDemoRom(false);
    wrong[0xFFC0] = 'v';
    vt::WriteFileBytes(ws_ / "wrong.smc", wrong);
    dialogs_->QueueOpen(Q(ws_ / "wrong.smc"));
    Action("OpenBinaryTextData1")->trigger();
    // The message as it stands, then which file and why.
    QCOMPARE(
        dialogs_->Messages(),
        QStringList{u"Error: This is not the ROM used.\nPlease load the correct ROM.\n\n"_s +
                    Q(ws_ / "wrong.smc") +
                    u": 2097152 bytes, with \"vARNEL QUORATH2\" at 0xFFC0 where the internal title "
                    u"\"VARNEL QUORATH2\" belongs."_s});
    QVERIFY(!state_->rom.loaded());
    QVERIFY(w_->myForm.isVisible());
  }

  // The data file offered as the ROM: refused with its size; the next ROM
  // dialog starts with no name (never the data file), and once a ROM is
  // loaded, with that ROM, whatever another command chose since.
  void theDataFileAsTheRomIsNamedAndNeverOfferedAgain() {
    const QString data = Q(ws_ / "demo-data.txt");
    dialogs_->QueueOpen(data);
    Action("OpenBinaryTextData1")->trigger();
    // Bit 9 of its size says where a copier header would put the title.
    const auto size = std::filesystem::file_size(ws_ / "demo-data.txt");
    const QString at = (size & 0x200) ? u"0xFFC0 after its 512-byte copier header"_s : u"0xFFC0"_s;
    QCOMPARE(
        dialogs_->Messages(),
        QStringList{u"Error: This is not the ROM used.\nPlease load the correct ROM.\n\n"_s + data +
                    u": %1 bytes, too few to reach the title at %2, where a ROM of this game "
                    u"holds \"VARNEL QUORATH2\"."_s.arg(size)
                        .arg(at)});
    QVERIFY(!state_->rom.loaded());

    dialogs_->QueueOpen(Q(ws_ / "demo.smc"));
    dialogs_->QueueOpen(data);
    Action("OpenBinaryTextData1")->trigger();
    QVERIFY(state_->rom.loaded());
    dialogs_->QueueCancel();
    Action("OpenBinaryTextData1")->trigger();

    std::vector<QString> romDialogs;
    for (const auto& shown : dialogs_->shown()) {
      if (shown.kind == ScriptedDialogs::Kind::Open && shown.caption == u"Open ROM File"_s) {
        QCOMPARE(shown.open.filter, u"SNES ROM | *.s*c; *.fig;"_s);
        romDialogs.push_back(shown.open.fileName);
      }
    }
    QCOMPARE(romDialogs, (std::vector<QString>{QString(), QString(), Q(ws_ / "demo.smc")}));
  }

  void theCommandLineOpensWithoutDialogs() {
    // The first block is shown, and its script loaded into the editor, once.
    QSignalSpy shown(&w_->myForm, &MainWindow::BlockShown);
    QSignalSpy loaded(Memo(), &QPlainTextEdit::textChanged);
    w_->myForm.OpenFromCommandLine(Q(ws_ / "demo.smc"), Q(ws_ / "demo-data.txt"));
    QVERIFY(dialogs_->shown().empty());
    QCOMPARE(List("bList")->model()->rowCount(), 4);
    QCOMPARE(w_->cmForm.SelectedString(), 0);
    QCOMPARE(shown.count(), 1);
    const qsizetype oneOpen = loaded.count();
    loaded.clear();
    ClickBlock(1);
    QCOMPARE(loaded.count(), oneOpen);  // what one block selection loads
    // Without a data file its dialog follows, as after Open ROM File.
    dialogs_->QueueCancel();
    w_->myForm.OpenFromCommandLine(Q(ws_ / "demo.smc"), QString());
    QCOMPARE(dialogs_->shown().size(), size_t{1});
    QCOMPARE(dialogs_->shown()[0].caption, u"Open Text Block Data File"_s);
  }

  void blockSelectionQuestions_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes writes block A's file") << true;
    QTest::newRow("No discards the edits") << false;
  }
  void blockSelectionQuestions() {
    QFETCH(bool, yes);
    // Before any block, the editor's text belongs to no file: no question.
    Memo()->insertPlainText(u"scratch"_s);
    QVERIFY(w_->TxtForm.Modified());
    OpenDemo();
    QVERIFY(dialogs_->Texts(ScriptedDialogs::Kind::Question).isEmpty());

    const std::string before = vt::ReadFileText(Script(0x030000));
    TypeAfter(u"Welcome to the town"_s, u"XY"_s);
    QVERIFY(w_->TxtForm.Modified());
    dialogs_->QueueAnswer(yes);
    dialogs_->ClearShown();
    ClickBlock(1);
    const auto& shown = dialogs_->shown();
    QVERIFY(!shown.empty());
    QCOMPARE(shown[0].kind, ScriptedDialogs::Kind::Question);
    QCOMPARE(shown[0].text, u"Current data not saved. Do you wish to save it?"_s);
    QCOMPARE(shown[0].caption, u"File Modified..."_s);
    const std::string after = vt::ReadFileText(Script(0x030000));
    QCOMPARE(after.find("Welcome to the townXY of Varnel!") != std::string::npos, yes);
    if (!yes) QCOMPARE(after, before);
    if (yes)
      QCOMPARE(dialogs_->Messages(), QStringList{u"\"00030000.txt\" was saved successfully!"_s});
    // Block B's new file, shown at once: the skeleton of its four strings.
    QCOMPARE(state_->scriptPath, Script(0x050000).string());
    QCOMPARE(Memo()->toPlainText(), QString::fromStdString(ScriptSkeleton(4)));
    QVERIFY(!w_->TxtForm.Modified());
  }

  void theSkeletonOfThreeStrings() {
    OpenDemo();
    ClickBlock(2);
    QCOMPARE(vt::ReadFileText(Script(0x060000)),
             std::string("// Do not erase these: \r\n// .STRING #\r\n// .ENDS\r\n\r\n\r\n"
                         ".STRING 0\r\n\r\n\r\n.ENDS\r\n\r\n\r\n\r\n"
                         ".STRING 1\r\n\r\n\r\n.ENDS\r\n\r\n\r\n\r\n"
                         ".STRING 2\r\n\r\n\r\n.ENDS\r\n\r\n\r\n\r\n"));
    QCOMPARE(Memo()->toPlainText(), QString::fromStdString(ScriptSkeleton(3)));
    // Selecting it again loads the file unchanged.
    vt::WriteFileText(Script(0x060000), "mine\r\n");
    ClickBlock(0);
    ClickBlock(2);
    QCOMPARE(Memo()->toPlainText(), u"mine\n"_s);
    QCOMPARE(vt::ReadFileText(Script(0x060000)), std::string("mine\r\n"));
  }

  void seventyThousandStringsList4464() {
    OpenDemo();
    ClickBlock(3);
    QCOMPARE(List("pList")->model()->rowCount(), 4464);
    QCOMPARE(List("pList")->toolTip(), u"4464 item(s)"_s);
    QCOMPARE(List("pList")->model()->index(4463, 0).data().toString(), u"String# 4463 "_s);
  }

  void statusCaptionAndFocus() {
    OpenDemo();
    ClickString(5);
    QCOMPARE(Panel(0), u"Offset: 031234 | PTR: 1234 -> 03000A"_s);
    ClickString(11);
    QCOMPARE(w_->KanaForm.windowTitle(), u"Kana Text: String #11"_s);
    QCOMPARE(w_->cmForm.focusWidget(), List("pList"));
    ClickBlock(3);
    ClickString(12);
    QCOMPARE(w_->KanaForm.windowTitle(), u"Kana Text: String #12"_s);
  }

  void scrollKeys() {
    // The line numbers carry a tool tip that says what they count; the first
    // text of the panel has none.
    auto* lines = w_->myForm.findChild<QLabel*>(u"StatusBar1Panel1"_s);
    QCOMPARE(lines->text(), u"Control Codes: Visible | VWF: Inactive"_s);
    QCOMPARE(lines->toolTip(), QString());
    OpenDemo();
    w_->myForm.setFocus();
    for (int i = 0; i < 6; ++i) QTest::keyClick(&w_->myForm, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(state_->scrollRows[0], 96);
    QCOMPARE(Panel(1), u"Line {Kana, Ascii}: 6, 0"_s);
    QCOMPARE(lines->toolTip(),
             u"The first text line shown in each box: the game's box (Kana), then the "
             u"translation's (Ascii), counted from 0.\nShift+Up and Shift+Down scroll the game's "
             u"box, Ctrl+Up and Ctrl+Down the translation's box."_s);

    // Ctrl+Shift: the translated box only.
    QTest::keyClick(&w_->myForm, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(&w_->myForm, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(state_->scrollRows[0], 96);
    QCOMPARE(state_->scrollRows[1], 0);
    QCOMPARE(Panel(1), u"Line {Kana, Ascii}: 6, 0"_s);

    // Shift+A: consumed, nothing redrawn.
    int presented = Presentations();
    QTest::keyClick(&w_->myForm, Qt::Key_A, Qt::ShiftModifier);
    QCOMPARE(Presentations(), presented);

    // Down at 672: nothing happens, the status stays.
    state_->scrollRows[0] = 672;
    QTest::keyClick(&w_->myForm, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(state_->scrollRows[0], 672);
    QCOMPARE(Panel(1), u"Line {Kana, Ascii}: 6, 0"_s);

    // A key without Shift or Ctrl redraws both boxes and rewrites the status.
    presented = Presentations();
    QTest::keyClick(&w_->myForm, Qt::Key_Down);
    QCOMPARE(Presentations(), presented + 2);
    QCOMPARE(Panel(1), u"Line {Kana, Ascii}: 42, 0"_s);

    // A click in the string list resets the scroll rows.
    ClickString(1);
    QCOMPARE(state_->scrollRows[0], 0);
    QCOMPARE(Panel(1), u"Line {Kana, Ascii}: 0, 0"_s);
  }

  void typingKeepsTheScrollRowsAndDrawsWhatRenderDraws() {
    OpenDemo();
    w_->myForm.setFocus();
    QTest::keyClick(&w_->myForm, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&w_->myForm, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&w_->myForm, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(state_->scrollRows[0], 16);
    state_->scrollRows[0] = 0;  // the render command's picture
    const QImage before = Picture().copy();

    TypeAfter(u"Welcome to the town of Varnel!"_s, u"Z"_s);
    QCOMPARE(Panel(1), u"Line {Kana, Ascii}: 0, 0"_s);
    QVERIFY(Picture() != before);

    // The same text through the render command.
    std::string bytes;
    QVERIFY(!ScriptTextFromUtf16(w_->TxtForm.Text(), bytes));
    const fs::path script = dir_->path() / "typed.txt";
    vt::WriteFileText(script, ScriptFileBytes(bytes));
    const fs::path out = dir_->path() / "out.rgb565";
    const vt::CmdRun run = vt::RunProgram(
        VARNEL2_EXE,
        "render '" + (ws_ / "demo.smc").string() + "' '" + (ws_ / "demo-data.txt").string() +
            "' 0 0 --script '" + script.string() + "' -o '" + out.string() + "'",
        dir_->path());
    QCOMPARE(run.exitCode, 0);
    const vt::Bytes raw = vt::ReadFileBytes(out);
    QCOMPARE(raw.size(), size_t{320 * 256 * 2});
    for (int y = 0; y < 256; ++y) {
      QVERIFY2(std::memcmp(Picture().constScanLine(y), raw.data() + y * 640, 640) == 0,
               qPrintable(u"row "_s + QString::number(y)));
    }

    // Typing with a scrolled box keeps its row; the editor does not move.
    state_->scrollRows[1] = 32;
    Memo()->verticalScrollBar()->setValue(3);
    TypeAfter(u"Hello. How are you"_s, u"!"_s);
    QCOMPARE(state_->scrollRows[1], 32);
  }

  void typingDoesNotScrollTheEditor() {
    OpenDemo();
    ClickString(9);
    QScrollBar* bar = Memo()->verticalScrollBar();
    const int line = bar->value();
    QVERIFY(line > 0);  // the section was brought to the top
    // The caret on a line still in view, typing: the view stays, the caret too.
    Activate(&w_->TxtForm);
    QTextCursor c = Memo()->cursorForPosition(QPoint(4, 4));
    Memo()->setTextCursor(c);
    const int caret = Memo()->textCursor().position();
    bar->setValue(line);
    QTest::keyClick(Memo(), Qt::Key_Q);
    QCOMPARE(bar->value(), line);
    QCOMPARE(Memo()->textCursor().position(), caret + 1);
  }

  void shiftDeleteAndShiftEnter() {
    OpenDemo();
    Activate(&w_->TxtForm);
    Memo()->moveCursor(QTextCursor::Start);
    Memo()->setFocus();
    const QString text = Memo()->toPlainText();
    QTest::keyClick(Memo(), Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(Memo(), Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(Memo()->toPlainText(), text);
    QTest::keyClick(Memo(), Qt::Key_Delete);
    QCOMPARE(Memo()->toPlainText(), text.mid(1));

    QTest::keyClick(Memo(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(w_->TxtForm.Text().substr(0, 1), std::u16string_view(u"\u2029"));
    QCOMPARE(Memo()->document()->blockCount(), text.count(u'\n') + 2);
  }

  void everyByteSurvivesALoadAndASave() {
    OpenDemo();
    std::string bytes = "// .STRING 0\r\n";
    for (int b = 0; b < 256; ++b) {
      if (b != '\n') bytes += static_cast<char>(b);
    }
    bytes += "\r\nend\r\n";
    vt::WriteFileText(Script(0x050000), bytes);
    ClickBlock(1);
    QCOMPARE(int(w_->TxtForm.Text().size()), int(bytes.size()) - 3);  // CR LF is one break
    // An edit and its undo leave the text as loaded.
    TypeAfter(u"end"_s, u"x"_s);
    QTest::keyClick(Memo(), Qt::Key_Backspace);
    Action("SaveTextFile1")->trigger();
    QCOMPARE(dialogs_->Messages().last(), u"\"00050000.txt\" was saved successfully!"_s);
    QCOMPARE(vt::ReadFileText(Script(0x050000)), bytes);
  }

  void theMirrorFollowsEveryKindOfEdit() {
    OpenDemo();
    QPlainTextEdit* memo = Memo();
    auto raw = [memo] {
      std::u16string text;
      for (QChar c : memo->document()->toRawText()) text.push_back(c.unicode());
      return text;
    };
    QCOMPARE(w_->TxtForm.Text(), std::u16string_view(raw()));
    std::mt19937 random(7);
    const QString pieces[] = {u"a"_s,          u"xyz"_s,          u"\n"_s,
                              u"two\nlines"_s, u"\u00A0\u00FF"_s, QString()};
    for (int step = 0; step < 300; ++step) {
      QTextCursor c(memo->document());
      const int size = memo->document()->characterCount() - 1;
      const int at = static_cast<int>(random() % static_cast<unsigned>(size + 1));
      const int length = static_cast<int>(random() % 40);
      switch (random() % 5) {
        case 0:
        case 1:
          c.setPosition(at);
          c.setPosition(std::min(at + length, size), QTextCursor::KeepAnchor);
          c.insertText(pieces[random() % 6]);
          break;
        case 2:
          c.setPosition(at);
          c.setPosition(std::min(at + length, size), QTextCursor::KeepAnchor);
          c.removeSelectedText();
          break;
        case 3:
          memo->undo();
          break;
        default:
          memo->redo();
          break;
      }
      QCOMPARE(w_->TxtForm.Text(), std::u16string_view(raw()));
    }
    memo->selectAll();
    memo->cut();
    QCOMPARE(w_->TxtForm.Text(), std::u16string_view(raw()));
    memo->paste();
    memo->undo();
    QCOMPARE(w_->TxtForm.Text(), std::u16string_view(raw()));
  }

  void saveTextFile() {
    // Nothing selected yet: there is no file to save to.
    Action("SaveTextFile1")->trigger();
    QVERIFY(dialogs_->Messages().last().contains(u"select a block first"_s));

    OpenDemo();
    const std::string before = vt::ReadFileText(Script(0x030000));
    TypeAfter(u"Welcome to the town of Varnel!"_s, QString());
    Memo()->insertPlainText(u"\u3042"_s);
    Action("SaveTextFile1")->trigger();
    QVERIFY(dialogs_->Messages().last().contains(u"U+3042 at line 7, column 31."_s));
    QVERIFY(w_->TxtForm.Modified());
    QCOMPARE(vt::ReadFileText(Script(0x030000)), before);

    // Ctrl+S while typing in the Text Editor saves.
    QTest::keyClick(Memo(), Qt::Key_Backspace);
    QTest::keyClick(Memo(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs_->Messages().last(), u"\"00030000.txt\" was saved successfully!"_s);
    QVERIFY(!w_->TxtForm.Modified());
    QCOMPARE(vt::ReadFileText(Script(0x030000)), before);

    // The editor keeps its own keys: Ctrl+A selects all instead of saving the ROM.
    const int messages = int(dialogs_->Messages().size());
    QTest::keyClick(Memo(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(int(dialogs_->Messages().size()), messages);
    QCOMPARE(Memo()->textCursor().selectedText().size(), Memo()->toPlainText().size());
  }

  // Every Ctrl+letter of the menu, pressed in the Text Editor with the caret in
  // mid-line: the text stays as it is and the item runs, where Qt's editor
  // would act on some of them itself (Ctrl+K deletes to the end of the line,
  // Ctrl+U the whole line). The editor keeps the edit control's own keys
  // (select all, cut, copy, paste); disabled items run on no key.
  void menuKeysInTheTextEditor_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<int>("dialog");  // 1: an open dialog, cancelled; 2: a save dialog
    const auto row = [](const char* item, Qt::Key key, bool runs, int dialog = 0,
                        bool shift = false) {
      const QKeySequence seq(QKeyCombination(
          shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier, key));
      QTest::newRow(qPrintable(seq.toString() + u' ' + QLatin1String(item)))
          << seq << QString::fromLatin1(item) << runs << dialog;
    };
    row("OpenBinaryTextData1", Qt::Key_O, true, 1);
    row("LoadDataFile", Qt::Key_F, true, 1);
    row("SaveTextFile1", Qt::Key_S, true);
    row("SaveTextFileAs1", Qt::Key_S, true, 2, true);
    row("SaveRomFile1", Qt::Key_A, false);  // select all
    row("Insert1", Qt::Key_I, true);
    row("PATCHRomFile1", Qt::Key_P, true, 1);
    row("LoadTableFile1", Qt::Key_T, true, 1);
    row("InsertCOMPRESSIONintoROM1", Qt::Key_C, false);  // copy; the item is off
    row("DTT", Qt::Key_D, true);
    row("ViewHexData1", Qt::Key_X, false);  // cut
    row("DisplayKanaTextDump1", Qt::Key_K, true);
    row("DecompresstoFiles1", Qt::Key_B, true);
    row("HideCodes", Qt::Key_H, true);
    row("UseVWFRoutine1", Qt::Key_U, true);
    row("DumpMemory1", Qt::Key_M, false);       // off
    row("DumpKanatoafile1", Qt::Key_N, false);  // off
    row("ViewKanaDump1", Qt::Key_V, false);     // paste; the item is off
    row("DefaultWindowSize1", Qt::Key_W, true);
    row("CopyPreview1", Qt::Key_C, true, 0, true);
    row("FindInStrings1", Qt::Key_F, true, 0, true);
    row("NextUntranslated1", Qt::Key_N, true, 0, true);
    row("GoToString1", Qt::Key_G, true, 0, true);
  }
  void menuKeysInTheTextEditor() {
    QFETCH(QKeySequence, key);
    QFETCH(QString, item);
    QFETCH(bool, runs);
    QFETCH(int, dialog);
    OpenDemo();
    QApplication::clipboard()->clear();
    QAction* action = Action(item.toLatin1().constData());
    QVERIFY2(action, qPrintable(item));
    QCOMPARE(action->shortcut(), key);
    Activate(&w_->TxtForm);
    QTextCursor c = Memo()->document()->find(u"Welcome to"_s);
    QVERIFY(!c.isNull());
    c.clearSelection();
    c.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 5);  // "Welco|me to"
    Memo()->setTextCursor(c);
    Memo()->setFocus();
    const QString text = Memo()->toPlainText();
    const int caret = Memo()->textCursor().position();
    if (dialog == 1) dialogs_->QueueCancel();
    if (dialog == 2) dialogs_->QueueSave(QString());
    QSignalSpy triggered(action, &QAction::triggered);
    const QKeyCombination combination = key[0];
    QTest::keyClick(Memo(), combination.key(), combination.keyboardModifiers());
    QCOMPARE(Memo()->toPlainText(), text);
    QCOMPARE(triggered.count(), runs ? 1 : 0);
    QVERIFY(!w_->TxtForm.Modified());
    if (!runs) QCOMPARE(Memo()->textCursor().position() == caret, key != QKeySequence::SelectAll);
  }

  void shortcutsOfHiddenItemsAndCtrlT() {
    OpenDemo();
    w_->cmForm.hide();
    Activate(&w_->myForm);
    QTest::keyClick(&w_->myForm, Qt::Key_B, Qt::ControlModifier);  // hidden item
    QVERIFY(w_->cmForm.isVisible());
    const int presented = Presentations();
    QTest::keyClick(&w_->myForm, Qt::Key_D, Qt::ControlModifier);  // hidden DTT
    QVERIFY(Presentations() > presented);
    QVERIFY(!Action("DTT")->isChecked());
    // Ctrl+T belongs to "Load &Table File", never to "Display &Text Editor".
    w_->TxtForm.hide();
    dialogs_->QueueCancel();
    dialogs_->ClearShown();
    QTest::keyClick(&w_->myForm, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(dialogs_->shown().size(), size_t{1});
    QCOMPARE(dialogs_->shown()[0].caption, u"Open TABLE File"_s);
    QVERIFY(!w_->TxtForm.isVisible());
    Action("DisplayTextEditor1")->trigger();
    QVERIFY(w_->TxtForm.isVisible());
  }

  void redThenSolid() {
    OpenDemo();
    Action("Red1")->trigger();
    Action("Solid1")->trigger();
    QVERIFY(Action("Red1")->isChecked() && !Action("Blue1")->isChecked());
    QVERIFY(Action("Solid1")->isChecked() && !Action("Gradient1")->isChecked());
    QCOMPARE(reinterpret_cast<const uint16_t*>(Picture().constScanLine(60))[200], 0xF800);
    QCOMPARE(reinterpret_cast<const uint16_t*>(Picture().constScanLine(200))[100], 0xF800);
    Action("Blue1")->trigger();
    QCOMPARE(reinterpret_cast<const uint16_t*>(Picture().constScanLine(60))[200], 0x001F);
  }

  // The data file's box options reach the radio groups and the picture (the
  // sample file itself asks for blue and the gradient).
  void dataFileBoxOptionsShowInTheMenu() {
    OpenDemo();
    const std::string data = vt::ReadFileText(ws_ / "demo-data.txt");
    vt::WriteFileText(ws_ / "green.txt", data + ".textbox .color.green .solid\r\n");
    vt::WriteFileText(ws_ / "red.txt", data + ".textbox .color.red\r\n");
    const auto pixel = [this](int x, int y) {
      return reinterpret_cast<const uint16_t*>(Picture().constScanLine(y))[x];
    };
    dialogs_->QueueOpen(Q(ws_ / "green.txt"));
    Action("LoadDataFile")->trigger();
    QVERIFY(Action("Green1")->isChecked() && !Action("Blue1")->isChecked());
    QVERIFY(Action("Solid1")->isChecked() && !Action("Gradient1")->isChecked());
    QCOMPARE(pixel(200, 60), 0x03E0);
    QCOMPARE(pixel(200, 200), 0x03E0);
    dialogs_->QueueOpen(Q(ws_ / "red.txt"));
    Action("LoadDataFile")->trigger();
    QVERIFY(Action("Red1")->isChecked() && !Action("Green1")->isChecked());
    QVERIFY(Action("Gradient1")->isChecked() && !Action("Solid1")->isChecked());
    QCOMPARE(pixel(200, 60) & 0x07FF, 0);  // red only, and fading
    QVERIFY(pixel(200, 60) != pixel(200, 100));
  }

  // A data file with misspelt lines loads as its lines read, and its warnings
  // show once in a window of their own, without a question; the sample data
  // file has none, and loading it hides the window again.
  void dataFileWarningsShowAfterTheLoad() {
    OpenDemo();
    QVERIFY(!w_->myForm.DataWarningsForm());
    std::string data = vt::ReadFileText(ws_ / "demo-data.txt");
    data.replace(data.find(".BLOCK $C50000"), 6, ".BLOK");
    data.replace(data.find("$C60000"), 7, "$C6OOOO");
    vt::WriteFileText(ws_ / "typo.txt", data);
    dialogs_->ClearShown();
    dialogs_->QueueOpen(Q(ws_ / "typo.txt"));
    Action("LoadDataFile")->trigger();
    QCOMPARE(dialogs_->shown().size(), size_t{1});  // the open dialog, no message
    QCOMPARE(w_->cmForm.BlockCount(), 3);           // the workspace's four, less the misspelt one
    DataWarningsWindow* warnings = w_->myForm.DataWarningsForm();
    QVERIFY(warnings);
    QVERIFY(warnings->isVisible());
    QCOMPARE(warnings->windowTitle(), u"Data File Warnings"_s);
    QVERIFY(
        warnings->Summary().startsWith(u"typo.txt was loaded as its lines read, but 2 line(s)"_s));
    QListWidget* list = warnings->List();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(),
             u"Line 18    \".BLOK\" is no directive, so the line is "
             "ignored; write .BLOCK if it is meant as one"_s);
    QVERIFY(list->item(1)->text().startsWith(
        u"Line 19    .BLOCK pointer table \"$C6OOOO\" is read as $C6"_s));

    dialogs_->QueueOpen(Q(ws_ / "demo-data.txt"));
    Action("LoadDataFile")->trigger();
    QCOMPARE(w_->cmForm.BlockCount(), 4);
    QVERIFY(!warnings->isVisible());
  }

  void zoomAndDefaultSize() {
    MainWindow& main = w_->myForm;
    Action("Zoominx21")->trigger();
    QCOMPARE(main.ClientSize(), QSize(640, 531));
    QCOMPARE(main.Video()->size(), QSize(640, 512));
    // After a zoom the kana window sits below "List Data".
    QCOMPARE(w_->KanaForm.frameGeometry().top(), w_->cmForm.frameGeometry().bottom() + 3);
    QCOMPARE(w_->KanaForm.frameGeometry().left(), w_->cmForm.frameGeometry().left());
    QCOMPARE(w_->TxtForm.frameGeometry().left(), main.frameGeometry().right() + 3);
    QCOMPARE(w_->TxtForm.frameGeometry().top(), main.frameGeometry().top());
    Action("Zoominx21")->trigger();
    QCOMPARE(main.ClientSize(), QSize(640, 531));

    main.showMaximized();
    Action("DefaultWindowSize1")->trigger();
    QVERIFY(!main.isMaximized());
    QCOMPARE(main.ClientSize(), QSize(320, 275));
    QCOMPARE(w_->KanaForm.frameGeometry().top(), main.frameGeometry().bottom() + 3);
    QCOMPARE(w_->KanaForm.frameGeometry().left(), main.frameGeometry().left());
  }

  void theNearestNeighbourStretch() {
    OpenDemo();
    Action("Zoominx21")->trigger();
    const QImage shown = w_->myForm.Video()->grab().toImage().convertToFormat(QImage::Format_RGB16);
    QCOMPARE(shown.size(), QSize(640, 512));
    const QImage doubled =
        Picture().scaled(640, 512, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QCOMPARE(shown, doubled);
  }

  // A presentation paints again only the rows that changed: what the screen
  // then shows is what painting the whole box shows, at any size.
  void thePreviewPaintsChangedRowsAsTheWholeBoxWould() {
    OpenDemo();
    VideoBox* video = w_->myForm.Video();
    QWidget* top = video->window();
    varnel::render::PictureRows& picture = *w_->preview.videoBitmap;
    std::mt19937 random(25);
    for (const QSize size : {QSize(320, 256), QSize(640, 512), QSize(301, 233), QSize(517, 389)}) {
      top->resize(top->size() + size - video->size());
      QTest::qWait(1);
      QCOMPARE(video->size(), size);
      for (int round = 0; round < 25; ++round) {
        const int from = static_cast<int>(random() % static_cast<unsigned>(picture.height()));
        const int rows = 1 + static_cast<int>(random() % 40);
        for (int y = from; y < std::min(picture.height(), from + rows); ++y) {
          for (int x = static_cast<int>(random() % 50); x < picture.width(); x += 7) {
            picture.row(y)[x] = static_cast<varnel::render::Pixel>(random());
          }
        }
        video->ShowPreview(picture);
        QTest::qWait(1);
        const QPoint at = video->mapTo(top, QPoint(0, 0));
        const QImage shown =
            top->screen()
                ->grabWindow(top->winId(), at.x(), at.y(), size.width(), size.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        const QImage whole = video->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), size);
        if (shown != whole) {
          QFAIL(qPrintable(u"%1 x %2, round %3"_s.arg(size.width()).arg(size.height()).arg(round)));
        }
      }
    }
  }

  // Whatever writes the picture between presentations (renders of either box
  // or both, writes through its rows by anyone, rows put back as an earlier
  // step left them, a new picture, another picture or one that tells nothing
  // presented, a new size, several presentations before a paint, a part of
  // the box painted before written rows are presented), the window ends
  // showing what painting the whole box shows.
  void thePreviewShowsTheWholeBoxAfterRandomWritesAndRenders() {
    using varnel::render::Pixel;
    OpenDemo();
    VideoBox* video = w_->myForm.Video();
    QWidget* top = video->window();
    std::mt19937 random(22);
    auto pick = [&random](uint32_t n) { return static_cast<int>(random() % n); };
    const QSize sizes[] = {QSize(320, 256), QSize(640, 512), QSize(301, 233)};
    std::vector<std::vector<Pixel>> kept;  // rows from `keptFrom` as an earlier step left them
    int keptFrom = 0;
    bool unpresented = false;  // rows written since the last presentation
    auto keep = [&](const varnel::render::PictureRows& picture, int from, int count) {
      kept.clear();
      keptFrom = from;
      for (int y = from; y < from + count; ++y) {
        kept.emplace_back(picture.row(y), picture.row(y) + picture.width());
      }
    };
    auto scribble = [&](varnel::render::PictureRows& picture, int from, int count) {
      for (int y = from; y < from + count; ++y) {
        for (int x = pick(50); x < picture.width(); x += 1 + pick(9)) {
          picture.row(y)[x] = static_cast<Pixel>(random());
        }
      }
      unpresented = true;
    };
    auto putBack = [&](varnel::render::PictureRows& picture) {  // the rows as they were
      for (size_t i = 0; i < kept.size(); ++i) {
        std::copy(kept[i].begin(), kept[i].end(), picture.row(keptFrom + static_cast<int>(i)));
      }
      unpresented = unpresented || !kept.empty();
    };
    int checked = 0;
    for (int step = 0; step < 500; ++step) {
      varnel::render::PictureRows& picture = *w_->preview.videoBitmap;
      const int rows = picture.height();
      const int from = pick(static_cast<uint32_t>(rows));
      const int count = std::min(rows - from, 1 + pick(40));
      switch (pick(10)) {
        case 0:
        case 1:
          state_->view.hue = static_cast<BoxHue>(pick(3));
          state_->view.solid = pick(2) == 0;
          state_->scrollRows[pick(2)] = static_cast<uint16_t>(16 * pick(3));
          varnel::render::DrawSelection(
              *state_, w_->preview, {.gameBox = pick(2) == 0, .translatedBox = true},
              pick(2) == 0 ? varnel::render::GameBoxReuse::Redraw
                           : varnel::render::GameBoxReuse::KeepWhenUnchanged);
          unpresented = false;
          break;
        case 2:
          keep(picture, from, count);
          break;
        case 3:
          putBack(picture);
          if (pick(2) == 0) {
            video->ShowPreview(picture);
            unpresented = false;
          }
          break;
        case 4:
        case 5:
          if (pick(2) == 0) keep(picture, from, count);  // for a write undone
          scribble(picture, from, count);
          if (pick(3) != 0) {
            video->ShowPreview(picture);
            unpresented = false;
          }
          break;
        case 6:
          if (pick(4) == 0) {
            // A new picture, cleared, of the same size or another.
            QVERIFY(video->CreatePicture(pick(2) == 0 ? QSize(320, 256) : QSize(304, 248)));
            kept.clear();
            if (pick(2) == 0) {
              varnel::render::RedrawPreview(*state_, w_->preview);
            } else {
              video->ShowPreview(*w_->preview.videoBitmap);
            }
          } else {
            video->ShowPreview(picture);
          }
          unpresented = false;
          break;
        case 7: {
          // Another picture, watched or not: no count of it tells about ours,
          // and the box shows its own.
          varnel::render::PreviewBuffers other(picture.width(), rows);
          other.videoBitmap->row(from)[0] = 1;
          if (pick(2) == 0) {
            video->ShowPreview(*other.videoBitmap);
          } else {
            video->ShowPreview(other.videoBitmap->watched()->watchedRows());
          }
          unpresented = false;
          break;
        }
        case 8:
          if (pick(4) == 0) {
            const QSize size = sizes[pick(3)];
            top->resize(top->size() + size - video->size());
          }
          break;
        default: {
          // Rows written, a part of the box over them painted before they are
          // presented, and maybe the rows written back.
          keep(picture, from, count);
          scribble(picture, from, count);
          const double scale = static_cast<double>(video->height()) / rows;
          const int y =
              static_cast<int>(from * scale) - 4 + pick(static_cast<uint32_t>(count * scale) + 8);
          video->update(
              QRect(pick(static_cast<uint32_t>(video->width())), y, 1 + pick(400), 1 + pick(20)));
          QTest::qWait(1);
          if (pick(2) == 0) putBack(picture);
          if (pick(2) == 0) {
            video->ShowPreview(picture);
            unpresented = false;
          }
          break;
        }
      }
      // Rows written and not presented are not shown yet; and now and then
      // more comes before the window paints.
      if (unpresented || pick(3) == 0) continue;
      QTest::qWait(1);
      ++checked;
      if (!ShowsTheWholeBox()) {
        QFAIL(qPrintable(u"step %1: the window shows another picture"_s.arg(step)));
      }
    }
    QVERIFY(checked > 200);
  }

  // A keystroke compares only the picture rows its render wrote, and the window
  // shows the whole picture after each one, at either zoom.
  void typingComparesTheRowsTheKeyWrote_data() {
    QTest::addColumn<bool>("zoomed");
    QTest::newRow("320 x 256") << false;
    QTest::newRow("640 x 512") << true;
  }
  void typingComparesTheRowsTheKeyWrote() {
    QFETCH(bool, zoomed);
    OpenDemo();
    if (zoomed) Action("Zoominx21")->trigger();
    QPlainTextEdit* memo = TypeInString2();
    QTest::qWait(1);
    VideoBox* video = w_->myForm.Video();
    const int rows = w_->preview.videoBitmap->height();
    const int presented = video->presentations();
    const int64_t compared = video->rowsCompared();
    constexpr int kKeys = 40;
    for (int key = 0; key < kKeys; ++key) {
      QTest::keyClick(memo, key % 4 < 2 ? Qt::Key_A : Qt::Key_Backspace);
      QTest::qWait(1);
      if (!ShowsTheWholeBox()) QFAIL(qPrintable(u"key %1"_s.arg(key)));
    }
    QVERIFY(video->presentations() >= presented + kKeys);
    // Every row each key: what a compare of the whole picture would take.
    QVERIFY2(video->rowsCompared() - compared < int64_t{kKeys} * rows / 4,
             qPrintable(QString::number(video->rowsCompared() - compared)));
  }

  // While typing, the game box is left as it was when nothing it draws from
  // changed. Before each keystroke an input of the box may change behind the
  // window's back (its scroll row, an option, a byte of the string or of its
  // glyphs in the ROM, the game-font preview); after it the picture must be
  // the one both boxes rendered from scratch give, and the window must show it.
  void theGameBoxKeptWhileTypingIsTheBoxDrawnFromScratch() {
    OpenDemo();
    state_->tablePath = (ws_ / "demo.tbl").string();
    QPlainTextEdit* memo = TypeInString2();
    VideoBox* video = w_->myForm.Video();
    QWidget* top = video->window();
    // Read only: a row handed out for writing is one the renderer draws again.
    const varnel::render::PictureRows& picture = *w_->preview.videoBitmap;
    std::mt19937 random(18);
    auto pick = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    int typed = 0;
    int kept = 0;
    int inGameFont = 0;
    for (int step = 0; step < 160; ++step) {
      const varnel::editor::BlockDescriptor& block = state_->blocks[state_->currentBlock];
      const varnel::editor::GameString string =
          varnel::editor::ReadGameString(state_->rom.view(), block, state_->currentString);
      switch (pick(12)) {
        case 0:
          state_->scrollRows[0] = static_cast<uint16_t>(16 * pick(3));
          break;
        case 1:
          state_->view.hue = static_cast<varnel::editor::BoxHue>(pick(3));
          break;
        case 2:
          state_->view.solid = !state_->view.solid;
          break;
        case 3:
          state_->view.variableWidth = !state_->view.variableWidth;
          break;
        case 4:
          if (string.valid) {
            const size_t at =
                state_->rom.romHeaderSize + string.offset + 1 + pick(string.length - 1);
            state_->rom.file[at] = static_cast<uint8_t>(pick(0x80));
          }
          break;
        case 5:
          if (string.valid) {
            const size_t at = (string.codes[pick(string.count)] & 0x7FFu) * 32u + pick(32);
            if (at < state_->gFONT.size()) state_->gFONT[at] ^= static_cast<uint8_t>(1 + pick(255));
          }
          break;
        case 6:
          if (step > 80) Action("PreviewGameFont1")->trigger();
          break;
        case 7:
          // From here on mostly with the translation in the upper box.
          if (step > 80 && !Action("PreviewGameFont1")->isChecked()) {
            Action("PreviewGameFont1")->trigger();
          }
          break;
        default:
          break;
      }
      // A letter or a BackSpace, the section kept short enough to go in.
      const bool letter = typed < 6 && (typed == 0 || pick(2) == 0);
      // The translator types in the text editor: the boxes keep their scroll rows.
      Activate(&w_->TxtForm);
      const int presented = Presentations();
      QTest::keyClick(memo, letter ? Qt::Key_A : Qt::Key_Backspace);
      typed += letter ? 1 : -1;
      // Kept: only the lower box's render presents.
      if (Presentations() == presented + 1 && !w_->preview.gameCodes.active) ++kept;
      if (w_->preview.gameCodes.active) ++inGameFont;
      QTest::qWait(1);

      varnel::render::PreviewBuffers fresh(picture.width(), picture.height());
      fresh.gameCodes = w_->preview.gameCodes;
      varnel::render::DrawSelection(*state_, fresh, {.gameBox = true, .translatedBox = true});
      for (int y = 0; y < picture.height(); ++y) {
        const varnel::render::Pixel* shown = picture.row(y);
        if (!std::equal(shown, shown + picture.width(), fresh.videoBitmap->row(y))) {
          QFAIL(qPrintable(u"step %1: picture row %2"_s.arg(step).arg(y)));
        }
      }
      const QPoint at = video->mapTo(top, QPoint(0, 0));
      const QImage window =
          top->screen()
              ->grabWindow(top->winId(), at.x(), at.y(), video->width(), video->height())
              .toImage()
              .convertToFormat(QImage::Format_RGB32);
      if (window != video->grab().toImage().convertToFormat(QImage::Format_RGB32)) {
        QFAIL(qPrintable(u"step %1: the window shows another picture"_s.arg(step)));
      }
    }
    QVERIFY(kept > 20);
    QVERIFY(inGameFont > 20);
  }

  void listDataLayout() {
    w_->cmForm.resize(201, 150);
    QCOMPARE(List("bList")->geometry(), QRect(0, 0, 100, 150));
    QCOMPARE(List("pList")->geometry(), QRect(100, 0, 100, 150));
  }

  void stayOnTop() {
    Action("TEOnTop")->trigger();
    QVERIFY(w_->TxtForm.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w_->KanaForm.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w_->TxtForm.isVisible());
    Action("TEOnTop")->trigger();
    QVERIFY(!(w_->TxtForm.windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!(w_->KanaForm.windowFlags() & Qt::WindowStaysOnTopHint));
  }

  void closeQuestions_data() {
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("rom");
    QTest::newRow("No twice: nothing written") << false << false;
    QTest::newRow("Yes, then No") << true << false;
    QTest::newRow("Yes twice") << true << true;
  }
  void closeQuestions() {
    QFETCH(bool, text);
    QFETCH(bool, rom);
    OpenDemo();
    TypeAfter(u"Welcome"_s, u"W"_s);
    state_->rom.romModified = true;
    const vt::Bytes romBefore = vt::ReadFileBytes(ws_ / "demo.smc");
    const std::string textBefore = vt::ReadFileText(Script(0x030000));
    dialogs_->QueueAnswer(text);
    dialogs_->QueueAnswer(rom);
    dialogs_->ClearShown();
    Action("Exit1")->trigger();
    const QStringList questions = dialogs_->Texts(ScriptedDialogs::Kind::Question);
    QCOMPARE(questions, (QStringList{u"TEXT data not saved. Do you wish to save it?"_s,
                                     u"ROM data modified. Do you wish to save changes?"_s}));
    QStringList captions;
    for (const auto& d : dialogs_->shown()) {
      if (d.kind == ScriptedDialogs::Kind::Question) captions << d.caption;
    }
    QCOMPARE(captions, (QStringList{u"TEXT File Modified..."_s, u"ROM File Modified..."_s}));
    QCOMPARE(vt::ReadFileText(Script(0x030000)) != textBefore, text);
    QCOMPARE(vt::ReadFileBytes(ws_ / "demo.smc") == romBefore, true);  // the image is unchanged
    QCOMPARE(dialogs_->Messages().contains(u"ROM File saved successfully!"_s), rom);
    QVERIFY(!w_->myForm.isVisible());
    QVERIFY(!state_->rom.loaded());
    QVERIFY(!state_->mainWindowReady);
    QVERIFY(!w_->HexForm.HasBitmap());
  }

  void aFailedSaveAtCloseKeepsTheProgramOpen() {
    OpenDemo();
    TypeAfter(u"Welcome"_s, u"W"_s);
    fs::remove_all(ws_ / "Dumps");
    dialogs_->QueueAnswer(true);
    Action("Exit1")->trigger();
    QVERIFY(dialogs_->Messages().last().contains(u"The text was not saved"_s));
    QVERIFY(w_->myForm.isVisible());
    QVERIFY(state_->rom.loaded());
    QVERIFY(w_->TxtForm.Modified());
    // Answering No closes.
    dialogs_->QueueAnswer(false);
    Action("Exit1")->trigger();
    QVERIFY(!w_->myForm.isVisible());
  }

  // A write-protected script: Save Text File says how to go on; at Exit the
  // message says too that the editor stays open, and it does.
  void aFailedSaveSaysWhatToDo() {
    OpenDemo();
    TypeAfter(u"Welcome"_s, u"W"_s);
    const fs::path script = Script(0x030000);
    fs::permissions(script, fs::perms::owner_read | fs::perms::group_read,
                    fs::perm_options::replace);
    const QString failed =
        u"The text was not saved; the file on disk is unchanged: \"00030000.txt\" (the file is "
        u"write-protected). Make the file writable and save again, or save the text to another "
        u"file with File > Save Text File As..."_s;
    dialogs_->ClearShown();
    Action("SaveTextFile1")->trigger();
    QCOMPARE(dialogs_->Messages(), QStringList{failed});

    dialogs_->ClearShown();
    dialogs_->QueueAnswer(true);
    Action("Exit1")->trigger();
    QCOMPARE(dialogs_->Messages(),
             QStringList{failed + u"\nThe editor stays open with your changes: Exit again once the "
                                  u"text is saved, or answer No to close without saving it."_s});
    QVERIFY(w_->myForm.isVisible());
    QVERIFY(w_->TxtForm.Modified());

    // Made writable, Exit saves and closes.
    fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    dialogs_->QueueAnswer(true);
    Action("Exit1")->trigger();
    QVERIFY(!w_->myForm.isVisible());
    QVERIFY(vt::ReadFileText(script).find("WelcomeW to the town") != std::string::npos);
  }

  // A write-protected ROM: Save Rom File and the save at close both show the
  // one text for a ROM that cannot be saved, with the reason below; the file
  // stays as it was, the image stays modified and the program open.
  void aWriteProtectedRomIsNotSavedAndSaysWhy() {
    OpenDemo();
    const fs::path rom = ws_ / "demo.smc";
    const vt::Bytes before = vt::ReadFileBytes(rom);
    auto Names = [](const fs::path& folder) {
      std::set<std::string> names;
      for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
      }
      return names;
    };
    const std::set<std::string> names = Names(ws_);
    state_->rom.image()[0x1234] ^= 0xFF;
    state_->rom.romModified = true;
    QCOMPARE(::chmod(rom.c_str(), 0444), 0);  // refused for root too
    const QString expected =
        u"Fatal Error: Could not open ROM File for saving...\n\n"
        u"The ROM File is read-only. It was not saved; nothing was replaced."_s;
    dialogs_->ClearShown();
    Action("SaveRomFile1")->trigger();
    QCOMPARE(dialogs_->Messages(), QStringList{expected});

    dialogs_->ClearShown();
    dialogs_->QueueAnswer(true);  // save the ROM at close
    Action("Exit1")->trigger();
    QCOMPARE(dialogs_->Texts(ScriptedDialogs::Kind::Question),
             QStringList{u"ROM data modified. Do you wish to save changes?"_s});
    // At close, a line of ours says the program stays open.
    QCOMPARE(
        dialogs_->Messages(),
        QStringList{expected + u"\nThe editor stays open with your changes: Exit again once "
                               u"the ROM is saved, or answer No to close without saving it."_s});
    QVERIFY(w_->myForm.isVisible());
    QVERIFY(state_->rom.loaded());
    QVERIFY(state_->rom.romModified);
    QCOMPARE(::chmod(rom.c_str(), 0644), 0);
    QCOMPARE(vt::ReadFileBytes(rom), before);
    QCOMPARE(Names(ws_), names);  // nothing left beside it
  }

  // The ROM's save at close fails (the file is write-protected): the program
  // stays open with the changed image, still marked, and the file as it was.
  void aFailedRomSaveAtCloseKeepsTheImage() {
    OpenDemo();
    TypeAfter(u"Welcome"_s, u"W"_s);
    const fs::path rom = ws_ / "demo.smc";
    const vt::Bytes onDisk = vt::ReadFileBytes(rom);
    state_->rom.file[0x300] ^= 0xFF;  // as a patch or an insertion changes it
    state_->rom.romModified = true;
    const vt::Bytes image = state_->rom.file;
    QCOMPARE(::chmod(rom.c_str(), 0444), 0);
    dialogs_->QueueAnswer(false);  // the text: No
    dialogs_->QueueAnswer(true);   // the ROM: Yes
    dialogs_->ClearShown();
    Action("Exit1")->trigger();
    QCOMPARE(dialogs_->Texts(ScriptedDialogs::Kind::Question).size(), 2);
    QVERIFY2(dialogs_->Messages().value(0).startsWith(
                 u"Fatal Error: Could not open ROM File for saving..."_s),
             qPrintable(dialogs_->Messages().join(u'\n')));
    QVERIFY(w_->myForm.isVisible());
    QVERIFY(state_->mainWindowReady);
    QVERIFY(state_->rom.loaded());
    QVERIFY(state_->rom.romModified);
    QVERIFY(state_->rom.file == image);
    QVERIFY(w_->TxtForm.Modified());
    QVERIFY(w_->HexForm.HasBitmap());
    QVERIFY(vt::ReadFileBytes(rom) == onDisk);
    // Writable again, Yes saves the image and closes.
    QCOMPARE(::chmod(rom.c_str(), 0644), 0);
    dialogs_->QueueAnswer(false);
    dialogs_->QueueAnswer(true);
    Action("Exit1")->trigger();
    QVERIFY(!w_->myForm.isVisible());
    QVERIFY(vt::ReadFileBytes(rom) == image);
  }
};

QTEST_MAIN(EditorWindowTest)
#include "EditorWindowTest.moc"
