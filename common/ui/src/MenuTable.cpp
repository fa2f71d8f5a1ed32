#include "varnel/ui/MenuTable.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <QWidget>

namespace varnel::ui {

namespace {
constexpr const char* kShownShortcut = "varnelShownShortcut";
constexpr const char* kHiddenIn = "varnelHiddenIn";
}  // namespace

MenuBuilder::MenuBuilder(QWidget* window, Qt::ShortcutContext context)
    : window_(window), context_(context) {}

QMenu* MenuBuilder::AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  return menu;
}

QMenu* MenuBuilder::AddSubmenu(QMenu* parent, const char* name, const QString& caption) {
  QMenu* menu = parent->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  return menu;
}

QActionGroup* MenuBuilder::Group(int id) {
  auto it = groups_.find(id);
  if (it != groups_.end()) return it->second;
  auto* group = new QActionGroup(window_);
  group->setExclusive(true);
  groups_.emplace(id, group);
  return group;
}

QAction* MenuBuilder::Add(QMenu* menu, const MenuItem& item) {
  const QString name = QString::fromLatin1(item.name);
  if (item.caption == QLatin1String("-")) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
  }
  auto* action = new QAction(window_);
  action->setObjectName(name);
  if (item.flags & kShortcutShownOnly) {
    // A menu shows what follows a tab as the item's shortcut.
    action->setText(item.caption + QLatin1Char('\t') +
                    item.shortcut.toString(QKeySequence::NativeText));
    action->setProperty(kShownShortcut, item.shortcut);
  } else {
    action->setText(item.caption);
    if (!item.shortcut.isEmpty()) action->setShortcut(item.shortcut);
  }
  action->setShortcutContext(context_);
  if (item.flags & (kCheckable | kChecked)) {
    action->setCheckable(true);
    action->setChecked((item.flags & kChecked) != 0);
  }
  if (item.radioGroup != 0) {
    action->setCheckable(true);
    Group(item.radioGroup)->addAction(action);
  }
  if (item.flags & kDisabled) action->setEnabled(false);
  if (item.handler) QObject::connect(action, &QAction::triggered, window_, item.handler);
  window_->addAction(action);
  if (item.flags & kHidden) {
    action->setProperty(kHiddenIn, menu->objectName());
  } else {
    menu->addAction(action);
  }
  return action;
}

std::vector<QAction*> MenuBuilder::AddAll(QMenu* menu, std::initializer_list<MenuItem> items) {
  std::vector<QAction*> actions;
  actions.reserve(items.size());
  for (const MenuItem& item : items) actions.push_back(Add(menu, item));
  return actions;
}

QString MenuCaption(const QAction* action) {
  const QString text = action->text();
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  return tab < 0 ? text : text.left(tab);
}

QKeySequence ShownShortcut(const QAction* action) {
  const QVariant shown = action->property(kShownShortcut);
  return shown.isValid() ? shown.value<QKeySequence>() : action->shortcut();
}

QString HiddenIn(const QAction* action) {
  return action->property(kHiddenIn).toString();
}

}  // namespace varnel::ui
