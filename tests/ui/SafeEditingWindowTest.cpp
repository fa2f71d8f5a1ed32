// Window tests of what keeps the translator's work: the close and block
// questions' Cancel, files changed on disk by another program, a second
// editor, the patch list that fails part way.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "EditorWindowFixture.h"
#include "TestFiles.h"
#include "editor/window/EditorWindows.h"
#include "editor/window/InsertProgressWindow.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/ui/MenuTable.h"
#include "varnel/ui/QtDialogs.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::editor;
using namespace varnel::editor::window;
using namespace Qt::StringLiterals;
using varnel::testing::L;
using varnel::testing::Q;
using varnel::ui::Answer;
using varnel::ui::ScriptedDialogs;
namespace fs = std::filesystem;
namespace vt = varnel::testing;

namespace {

// Root reads every file whatever its mode; without these two capabilities
// (this thread only, while the object lives) the mode refuses it as it
// refuses everybody else.
class FileModesApply {
 public:
  FileModesApply() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    active_ = ::syscall(SYS_capset, &header_, dropped) == 0;
  }
  ~FileModesApply() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  FileModesApply(const FileModesApply&) = delete;
  FileModesApply& operator=(const FileModesApply&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

}  // namespace

class SafeEditingWindowTest : public QObject, protected vt::EditorWindowFixture {
  Q_OBJECT

 private:
  // Types where the text editor's caret is.
  void TypeHere(const QString& typed) {
    Activate(&w_->TxtForm);
    Memo()->setFocus();
    QTest::keyClicks(Memo(), typed);
  }
  void TypeAfter(const QString& text, const QString& typed) {
    Activate(&w_->TxtForm);
    TypeInEditorAfter(text, typed);
  }
  // An IPS file that writes `bytes` at file offset `at`.
  fs::path WritePatch(const char* name, uint32_t at, const vt::Bytes& bytes) {
    vt::Bytes p = {'P',
                   'A',
                   'T',
                   'C',
                   'H',
                   static_cast<uint8_t>(at >> 16),
                   static_cast<uint8_t>(at >> 8),
                   static_cast<uint8_t>(at),
                   0,
                   static_cast<uint8_t>(bytes.size())};
    p.insert(p.end(), bytes.begin(), bytes.end());
    p.insert(p.end(), {'E', 'O', 'F'});
    const fs::path path = ws_ / name;
    vt::WriteFileBytes(path, p);
    return path;
  }
  // PATCH Rom File with the given files (the image was not modified before).
  void Patch(const QStringList& files) {
    dialogs_->QueueOpen(files);
    Action("PATCHRomFile1")->trigger();
  }
  // A panel of ours, in whichever window's bar it sits.
  QLabel* OurPanel(const QString& name) const {
    QLabel* label = w_->TxtForm.findChild<QLabel*>(name);
    return label ? label : w_->myForm.findChild<QLabel*>(name);
  }
  QString Note() const { return OurPanel(u"StatusBarNote"_s)->text(); }
  QList<ScriptedDialogs::Shown> Questions() const {
    QList<ScriptedDialogs::Shown> q;
    for (const auto& d : dialogs_->shown()) {
      if (d.kind == ScriptedDialogs::Kind::Question) q << d;
    }
    return q;
  }

 private slots:
  void init() {
    MakeScratch("safe-editing-ui");
    QVERIFY(varnel::demo::WriteDemoWorkspace(ws_).ok);
    StartWindows();
  }
  void cleanup() { TearDown(); }

