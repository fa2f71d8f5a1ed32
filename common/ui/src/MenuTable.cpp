/*
 * Turns rows of a menu table into actions and answers questions about them later. Add, AddAll and
 * AddAfter go through Insert, which sets up one action, registers it with the window unless the
 * menu owns it, and puts it in the menu unless it is hidden. What Qt has no field for stays on the
 * action as dynamic properties, which the free functions at the end read back. Radio groups live
 * in the builder's map, so rows added by separate calls can exclude each other.
 */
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

// The item that follows `anchor` in `menu`; nullptr when the anchor is the
// last item or not in the menu (both put the new items at the end).
QAction* Following(const QMenu* menu, const QAction* anchor) {
  const QList<QAction*> items = menu->actions();
  const qsizetype at = items.indexOf(anchor);
  // In a menu A, B, C the anchor A gives B; C gives nullptr, as does an unknown anchor, whose
  // index is -1.
  return at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
}

void MarkAddition(QAction* action, unsigned flags) {
  if (flags & kAddition) action->setProperty(kAdditionProperty, true);
}

}  // namespace

MenuBuilder::MenuBuilder(QWidget* window, Qt::ShortcutContext context, QObject* receiver)
    : window_(window), context_(context), receiver_(receiver ? receiver : window) {}

QMenu* MenuBuilder::AddMenu(QMenuBar* bar, const char* name, const QString& caption,
                            unsigned flags) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  // The menu and the action that stands for it in the bar are separate objects, so both get the
  // name.
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  MarkAddition(menu->menuAction(), flags);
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
  // The window owns the group; the map only keeps a pointer to it.
  auto* group = new QActionGroup(window_);
  group->setExclusive(true);
  groups_.emplace(id, group);
  return group;
}

QMenu* MenuBuilder::AddSubmenuAfter(QMenu* parent, const QAction* anchor, const char* name,
                                    const QString& caption, unsigned flags) {
  auto* menu = new QMenu(caption, parent);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  MarkAddition(menu->menuAction(), flags);
  parent->insertMenu(Following(parent, anchor), menu);
  return menu;
}

QAction* MenuBuilder::Add(QMenu* menu, const MenuItem& item) {
  return Insert(menu, item, nullptr);
}

QAction* MenuBuilder::Insert(QMenu* menu, const MenuItem& item, QAction* before) {
  const QString name = QString::fromLatin1(item.name);
  // A separator takes just its name and the addition mark; the row's other fields are ignored.
  if (item.caption == QLatin1String("-")) {
    QAction* separator = menu->insertSeparator(before);
    separator->setObjectName(name);
    MarkAddition(separator, item.flags);
    return separator;
  }
  auto* action = new QAction(item.flags & kMenuOwned ? static_cast<QObject*>(menu) : window_);
  action->setObjectName(name);
  if (item.flags & kShortcutShownOnly) {
    // A menu shows what follows a tab as the item's shortcut.
    action->setText(item.caption + QLatin1Char('\t') +
                    item.shortcut.toString(QKeySequence::NativeText));
    // Stored as a property instead of set as the shortcut, so this action does not compete for the
    // key.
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
    // The check state is set before this, so a checked action joins as the group's current one.
    Group(item.radioGroup)->addAction(action);
  }
  if (item.flags & kDisabled) action->setEnabled(false);
  MarkAddition(action, item.flags);
  // An empty std::function throws when called, so a row without a handler is left unconnected.
  if (item.handler) QObject::connect(action, &QAction::triggered, receiver_, item.handler);
  if (!(item.flags & kMenuOwned)) window_->addAction(action);
  if (item.flags & kHidden) {
    // The action is in no menu, so the menu's object name is the only link; it must be set before
    // the item is added.
    action->setProperty(kHiddenIn, menu->objectName());
  } else {
    menu->insertAction(before, action);
  }
  return action;
}

std::vector<QAction*> MenuBuilder::AddAfter(QMenu* menu, const QAction* anchor,
                                            std::initializer_list<MenuItem> items) {
  // Each item goes before the one that followed the anchor, so they keep
  // their order after it.
  QAction* before = Following(menu, anchor);
  std::vector<QAction*> actions;
  actions.reserve(items.size());
  // `before` stays fixed: adding X and Y after A in A, B gives A, X, B and then A, X, Y, B.
  for (const MenuItem& item : items) actions.push_back(Insert(menu, item, before));
  return actions;
}

std::vector<QAction*> MenuBuilder::AddAll(QMenu* menu, std::initializer_list<MenuItem> items) {
  std::vector<QAction*> actions;
  actions.reserve(items.size());
  for (const MenuItem& item : items) actions.push_back(Add(menu, item));
  return actions;
}

QString MenuCaption(const QAction* action) {
  const QString text = action->text();
  // Cuts at the first tab: "Open\tCtrl+O" gives "Open".
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  return tab < 0 ? text : text.left(tab);
}

QKeySequence ShownShortcut(const QAction* action) {
  const QVariant shown = action->property(kShownShortcut);
  // The property comes first because an action that only shows a shortcut has none of its own.
  return shown.isValid() ? shown.value<QKeySequence>() : action->shortcut();
}

QString HiddenIn(const QAction* action) {
  return action->property(kHiddenIn).toString();
}

bool IsAddition(const QAction* action) {
  return action->property(kAdditionProperty).toBool();
}

}  // namespace varnel::ui
