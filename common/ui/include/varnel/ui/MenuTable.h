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
class QObject;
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
  // One of our additions beside the program's own items: it carries the
  // property kAdditionProperty, so a look at the menus can tell the two apart.
  kAddition = 1u << 5,
  // Owned by its menu and not added to the window: an entry of a list that
  // the menu empties (QMenu::clear deletes it) and fills again.
  kMenuOwned = 1u << 6,
};

inline constexpr char kAdditionProperty[] = "varnelAddition";

// One row of a menu table. A caption of "-" is a separator.
struct MenuItem {
  const char* name;  // the object name that tests and the accessibility tree find
  QString caption;
  QKeySequence shortcut = {};
  std::function<void()> handler = {};
  unsigned flags = 0;
  int radioGroup = 0;  // items with the same non-zero number exclude each other
};

// Builds menus from tables. Every action is also added to `window`, so that
// hidden items keep their shortcuts; `context` is how far the shortcuts reach
// (Qt::ApplicationShortcut: every window of the program). The handlers run as
// long as `receiver` lives (by default the window).
//
// Items are added at a menu's end, or directly after an anchor: an item the
// menu already has. An addition names the item it follows, so the items
// around it keep their places; an anchor the menu does not hold puts the
// items at its end.
class MenuBuilder {
 public:
  MenuBuilder(QWidget* window, Qt::ShortcutContext context, QObject* receiver = nullptr);

  QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption, unsigned flags = 0);
  QMenu* AddSubmenu(QMenu* parent, const char* name, const QString& caption);
  QAction* Add(QMenu* menu, const MenuItem& item);
  std::vector<QAction*> AddAll(QMenu* menu, std::initializer_list<MenuItem> items);

  // The items directly after `anchor`, in their order; the last one added is
  // the anchor for what follows it.
  std::vector<QAction*> AddAfter(QMenu* menu, const QAction* anchor,
                                 std::initializer_list<MenuItem> items);
  QMenu* AddSubmenuAfter(QMenu* parent, const QAction* anchor, const char* name,
                         const QString& caption, unsigned flags = 0);

  // The exclusive group of a radio-group number (made on first use).
  QActionGroup* Group(int id);

 private:
  // Makes the item's action and puts it before `before` (nullptr: at the end).
  QAction* Insert(QMenu* menu, const MenuItem& item, QAction* before);

  QWidget* window_;
  Qt::ShortcutContext context_;
  QObject* receiver_;
  std::map<int, QActionGroup*> groups_;
};

// The caption of an item without the shortcut text that kShortcutShownOnly adds.
QString MenuCaption(const QAction* action);
// The shortcut a menu shows for the item: its own, or the one shown only.
QKeySequence ShownShortcut(const QAction* action);
// The name of the menu a hidden item belongs to (empty for others).
QString HiddenIn(const QAction* action);
// True for an item added with kAddition.
bool IsAddition(const QAction* action);

}  // namespace varnel::ui
