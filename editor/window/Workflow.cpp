#include "editor/window/Workflow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "editor/window/PatchCommands.h"
#include "editor/window/PreviewExport.h"
#include "editor/window/ScriptMarks.h"
#include "editor/window/SessionCommands.h"
#include "editor/window/WorkflowContext.h"
#include "varnel/editor/EditorMessages.h"
#include "varnel/ui/Conversions.h"

using varnel::ui::FromAscii;

namespace varnel::editor::window {

namespace {

namespace m = messages::workflow;

// Marks our additions, so that a look at the menus can tell them from the
// editor's own items.
constexpr const char* kAdditionProperty = "varnelAddition";

}  // namespace

Workflow::Workflow(EditorState& state, ui::Dialogs& dialogs, EditorWindows& windows,
                   QSettings* settings)
    : c_(new WorkflowContext{state, dialogs, windows}),
      marks_(std::make_unique<ScriptMarks>(*c_)),
      session_(std::make_unique<SessionCommands>(*c_, *marks_, settings)),
      export_(std::make_unique<PreviewExport>(*c_)),
      patch_(std::make_unique<PatchCommands>(*c_)) {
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
  connect(main.VariableWidthItem(), &QAction::triggered, this, [this] {
    c_->Guarded([this] {
      marks_->MarkAll();
      marks_->RefreshIfShown();
    });
  });
  connect(main.SaveRomItem(), &QAction::triggered, this, [this] { session_->RomSaved(); });
}

Workflow::~Workflow() = default;

CheckWindow& Workflow::CheckForm() const {
  return marks_->CheckForm();
}

QImage Workflow::PreviewPicture(int scale) const {
  return export_->PreviewPicture(scale);
}

// --- Menus -------------------------------------------------------------------

QAction* Workflow::NewAction(const char* name, std::string_view caption) {
  MainWindow& main = c_->w.myForm;
  auto* action = new QAction(FromAscii(caption), &main);
  action->setObjectName(QLatin1String(name));
  action->setProperty(kAdditionProperty, true);
  action->setShortcutContext(Qt::ApplicationShortcut);
  main.addAction(action);  // its shortcut works wherever the menu is
  return action;
}

void Workflow::AddMenuItems() {
  MainWindow& main = c_->w.myForm;
  auto on = [this]<typename Part>(Part* part, void (Part::*command)()) {
    return [this, part, command] { c_->Guarded([part, command] { (part->*command)(); }); };
  };
  auto separator = [this](const char* name) {
    QAction* s = NewAction(name, {});
    s->setSeparator(true);
    return s;
  };

  // File: a group of ours after the separator that follows "S&ave Rom File",
  // closed by a separator of ours, so "E&xit" stays the last item and every
  // separator of the editor's own still follows its item.
  QMenu* file = main.FileMenu();
  QAction* exportPreview = NewAction("ExportPreview1", m::ExportPreview1);
  connect(exportPreview, &QAction::triggered, this,
          on(export_.get(), &PreviewExport::ExportPreview));
  QAction* copyPreview = NewAction("CopyPreview1", m::CopyPreview1);
  copyPreview->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(copyPreview, &QAction::triggered, this, on(export_.get(), &PreviewExport::CopyPreview));
  QAction* reopen = NewAction("ReopenLastSession1", m::ReopenLastSession1);
  connect(reopen, &QAction::triggered, this,
          on(session_.get(), &SessionCommands::ReopenLastSession));
  auto* recent = new QMenu(FromAscii(m::RecentFiles1), file);
  recent->setObjectName(QStringLiteral("RecentFiles1"));
  recent->menuAction()->setObjectName(QStringLiteral("RecentFiles1"));
  recent->menuAction()->setProperty(kAdditionProperty, true);
  for (QAction* a : {exportPreview, copyPreview, separator("NWorkflow1"), reopen,
                     recent->menuAction(), separator("NWorkflow2")}) {
    file->insertAction(main.ExitItem(), a);
  }

  // Edit: directly after "PATCH Rom File".
  QMenu* edit = main.EditMenu();
  QAction* createPatch = NewAction("CreateIPSPatch1", m::CreateIPSPatch1);
  connect(createPatch, &QAction::triggered, this, on(patch_.get(), &PatchCommands::CreateIpsPatch));
  const QList<QAction*> editItems = edit->actions();
  const qsizetype patch = editItems.indexOf(main.PatchRomItem());
  if (patch >= 0 && patch + 1 < editItems.size()) {
    edit->insertAction(editItems[patch + 1], createPatch);
  } else {
    edit->addAction(createPatch);
  }

  // A menu of ours after the editor's own.
  auto* tools = new QMenu(FromAscii(m::Tools1), main.menuBar());
  tools->setObjectName(QStringLiteral("Tools1"));
  tools->menuAction()->setObjectName(QStringLiteral("Tools1"));
  tools->menuAction()->setProperty(kAdditionProperty, true);
  main.menuBar()->addMenu(tools);
  QAction* check = NewAction("CheckScript1", m::CheckScript1);
  connect(check, &QAction::triggered, this, on(marks_.get(), &ScriptMarks::ShowScriptCheck));
  tools->addAction(check);

  session_->SetMenuItems(reopen, recent);
}

}  // namespace varnel::editor::window
