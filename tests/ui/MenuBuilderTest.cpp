// Menus built from tables: items placed after an anchor, our additions told
// apart from a window's own items, and list entries a menu empties itself.

#include <QtTest>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "varnel/ui/MenuTable.h"

using varnel::ui::MenuBuilder;
using varnel::ui::MenuItem;
using namespace Qt::StringLiterals;

namespace {

QStringList Names(const QMenu* menu) {
  QStringList names;
  for (const QAction* a : menu->actions()) names << a->objectName();
  return names;
}

}  // namespace

class MenuBuilderTest : public QObject {
  Q_OBJECT

 private slots:
  // Two items after the anchor keep their order and push the rest down; an
  // anchor that is last, or not in the menu, puts them at the end.
  void itemsGoDirectlyAfterTheAnchor_data() {
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first") << u"A"_s << QStringList{u"A"_s, u"X"_s, u"Y"_s, u"S"_s, u"B"_s};
    QTest::newRow("separator") << u"S"_s << QStringList{u"A"_s, u"S"_s, u"X"_s, u"Y"_s, u"B"_s};
    QTest::newRow("last") << u"B"_s << QStringList{u"A"_s, u"S"_s, u"B"_s, u"X"_s, u"Y"_s};
    QTest::newRow("elsewhere") << u"other"_s << QStringList{u"A"_s, u"S"_s, u"B"_s, u"X"_s, u"Y"_s};
  }
  void itemsGoDirectlyAfterTheAnchor() {
    QFETCH(QString, anchor);
    QFETCH(QStringList, expected);
    QMainWindow window;
    MenuBuilder b(&window, Qt::WindowShortcut);
    QMenu* menu = b.AddMenu(window.menuBar(), "M", u"&M"_s);
    QMenu* other = b.AddMenu(window.menuBar(), "O", u"&O"_s);
    b.AddAll(menu, {{"A", u"A"_s}, {"S", u"-"_s}, {"B", u"B"_s}});
    b.Add(other, {"other", u"Other"_s});
    const QAction* at = window.findChild<QAction*>(anchor, Qt::FindChildrenRecursively);
    QVERIFY(at);
    const std::vector<QAction*> added =
        b.AddAfter(menu, at, {{"X", u"X"_s, Qt::CTRL | Qt::Key_X}, {"Y", u"-"_s}});
    QCOMPARE(Names(menu), expected);
    QCOMPARE(added.size(), size_t{2});
    QCOMPARE(added[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QVERIFY(added[1]->isSeparator());
    QCOMPARE(Names(other), QStringList{u"other"_s});
  }

  void additionsCarryTheirMark() {
    QMainWindow window;
    MenuBuilder b(&window, Qt::ApplicationShortcut);
    QMenu* menu = b.AddMenu(window.menuBar(), "M", u"&M"_s);
    const std::vector<QAction*> own = b.AddAll(menu, {{"A", u"A"_s}, {"S", u"-"_s}});
    const std::vector<QAction*> ours = b.AddAfter(menu, own[0],
                                                  {{"X", u"X"_s, {}, {}, varnel::ui::kAddition},
                                                   {"Y", u"-"_s, {}, {}, varnel::ui::kAddition}});
    QMenu* sub = b.AddSubmenuAfter(menu, ours[1], "Sub", u"Sub"_s, varnel::ui::kAddition);
    QMenu* tools = b.AddMenu(window.menuBar(), "T", u"&T"_s, varnel::ui::kAddition);
    QCOMPARE(Names(menu), (QStringList{u"A"_s, u"X"_s, u"Y"_s, u"Sub"_s, u"S"_s}));
    for (const QAction* a : {ours[0], ours[1], sub->menuAction(), tools->menuAction()}) {
      QVERIFY2(varnel::ui::IsAddition(a), qPrintable(a->objectName()));
      QVERIFY(a->property(varnel::ui::kAdditionProperty).toBool());
    }
    for (const QAction* a : {own[0], own[1], menu->menuAction()}) {
      QVERIFY2(!varnel::ui::IsAddition(a), qPrintable(a->objectName()));
    }
    QCOMPARE(ours[0]->shortcutContext(), Qt::ApplicationShortcut);
    QVERIFY(window.actions().contains(ours[0]));
  }

  // A list the menu empties and fills again: its entries go with the clear
  // and never pile up on the window; their handlers still run.
  void menuOwnedEntriesGoWithTheClear() {
    QMainWindow window;
    QObject receiver;
    MenuBuilder b(&window, Qt::WindowShortcut, &receiver);
    QMenu* menu = b.AddMenu(window.menuBar(), "M", u"&M"_s);
    int runs = 0;
    QAction* entry =
        b.Add(menu, {"E", u"Entry"_s, {}, [&runs] { ++runs; }, varnel::ui::kMenuOwned});
    QCOMPARE(entry->parent(), menu);
    QVERIFY(!window.actions().contains(entry));
    entry->trigger();
    QCOMPARE(runs, 1);
    const QPointer<QAction> gone(entry);
    const int before = int(window.actions().size());
    menu->clear();
    QVERIFY(gone.isNull());
    QCOMPARE(int(window.actions().size()), before);
  }
};

QTEST_MAIN(MenuBuilderTest)
#include "MenuBuilderTest.moc"
