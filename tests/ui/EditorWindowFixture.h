#pragma once

// The editor's seven windows for the window tests: a scratch folder with the
// workspace folder "work space" in it, the state, scripted dialogs and the
// forms, and the controls the tests reach by name. A Qt Test class derives
// from it and keeps its own slots.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QSettings>
#include <QtTest>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "TestFiles.h"
#include "WindowTestText.h"
#include "editor/window/EditorWindows.h"
#include "editor/window/VideoBox.h"
#include "varnel/demo/DemoRom.h"
#include "varnel/editor/ScriptTextFile.h"
#include "varnel/ui/ScriptedDialogs.h"

namespace varnel::testing {

class EditorWindowFixture {
 protected:
  std::unique_ptr<ScratchDir> dir_;
  std::unique_ptr<QSettings> settings_;  // none unless the test makes them
  std::unique_ptr<editor::EditorState> state_;
  std::unique_ptr<ui::ScriptedDialogs> dialogs_;
  std::unique_ptr<editor::window::EditorWindows> w_;
  std::filesystem::path ws_;

  // A fresh scratch folder; the test writes its workspace into ws_.
  void MakeScratch(const std::string& tag) {
    dir_ = std::make_unique<ScratchDir>(tag);
    ws_ = dir_->path() / "work space";
  }
  // The windows of one run of the program, shown, their dialogs starting in ws_.
  void StartWindows() {
    state_ = std::make_unique<editor::EditorState>();
    dialogs_ = std::make_unique<ui::ScriptedDialogs>();
    w_ = std::make_unique<editor::window::EditorWindows>(*state_, *dialogs_, settings_.get());
    state_->startDir = ws_.string();
    w_->Show();
  }
  // The windows first, the scratch folder last.
  void TearDown() {
    w_.reset();
    dialogs_.reset();
    state_.reset();
    settings_.reset();
    dir_.reset();
  }
  // What the scripted dialogs were left with at the end of a test.
  struct DialogsLeft {
    int unanswered = 0;   // questions and boxes the test did not expect
    bool queued = false;  // answers queued that no dialog took
  };
  // Tears down and then says what the dialogs were left with, for cleanup()
  // to check: a check that fails before the teardown would leave this test's
  // windows to the next one, which then crashes and hides every later result.
  DialogsLeft TearDownLeaving() {
    DialogsLeft left;
    if (dialogs_) left = {dialogs_->unanswered(), !dialogs_->QueuesEmpty()};
    TearDown();
    return left;
  }

  QAction* Action(const char* name) const { return w_->myForm.findChild<QAction*>(L(name)); }
  QPlainTextEdit* Memo() const {
    return w_->TxtForm.findChild<QPlainTextEdit*>(QStringLiteral("TDMemo"));
  }
  QListView* List(const char* name) const { return w_->cmForm.findChild<QListView*>(L(name)); }
  QString Panel(int i) const {
    return w_->myForm
        .findChild<QLabel*>(i == 0 ? QStringLiteral("StatusBar1Panel0")
                                   : QStringLiteral("StatusBar1Panel1"))
        ->text();
  }
  std::filesystem::path Script(uint32_t table) const {
    return ws_ / "Dumps" / editor::ScriptFileName(table);
  }
  const QImage& Picture() const { return *w_->myForm.Video()->presentedImage(); }

  // The sample's data file without the line that names its table: the editor
  // then starts without a table, as with a data file of its own.
  void DropDemoTable() {
    const std::filesystem::path data = ws_ / "demo-data.txt";
    std::string text = ReadFileText(data);
    const size_t at = text.find(".INSERTTABLE");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) + 1 - at);
    WriteFileText(data, text);
  }
  // A scratch folder with the sample workspace whose data file names no table:
  // the tests that start without one.
  void WriteDemoWithoutTable(const std::string& tag) {
    MakeScratch(tag);
    QVERIFY(varnel::demo::WriteDemoWorkspace(ws_).ok);
    DropDemoTable();
  }
  // Open ROM File with the sample ROM, then its data file.
  void OpenDemo() {
    dialogs_->QueueOpen(Q(ws_ / "demo.smc"));
    dialogs_->QueueOpen(Q(ws_ / "demo-data.txt"));
    Action("OpenBinaryTextData1")->trigger();
    QVERIFY(state_->rom.loaded());
  }
  void Activate(QWidget* window) {
    QApplication::setActiveWindow(window);
    QCOMPARE(QApplication::activeWindow(), window);
  }
  void ClickBlock(int row) {
    QListView* list = List("bList");
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }
  void ClickString(int row) {
    QListView* list = List("pList");
    list->scrollTo(list->model()->index(row, 0));
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }
  // Types just after the first `text` in the text editor (its window made
  // active by the caller).
  void TypeInEditorAfter(const QString& text, const QString& typed) {
    QTextCursor c = Memo()->document()->find(text);
    QVERIFY(!c.isNull());
    c.clearSelection();
    Memo()->setTextCursor(c);
    Memo()->setFocus();
    // Key clicks carry Latin-1 letters only; other text goes in as a paste would.
    bool ascii = true;
    for (QChar ch : typed) ascii = ascii && ch.unicode() < 0x80;
    if (ascii) {
      QTest::keyClicks(Memo(), typed);
    } else {
      Memo()->textCursor().insertText(typed);
    }
  }
};

}  // namespace varnel::testing