  // Escape on a real question box is Cancel; the box keeps its question icon
  // and offers Yes, No and Cancel with Yes the default.
  void escapeOnTheQtQuestionIsCancel() {
    varnel::ui::QtDialogs dialogs;
    QString icon;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      icon = box->icon() == QMessageBox::Question ? u"question"_s : u"other"_s;
      for (QAbstractButton* b : box->buttons()) buttons << b->text().remove(QLatin1Char('&'));
      QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
      QTest::keyClick(box, Qt::Key_Escape);
    });
    const Answer answer = dialogs.QuestionOrCancel(nullptr, u"TEXT data not saved."_s, u"T"_s);
    QCOMPARE(answer, Answer::Cancel);
    QCOMPARE(icon, u"question"_s);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{u"Cancel"_s, u"No"_s, u"Yes"_s}));
  }

  void cancelOnACloseQuestionKeepsEverything_data() {
    QTest::addColumn<bool>("textEdited");
    QTest::addColumn<bool>("romModified");
    QTest::addColumn<int>("cancelAt");  // the question answered Cancel, from 0
    QTest::newRow("text question") << true << true << 0;
    QTest::newRow("ROM question after No") << true << true << 1;
    QTest::newRow("ROM question alone") << false << true << 0;
  }
  void cancelOnACloseQuestionKeepsEverything() {
    QFETCH(bool, textEdited);
    QFETCH(bool, romModified);
    QFETCH(int, cancelAt);
    OpenDemo();
    if (textEdited) TypeAfter(u"Welcome"_s, u"W"_s);
    state_->rom.romModified = romModified;
    const vt::Bytes romBefore = vt::ReadFileBytes(ws_ / "demo.smc");
    const std::string textBefore = vt::ReadFileText(Script(0x030000));
    for (int i = 0; i < cancelAt; ++i) dialogs_->QueueAnswer(Answer::No);
    dialogs_->QueueAnswer(Answer::Cancel);
    dialogs_->ClearShown();
    Action("Exit1")->trigger();
    const auto questions = Questions();
    QCOMPARE(questions.size(), cancelAt + 1);
    for (const auto& q : questions) QVERIFY(q.withCancel);
    QVERIFY(w_->myForm.isVisible());
    QVERIFY(state_->rom.loaded());
    QVERIFY(state_->mainWindowReady);
    QCOMPARE(w_->TxtForm.Modified(), textEdited);
    QCOMPARE(state_->rom.romModified, romModified);
    QCOMPARE(vt::ReadFileText(Script(0x030000)), textBefore);
    QVERIFY(vt::ReadFileBytes(ws_ / "demo.smc") == romBefore);
    QVERIFY(dialogs_->Messages().isEmpty());
    // The texts and captions stay as they were; No twice then closes.
    dialogs_->QueueAnswer(Answer::No);
    dialogs_->QueueAnswer(Answer::No);
    dialogs_->ClearShown();
    Action("Exit1")->trigger();
    QVERIFY(!w_->myForm.isVisible());
  }

  // Escape on the block question stays on the block shown with its edits.
  void cancelOnTheBlockQuestionStaysOnTheBlock() {
    OpenDemo();
    TypeAfter(u"Welcome to the town"_s, u"XY"_s);
    const QString edited = Memo()->toPlainText();
    const std::string fileBefore = vt::ReadFileText(Script(0x030000));
    ClickString(2);
    dialogs_->QueueAnswer(Answer::Cancel);
    dialogs_->ClearShown();
    ClickBlock(1);
    const auto questions = Questions();
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].text, u"Current data not saved. Do you wish to save it?"_s);
    QCOMPARE(questions[0].caption, u"File Modified..."_s);
    QVERIFY(questions[0].withCancel);
    QCOMPARE(w_->cmForm.SelectedBlock(), 0);
    QCOMPARE(w_->cmForm.SelectedString(), 2);
    QCOMPARE(state_->currentBlock, 0u);
    QCOMPARE(state_->currentPointerTable, state_->blocks[0].pointerTable);
    QCOMPARE(state_->scriptPath, Script(0x030000).string());
    QCOMPARE(Memo()->toPlainText(), edited);
    QVERIFY(w_->TxtForm.Modified());
    QCOMPARE(vt::ReadFileText(Script(0x030000)), fileBefore);
    QVERIFY(!fs::exists(Script(0x050000)));
    // No then goes on to block 1, the edits discarded.
    dialogs_->QueueAnswer(Answer::No);
    ClickBlock(1);
    QCOMPARE(state_->currentBlock, 1u);
    QCOMPARE(state_->scriptPath, Script(0x050000).string());
  }

  // Yes at the block question with a save that does not happen (here: the
  // file changed on disk and the user keeps the other program's text) stays on
  // the block with the edits, as Cancel does.
  void aSaveThatFailsAtTheBlockQuestionKeepsTheEdits() {
    OpenDemo();
    TypeAfter(u"Welcome to the town"_s, u"XY"_s);
    const QString edited = Memo()->toPlainText();
    const std::string other = "another program's text\r\n";
    vt::WriteFileText(Script(0x030000), other);
    ClickString(2);
    dialogs_->QueueAnswer(Answer::Yes);  // save it
    dialogs_->QueueAnswer(false);        // but do not write over the other program's text
    ClickBlock(1);
    QCOMPARE(state_->currentBlock, 0u);
    QCOMPARE(w_->cmForm.SelectedBlock(), 0);
    QCOMPARE(w_->cmForm.SelectedString(), 2);
    QCOMPARE(state_->scriptPath, Script(0x030000).string());
    QCOMPARE(Memo()->toPlainText(), edited);
    QVERIFY(w_->TxtForm.Modified());
    QCOMPARE(vt::ReadFileText(Script(0x030000)), other);
    QVERIFY(!fs::exists(Script(0x050000)));
  }

  // The editor's unsaved image against a file another program changed: told
  // at once; the save asks, No keeps the other program's bytes and the mark.
  void aRomChangedOnDiskIsToldAndTheSaveAsks() {
    OpenDemo();
    Patch({Q(WritePatch("mine.ips", 0x100, {0xAA}))});
    QVERIFY(state_->rom.romModified);
    vt::Bytes theirs = vt::ReadFileBytes(ws_ / "demo.smc");
    theirs[0x200] ^= 0xFF;
    dialogs_->ClearShown();
    vt::WriteFileBytes(ws_ / "demo.smc", theirs);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->Messages().size(), 1, 5000);
    QCOMPARE(dialogs_->Messages()[0],
             u"demo.smc changed on disk, and the editor holds unsaved changes of it.\n"
             "Save Rom File will ask before it writes over the other program's bytes."_s);
    dialogs_->ClearShown();
    dialogs_->QueueAnswer(false);
    Action("SaveRomFile1")->trigger();
    QCOMPARE(dialogs_->Texts(ScriptedDialogs::Kind::Question),
             QStringList{u"demo.smc changed on disk since it was opened. Overwrite it with the "
                         "editor's version?"_s});
    QVERIFY(dialogs_->Messages().isEmpty());
    QVERIFY(vt::ReadFileBytes(ws_ / "demo.smc") == theirs);
    QVERIFY(state_->rom.romModified);
    // Yes writes the editor's version; the next save asks nothing.
    dialogs_->ClearShown();
    dialogs_->QueueAnswer(true);
    Action("SaveRomFile1")->trigger();
    QCOMPARE(dialogs_->Messages(), QStringList{u"ROM File saved successfully!"_s});
    QVERIFY(vt::ReadFileBytes(ws_ / "demo.smc") == state_->rom.file);
    QVERIFY(!state_->rom.romModified);
    dialogs_->ClearShown();
    Action("SaveRomFile1")->trigger();
    QVERIFY(dialogs_->Texts(ScriptedDialogs::Kind::Question).isEmpty());
  }

  void aScriptChangedOnDiskIsToldAndTheSaveAsks() {
    OpenDemo();
    TypeAfter(u"Welcome"_s, u"W"_s);
    const std::string theirs = vt::ReadFileText(Script(0x030000)) + "// theirs\r\n";
    dialogs_->ClearShown();
    vt::WriteFileText(Script(0x030000), theirs);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->Messages().size(), 1, 5000);
    QVERIFY(dialogs_->Messages()[0].startsWith(u"00030000.txt changed on disk, and the editor"_s));
    dialogs_->ClearShown();
    dialogs_->QueueAnswer(false);
    Action("SaveTextFile1")->trigger();
    QCOMPARE(dialogs_->Texts(ScriptedDialogs::Kind::Question),
             QStringList{u"00030000.txt changed on disk since it was opened. Overwrite it with "
                         "the editor's version?"_s});
    QCOMPARE(vt::ReadFileText(Script(0x030000)), theirs);
    QVERIFY(w_->TxtForm.Modified());
    // At close, No to the overwrite keeps the program open with the work.
    dialogs_->QueueAnswer(Answer::Yes);
    dialogs_->QueueAnswer(false);
    Action("Exit1")->trigger();
    QVERIFY(w_->myForm.isVisible());
    QCOMPARE(vt::ReadFileText(Script(0x030000)), theirs);
    dialogs_->QueueAnswer(true);
    Action("SaveTextFile1")->trigger();
    QVERIFY(vt::ReadFileText(Script(0x030000)).find("WWelcome") != std::string::npos ||
            vt::ReadFileText(Script(0x030000)).find("WelcomeW") != std::string::npos);
    QVERIFY(!w_->TxtForm.Modified());
  }

  // Without unsaved changes a change on disk is read again and said in a
  // panel of ours; the two panels keep their texts.
  void unchangedFilesAreReloaded() {
    OpenDemo();
    const QString panel0 = Panel(0), panel1 = Panel(1);
    const std::string theirs = vt::ReadFileText(Script(0x030000)) + "// theirs\r\n";
    vt::WriteFileText(Script(0x030000), theirs);
    QTRY_VERIFY_WITH_TIMEOUT(Memo()->toPlainText().contains(u"// theirs"_s), 5000);
    QVERIFY(!w_->TxtForm.Modified());
    QCOMPARE(Note(), u"00030000.txt changed on disk and was reloaded."_s);
    QCOMPARE(Panel(0), panel0);
    QCOMPARE(Panel(1), panel1);

    vt::Bytes rom = vt::ReadFileBytes(ws_ / "demo.smc");
    rom[0x300] ^= 0x5A;
    vt::WriteFileBytes(ws_ / "demo.smc", rom);
    QTRY_VERIFY_WITH_TIMEOUT(state_->rom.file == rom, 5000);
    QCOMPARE(Note(), u"demo.smc changed on disk and was reloaded."_s);
    QVERIFY(!state_->rom.romModified);
    QVERIFY(dialogs_->Messages().isEmpty());
  }

  // The editor's own saves are no change on disk, also while the box that
  // says so is up (a real box runs the event loop until it is closed, and the
  // watcher has seen the write by then).
  void ourOwnSavesAreNoChangeOnDisk() {
    dialogs_->WhileMessageShown([] { QTest::qWait(700); });
    OpenDemo();
    TypeAfter(u"Welcome"_s, u"W"_s);
    dialogs_->ClearShown();
    Action("SaveTextFile1")->trigger();
    QTest::qWait(700);
    QCOMPARE(dialogs_->Messages(), QStringList{u"\"00030000.txt\" was saved successfully!"_s});
    QVERIFY(!w_->TxtForm.Modified());

    Patch({Q(WritePatch("mine.ips", 0x100, {0xAA}))});
    QVERIFY(state_->rom.romModified);
    dialogs_->ClearShown();
    Action("SaveRomFile1")->trigger();
    QTest::qWait(700);
    QCOMPARE(dialogs_->Messages(), QStringList{u"ROM File saved successfully!"_s});
    QVERIFY2(Note().isEmpty(), qPrintable(Note()));  // not "read again" either

    // Another program's change after our saves is still seen.
    dialogs_->WhileMessageShown({});
    TypeAfter(u"Welcome"_s, u"W"_s);
    dialogs_->ClearShown();
    vt::WriteFileText(Script(0x030000), vt::ReadFileText(Script(0x030000)) + "// theirs\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->Messages().size(), 1, 5000);
    QVERIFY(dialogs_->Messages()[0].startsWith(u"00030000.txt changed on disk, and the editor"_s));
  }

  // At the main window's default width the two panels keep their texts and
  // their room while ours show (the codes through the table, a reload note).
  void ourPanelsLeaveTheTwoPanelsTheirRoom() {
    auto panel = [this](const char* name) { return w_->myForm.findChild<QLabel*>(L(name)); };
    QApplication::processEvents();
    const int x0 = panel("StatusBar1Panel0")->x(), x1 = panel("StatusBar1Panel1")->x();
    OpenDemo();  // the sample's data file loads its table
    QLabel* codes = OurPanel(u"StatusBar1Codes"_s);
    QTRY_VERIFY(codes->isVisible());
    QVERIFY(codes->text().startsWith(u"codes "_s));
    vt::WriteFileText(Script(0x030000), vt::ReadFileText(Script(0x030000)) + "// theirs\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(Note(), u"00030000.txt changed on disk and was reloaded."_s, 5000);
    QCOMPARE(w_->myForm.width(), 320);
    QApplication::processEvents();
    const QRect bar = w_->myForm.statusBar()->rect();
    for (const char* name : {"StatusBar1Panel0", "StatusBar1Panel1"}) {
      const QLabel* p = panel(name);
      const int needed = p->fontMetrics().horizontalAdvance(p->text());
      QVERIFY2(p->isVisible() && p->width() >= needed &&
                   bar.contains(p->geometry().adjusted(0, 0, -1, -1)),
               qPrintable(p->text() + u" in "_s + QString::number(p->width()) + u" px"_s));
    }
    QCOMPARE(panel("StatusBar1Panel0")->x(), x0);
    QCOMPARE(panel("StatusBar1Panel1")->x(), x1);
  }

  // A regular script that cannot be read empties the editor; Save Text File
  // then refuses to write the emptied (or newly typed) text over it, and Save
  // Text File As still writes it elsewhere.
  void anUnreadableScriptIsNotWrittenOver() {
    OpenDemo();
    const std::string theirs = ".STRING 0\r\nkept\r\n.ENDS\r\n";
    vt::WriteFileText(Script(0x050000), theirs);
    QCOMPARE(::chmod(Script(0x050000).c_str(), 0200), 0);  // writable, not readable
    {
      const FileModesApply modes;
      if (std::ifstream(Script(0x050000)).good()) QSKIP("this user reads a file of mode 0200");
      dialogs_->ClearShown();
      ClickBlock(1);
      QCOMPARE(dialogs_->Messages(),
               QStringList{u"The script text file could not be read; the text editor was "
                           "emptied: 00050000.txt"_s});
      QVERIFY(Memo()->toPlainText().isEmpty());
      for (const bool typed : {false, true}) {
        if (typed) TypeHere(u"typed"_s);
        dialogs_->ClearShown();
        Action("SaveTextFile1")->trigger();
        QCOMPARE(dialogs_->Messages(),
                 QStringList{u"The text was not saved: the script text file could not be read, "
                             "so the text editor does not hold what it holds, and saving would "
                             "write over it. Nothing was written; Save Text File As... writes "
                             "the text to another file: 00050000.txt"_s});
        QCOMPARE(w_->TxtForm.Modified(), typed);
      }
      const fs::path copy = dir_->path() / "copy.txt";
      dialogs_->QueueSave(Q(copy));
      Action("SaveTextFileAs1")->trigger();
      QVERIFY(vt::ReadFileText(copy).find("typed") != std::string::npos);
    }
    QCOMPARE(::chmod(Script(0x050000).c_str(), 0644), 0);
    QCOMPARE(vt::ReadFileText(Script(0x050000)), theirs);
  }

  // Unsaved changes of the image hold the ROM's lock: an in-place command
  // waits and then fails, and a second editor opening it is told.
  void unsavedChangesHoldTheRom() {
    OpenDemo();
    QVERIFY(!w_->myForm.HoldsRomLock());
    Patch({Q(WritePatch("mine.ips", 0x100, {0xAA}))});
    QVERIFY(w_->myForm.HoldsRomLock());
    const vt::Bytes before = vt::ReadFileBytes(ws_ / "demo.smc");
    const fs::path cli = WritePatch("cli.ips", 0x1120, {0xBB});
    const vt::CmdRun run = vt::RunProgram(
        VARNEL2_EXE,
        "patch \"" + (ws_ / "demo.smc").string() + "\" \"" + cli.string() + "\" --in-place",
        dir_->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.find("an editor holds unsaved changes") != std::string::npos, run.err.c_str());
    QVERIFY(vt::ReadFileBytes(ws_ / "demo.smc") == before);

    EditorState second;
    ScriptedDialogs secondDialogs;
    {
      EditorWindows other(second, secondDialogs, nullptr);
      second.startDir = ws_.string();
      secondDialogs.QueueOpen(Q(ws_ / "demo.smc"));
      secondDialogs.QueueCancel();
      other.myForm.findChild<QAction*>(u"OpenBinaryTextData1"_s)->trigger();
      QCOMPARE(secondDialogs.Messages(),
               QStringList{u"demo.smc is held by another editor with unsaved changes.\n"
                           "Saving here, or there, writes over the other one's changes."_s});
    }
    // The save lets it go.
    Action("SaveRomFile1")->trigger();
    QVERIFY(!w_->myForm.HoldsRomLock());
    QCOMPARE(vt::RunProgram(VARNEL2_EXE,
                            "patch \"" + (ws_ / "demo.smc").string() + "\" \"" + cli.string() +
                                "\" --in-place",
                            dir_->path())
                 .exitCode,
             0);
  }

  // A FIFO as a block's script: the selection neither hangs nor reads it, and
  // Save Text File does not write into it.
  void aFifoScriptIsRefused() {
    OpenDemo();
    QCOMPARE(::mkfifo(Script(0x050000).c_str(), 0600), 0);
    dialogs_->ClearShown();
    ClickBlock(1);
    QCOMPARE(dialogs_->Messages(),
             QStringList{u"The script text file is not a regular file (a pipe, a device or a "
                         "folder), so it is neither read nor written; the text editor was "
                         "emptied: 00050000.txt"_s});
    QVERIFY(Memo()->toPlainText().isEmpty());
    TypeHere(u"typed"_s);
    dialogs_->ClearShown();
    Action("SaveTextFile1")->trigger();
    QCOMPARE(dialogs_->Messages(),
             QStringList{u"The text was not saved: the script text file is not a regular file (a "
                         "pipe, a device or a folder): 00050000.txt"_s});
    QVERIFY(w_->TxtForm.Modified());
  }

  // The windows of a new run with the session file of this test.
  void Restart() {
    if (!settings_) {
      settings_ =
          std::make_unique<QSettings>(Q(dir_->path() / "settings.ini"), QSettings::IniFormat);
    }
    w_.reset();
    StartWindows();
  }

  // Paths typed relative to the working folder are written down absolute,
  // so the session reopens the same files from another folder.
  void theSessionKeepsAbsolutePaths() {
    Restart();
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Q(ws_)));
    w_->myForm.OpenFromCommandLine(u"./demo.smc"_s, u"Dumps/../demo-data.txt"_s);
    QCOMPARE(state_->rom.romPath, (ws_ / "demo.smc").string());
    // Another workspace in another folder, where the same names mean other files.
    const fs::path other = dir_->path() / "other";
    QVERIFY(varnel::demo::WriteDemoWorkspace(other).ok);
    QVERIFY(QDir::setCurrent(Q(other)));
    Restart();
    settings_->sync();
    QCOMPARE(settings_->value(u"session/rom/path"_s).toString(), Q(ws_ / "demo.smc"));
    QCOMPARE(settings_->value(u"session/data/path"_s).toString(), Q(ws_ / "demo-data.txt"));
    Action("ReopenLastSession1")->trigger();
    QCOMPARE(state_->rom.romPath, (ws_ / "demo.smc").string());
    QCOMPARE(state_->scriptPath, Script(0x030000).string());
    w_->myForm.findChild<QMenu*>(u"RecentFiles1"_s)->actions()[0]->trigger();
    QCOMPARE(state_->rom.romPath, (ws_ / "demo.smc").string());
    QVERIFY(QDir::setCurrent(before));
  }

  // A session an older version wrote with relative paths names no file for
  // certain: it is refused, and so is such a recent entry (which goes).
  void anOlderSessionWithRelativePathsCannotBeReopened() {
    {
      QSettings old(Q(dir_->path() / "settings.ini"), QSettings::IniFormat);
      old.setValue(u"session/rom/path"_s, u"demo.smc"_s);
      old.setValue(u"session/data/path"_s, u"demo-data.txt"_s);
      old.beginWriteArray(u"recent"_s, 1);
      old.setArrayIndex(0);
      old.setValue(u"rom"_s, u"demo.smc"_s);
      old.setValue(u"data"_s, u"demo-data.txt"_s);
      old.endArray();
    }
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Q(ws_)));  // where the names would even resolve
    Restart();
    Action("ReopenLastSession1")->trigger();
    QCOMPARE(dialogs_->Messages(),
             QStringList{u"The last session was written by an older version, which kept this "
                         "path as it was typed, relative to a folder it did not write down:\n"
                         "demo.smc\nIt cannot be reopened; open the ROM and its data file "
                         "again."_s});
    QVERIFY(!state_->rom.loaded());
    dialogs_->ClearShown();
    w_->myForm.findChild<QMenu*>(u"RecentFiles1"_s)->actions()[0]->trigger();
    QVERIFY(dialogs_->Messages().value(0).startsWith(u"This entry was written by an older"_s));
    QVERIFY(!state_->rom.loaded());
    settings_->sync();
    QCOMPARE(settings_->beginReadArray(u"recent"_s), 0);
    settings_->endArray();
    QVERIFY(QDir::setCurrent(before));
  }

  // Insert Translation refuses as the command does: a block in the spare area.
  void insertTranslationKeepsOtherBlocks() {
    vt::WriteFileText(ws_ / "demo-data.txt", vt::ReadFileText(ws_ / "demo-data.txt") +
                                                 ".BLOCK $C4A000 $C40000 $C40000 2\n");
    OpenDemo();
    const vt::Bytes image = state_->rom.file;
    dialogs_->QueueOpen(Q(ws_ / "demo.tbl"));
    Action("LoadTableFile1")->trigger();
    Action("InsertTranslation1")->trigger();
    QListWidget* list = w_->InsertForm.List();
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
    QVERIFY2(entries.contains(u"the spare area 048000-04FFFF would be written over block 3's "
                              "pointer table at 04A000-04A003"_s),
             qPrintable(entries.join(u'\n')));
    QVERIFY(state_->rom.file == image);
    QVERIFY(!state_->rom.romModified);
  }

  // Save Text File As... writes a copy where the user says; the block's own
  // file and its unsaved mark stay.
  void saveTextFileAsWritesACopy() {
    QVERIFY(varnel::ui::IsAddition(Action("SaveTextFileAs1")));
    QCOMPARE(Action("SaveTextFileAs1")->text(), u"Save Text File As..."_s);
    OpenDemo();
    TypeAfter(u"Welcome"_s, u"W"_s);
    const std::string own = vt::ReadFileText(Script(0x030000));
    const fs::path copy = dir_->path() / "copy.txt";
    dialogs_->QueueSave(Q(copy));
    dialogs_->ClearShown();
    Action("SaveTextFileAs1")->trigger();
    QCOMPARE(dialogs_->shown()[0].caption, u"Save Text File As"_s);
    QCOMPARE(dialogs_->shown()[0].save.fileName, u"00030000.txt"_s);
    QCOMPARE(dialogs_->Messages(), QStringList{u"\"copy.txt\" was saved successfully!"_s});
    const std::string written = vt::ReadFileText(copy);
    QVERIFY(written.find("WelcomeW") != std::string::npos ||
            written.find("WWelcome") != std::string::npos);
    QVERIFY(written.find("\r\n") != std::string::npos);
    QCOMPARE(vt::ReadFileText(Script(0x030000)), own);
    QVERIFY(w_->TxtForm.Modified());
    // Choosing the block's own file is Save Text File.
    dialogs_->QueueSave(Q(Script(0x030000)));
    Action("SaveTextFileAs1")->trigger();
    QVERIFY(!w_->TxtForm.Modified());
    QCOMPARE(vt::ReadFileText(Script(0x030000)), written);
  }

  // A list with a bad patch in it applies none of them and says so.
  void aPatchListWithABadFileAppliesNothing() {
    OpenDemo();
    const vt::Bytes image = state_->rom.file;
    vt::WriteFileBytes(ws_ / "bad.ips", {'I', 'P', 'S'});
    dialogs_->ClearShown();
    Patch({Q(WritePatch("1.ips", 0x100, {0xAA})), Q(ws_ / "bad.ips"),
           Q(WritePatch("3.ips", 0x101, {0xBB}))});
    QCOMPARE(dialogs_->Messages(),
             (QStringList{u"Not a valid \"PATCH\" file!"_s,
                          u"bad.ips was not applied, so none of the 3 patches was: the image is "
                          "as it was before PATCH Rom File."_s}));
    QVERIFY(state_->rom.file == image);
    QVERIFY(!state_->rom.romModified);
    dialogs_->ClearShown();
    Action("Exit1")->trigger();
    QVERIFY(dialogs_->Texts(ScriptedDialogs::Kind::Question).isEmpty());
    QVERIFY(!w_->myForm.isVisible());
  }
};

QTEST_MAIN(SafeEditingWindowTest)
#include "SafeEditingWindowTest.moc"
