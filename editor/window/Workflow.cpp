/*
 * Builds the workflow's parts around one shared context, then ties them to the main window in two
 * ways: menu items that call a part's commands, and main window signals passed on to the parts.
 * The parts come first, then the menus, then the signal connections, because the later steps use
 * pointers to the earlier ones. Menu commands bound to a part run through the context's Guarded,
 * so an exception ends there and doesn't travel into Qt.
 */
#include "editor/window/Workflow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "editor/window/MenuCaptions.h"
#include "editor/window/PatchCommands.h"
#include "editor/window/PreviewExport.h"
#include "editor/window/ScriptMarks.h"
#include "editor/window/SessionCommands.h"
#include "editor/window/TranslationCommands.h"
#include "editor/window/TranslationMessages.h"
#include "editor/window/WorkflowContext.h"
#include "varnel/editor/PatchMessages.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/MenuTable.h"

using varnel::ui::FromAscii;

namespace varnel::editor::window {

namespace {
namespace m = messages::workflow;
namespace pm = messages::patch;

// The & marks the mnemonic letter in a Qt menu, G here and F in the next caption, so the two don't
// compete within the View menu.
constexpr std::string_view kPreviewGameFont1 = "Preview Translation in &Game Font";
constexpr std::string_view kFollowCaret1 = "Preview &Follows the Caret";
}  // namespace

// The members are initialized in the order the header declares them, not the order written here.
// The session takes *marks_, so marks_ must stay declared before session_, and c_ before every
// part. Destruction runs the other way, so the context goes last. A null settings pointer is
// passed on as it is.
Workflow::Workflow(EditorState& state, ui::Dialogs& dialogs, EditorWindows& windows,
                   QSettings* settings)
    : c_(new WorkflowContext{state, dialogs, windows}),
      marks_(std::make_unique<ScriptMarks>(*c_)),
      session_(std::make_unique<SessionCommands>(*c_, *marks_, settings)),
      export_(std::make_unique<PreviewExport>(*c_)),
      patch_(std::make_unique<PatchCommands>(*c_, settings)),
      translation_(std::make_unique<TranslationCommands>(*c_)) {
  // Needs every part constructed, since the menu callbacks store the raw pointers taken with
  // get().
  AddMenuItems();

  // The selections and the close run inside guarded handlers already. The
  // marks come first: the session remembers what they have shown.
  MainWindow& main = windows.myForm;
  connect(&main, &MainWindow::BlockShown, this, [this] {
    marks_->MarkAll();
    marks_->RefreshIfShown();
    session_->BlockShown();
  });
  connect(&main, &MainWindow::StringShown, this, [this](SelectionTrigger trigger) {
    marks_->StringShown(trigger);
    session_->StringShown(trigger);
  });
  connect(&main, &MainWindow::DataFileLoaded, this,
          [this](const QString& path) { session_->DataFileLoaded(path); });
  connect(&main, &MainWindow::Closing, this, [this] { session_->RememberAll(true); });
  // This is the action's own signal, not a report from a handler that is already guarded, so the
  // work needs its own boundary.
  connect(main.VariableWidthItem(), &QAction::triggered, this, [this] {
    c_->Guarded([this] {
      marks_->MarkAll();
      marks_->RefreshIfShown();
    });
  });
  // Whichever command saved the image (the menu item, PATCH Rom File's offer, the
  // close question): the session's stamp is of the file as it now is.
  connect(&main, &MainWindow::RomSaved, this, [this] { session_->RomSaved(); });
  // A table now loaded measures every string in the game's box.
  connect(&main, &MainWindow::TableLoaded, this, [this] {
    // One boundary holds both calls: if the session's step throws, the marks' step is skipped.
    c_->Guarded([this] {
      session_->TableLoaded();
      marks_->TableLoaded();
    });
  });
}

// Defined here, where the parts are complete types: the header only forward-declares them, and
// unique_ptr can't delete an incomplete type.
Workflow::~Workflow() = default;

CheckWindow& Workflow::CheckForm() const {
  return marks_->CheckForm();
}

QImage Workflow::PreviewPicture(int scale) const {
  return export_->PreviewPicture(scale);
}

// --- Menus -------------------------------------------------------------------

void Workflow::AddMenuItems() {
  MainWindow& main = c_->w.myForm;
  // Like the editor's own items, ours work from every window of the program.
  ui::MenuBuilder b(&main, Qt::ApplicationShortcut, this);
  // Turns a part's member function into a guarded callback without arguments. It fits only void
  // commands that take nothing, so the items that need their checked state are connected to
  // toggled instead. The captured part pointer stays good because no part is replaced after
  // construction.
  auto on = [this]<typename Part>(Part* part, void (Part::*command)()) {
    return [this, part, command] { c_->Guarded([part, command] { (part->*command)(); }); };
  };
  auto caption = [](std::string_view text) { return FromAscii(text); };
  const QString separator = QStringLiteral("-");

  // File: a group of ours after the separator that follows "S&ave Rom File",
  // closed by a separator of ours, so "E&xit" stays the last item and every
  // separator of the editor's own still follows its item.
  QMenu* file = main.FileMenu();
  // The result is used by position below: exported[1] is Copy Preview and back() is Reopen Last
  // Session. An item added to this list can shift those anchors.
  const std::vector<QAction*> exported = b.AddAfter(
      file, main.SaveRomSeparator(),
      {
          {"ExportPreview1",
           caption(m::ExportPreview1),
           {},
           on(export_.get(), &PreviewExport::ExportPreview),
           ui::kAddition},
          {"CopyPreview1", caption(m::CopyPreview1), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
           on(export_.get(), &PreviewExport::CopyPreview), ui::kAddition},
          {"NWorkflow1", separator, {}, {}, ui::kAddition},
          {"ReopenLastSession1",
           caption(m::ReopenLastSession1),
           {},
           on(session_.get(), &SessionCommands::ReopenLastSession),
           ui::kAddition},
      });
  namespace t = messages::translation;
  // Anchored on Copy Preview, so the two translation items land before the separator NWorkflow1
  // and share the preview items' group.
  b.AddAfter(file, exported[1],
             {{"ExportTranslation1",
               caption(t::ExportTranslation1),
               {},
               on(translation_.get(), &TranslationCommands::ExportTranslation),
               ui::kAddition},
              {"ImportTranslation1",
               caption(t::ImportTranslation1),
               {},
               on(translation_.get(), &TranslationCommands::ImportTranslation),
               ui::kAddition}});
  QMenu* recent = b.AddSubmenuAfter(file, exported.back(), "RecentFiles1", caption(m::RecentFiles1),
                                    ui::kAddition);
  // A submenu sits in its parent as its menuAction, which therefore serves as the anchor for the
  // closing separator.
  b.AddAfter(file, recent->menuAction(), {{"NWorkflow2", separator, {}, {}, ui::kAddition}});

  // Edit: directly after "PATCH Rom File".
  const std::vector<QAction*> patching =
      b.AddAfter(main.EditMenu(), main.PatchRomItem(),
                 {{"CreatePatch1",
                   caption(pm::CreatePatch1),
                   {},
                   on(patch_.get(), &PatchCommands::CreatePatch),
                   ui::kAddition},
                  {"FixHeaderChecksum1",
                   caption(pm::FixHeaderChecksum1),
                   {},
                   on(patch_.get(), &PatchCommands::FixHeaderChecksum),
                   ui::kAddition},
                  {"FixChecksumOnSave1",
                   caption(pm::FixChecksumOnSave1),
                   {},
                   {},
                   ui::kAddition | ui::kCheckable}});
  QAction* fixOnSave = patching.back();
  // Set before the connection below, so that showing the stored state doesn't call
  // SetFixChecksumOnSave.
  fixOnSave->setChecked(c_->state.fixChecksumOnSave);
  connect(fixOnSave, &QAction::toggled, this,
          [this](bool on) { patch_->SetFixChecksumOnSave(on); });

  // A menu of ours after the editor's own.
  QMenu* tools = b.AddMenu(main.menuBar(), "Tools1", caption(m::Tools1), ui::kAddition);
  b.Add(tools, {"CheckScript1",
                caption(m::CheckScript1),
                {},
                on(marks_.get(), &ScriptMarks::ShowScriptCheck),
                ui::kAddition});
  // Shortcuts here apply to the whole application, and Qt triggers neither of two actions that
  // share an ambiguous key. A new item must avoid Ctrl+Shift+C, F, N and G.
  b.Add(tools, {"FindInStrings1", caption(t::FindInStrings1),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
                on(translation_.get(), &TranslationCommands::FindInStrings), ui::kAddition});
  b.Add(tools, {"NextUntranslated1", caption(t::NextUntranslated1),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
                on(translation_.get(), &TranslationCommands::NextUntranslated), ui::kAddition});
  b.Add(tools,
        {"GoToString1", caption(t::GoToString1), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G),
         on(translation_.get(), &TranslationCommands::GoToString), ui::kAddition});
  // Capturing this reference by reference binds the lambda to the EditorState itself, not to the
  // local name, so it stays valid after this method returns.
  EditorState& state = c_->state;
  QAction* comments = b.Add(
      tools,
      {"SourceComments1", caption(t::SourceComments1), {}, {}, ui::kAddition | ui::kCheckable});
  connect(comments, &QAction::toggled, this,
          [&state](bool on) { state.skeletonSourceComments = on; });

  // The session was constructed before any menu existed, so it gets its Reopen item and Recent
  // Files submenu only now.
  session_->SetMenuItems(exported.back(), recent);

  // View: a group of ours after the editor's own items.
  const std::vector<QAction*> view =
      b.AddAll(main.ViewMenu(),
               {{"NWorkflow3", separator, {}, {}, ui::kAddition},
                {"PreviewGameFont1",
                 caption(kPreviewGameFont1),
                 {},
                 on(marks_.get(), &ScriptMarks::PreviewInGameFont),
                 ui::kAddition | ui::kCheckable},
                {"FollowCaret1", caption(kFollowCaret1), {}, {}, ui::kAddition | ui::kChecked}});
  // view[0] is the separator, so the two items start at index 1. Follow Caret has no callback and
  // starts checked; the marks receive the action itself.
  marks_->SetItems(view[1], view[2]);
}

}  // namespace varnel::editor::window
