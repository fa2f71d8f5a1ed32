#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

namespace varnel::ui {

enum MenuFlag : unsigned {
  kCheckable = 1u << 0,
  kChecked = 1u << 1,  // implies kCheckable
  // Not shown in the menu, but its shortcut works: the action is added to the
  // window only (Qt gives a hidden action no shortcut).
  kHidden = 1u << 2,
  kDisabled = 1u << 3,
  // The menu shows the shortcut, but another item owns the key: two actions
  // with one shortcut would make Qt run neither.
  kShortcutShownOnly = 1u << 4,
};

// One row of a menu table. A caption of "-" is a separator.
struct MenuItem {
  const char* name;  // the object name, as the form's design names it
  QString caption;
  QKeySequence shortcut = {};
  std::function<void()> handler = {};
  unsigned flags = 0;
  int radioGroup = 0;  // items with the same non-zero number exclude each other
};

// Builds menus from tables. Every action is also added to `window`, so that
// hidden items keep their shortcuts; `context` is how far the shortcuts reach
// (Qt::ApplicationShortcut: every window of the program).
class MenuBuilder {
 public:
  MenuBuilder(QWidget* window, Qt::ShortcutContext context);

  QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption);
  QMenu* AddSubmenu(QMenu* parent, const char* name, const QString& caption);
  QAction* Add(QMenu* menu, const MenuItem& item);
  std::vector<QAction*> AddAll(QMenu* menu, std::initializer_list<MenuItem> items);

  // The exclusive group of a radio-group number (made on first use).
  QActionGroup* Group(int id);

 private:
  QWidget* window_;
  Qt::ShortcutContext context_;
  std::map<int, QActionGroup*> groups_;
};

// The caption of an item without the shortcut text that kShortcutShownOnly adds.
QString MenuCaption(const QAction* action);
// The shortcut a menu shows for the item: its own, or the one shown only.
QKeySequence ShownShortcut(const QAction* action);
// The name of the menu a hidden item belongs to (empty for others).
QString HiddenIn(const QAction* action);

}  // namespace varnel::ui
