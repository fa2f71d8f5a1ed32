// Window tests of Varnel2Text's start: the main window shown before its
// satellites are made ends as the ordinary start does.

#include <QApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QtTest>

#include <memory>
#include <vector>

#include "editor/window/EditorWindows.h"
#include "varnel/editor/EditorState.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::editor;
using namespace varnel::editor::window;
using namespace Qt::StringLiterals;
namespace ui = varnel::ui;

namespace {

// The seven windows of one start, as they stand.
struct Arrangement {
  QStringList windows;
  QStringList mainWindow;
  QString active;

  static Arrangement Of(EditorWindows& w) {
    Arrangement a;
    for (QWidget* form :
         std::initializer_list<QWidget*>{&w.myForm, &w.TxtForm, &w.HexForm, &w.KanaForm, &w.cmForm,
                                         &w.InsertForm, &w.viewKana}) {
      const QRect g = form->geometry();
      const QRect f = form->frameGeometry();
      a.windows << u"%1 \"%2\" visible %3 at %4,%5 %6x%7 frame %8,%9 %10x%11"_s
                       .arg(form->objectName())
                       .arg(form->windowTitle())
                       .arg(form->isVisible())
                       .arg(g.x())
                       .arg(g.y())
                       .arg(g.width())
                       .arg(g.height())
                       .arg(f.x())
                       .arg(f.y())
                       .arg(f.width())
                       .arg(f.height());
    }
    MainWindow& main = w.myForm;
    for (QWidget* part : {static_cast<QWidget*>(main.menuBar()), main.centralWidget(),
                          static_cast<QWidget*>(main.statusBar())}) {
      const QRect g = part->geometry();
      a.mainWindow << u"%1 %2,%3 %4x%5"_s.arg(part->objectName())
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height());
    }
    for (QAction* menu : main.menuBar()->actions()) a.mainWindow << menu->text();
    a.active = QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : u"-"_s;
    return a;
  }
  bool operator==(const Arrangement&) const = default;
};

// Each window as it is shown: its caption, where, how large, in the order
// shown.
class ShowRecorder : public QObject {
 public:
  QStringList shows;  // name, caption and size
  std::vector<QPoint> places;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget && widget->isWindow()) {
      const QRect g = widget->geometry();
      shows << u"%1 \"%2\" %3x%4"_s.arg(widget->objectName())
                   .arg(widget->windowTitle())
                   .arg(g.width())
                   .arg(g.height());
      places.push_back(g.topLeft());
    }
    return false;
  }
};

struct Started {
  QStringList shows;  // the windows as they were shown
  std::vector<QPoint> places;
  QMargins mainFrame;   // the main window's frame, once shown
  Arrangement shown;    // right after Show()
  Arrangement settled;  // once the posted events ran
};

char* toString(const Arrangement& a) {
  return QTest::toString(a.windows.join(u'\n') + u'\n' + a.mainWindow.join(u" | ") +
                         u"\nactive "_s + a.active);
}

// One run of the program's windows, shown as main() or the window tests start
// them.
Started Start(EditorWindows::Start start) {
  ShowRecorder recorder;
  qApp->installEventFilter(&recorder);
  EditorState state;
  ui::ScriptedDialogs dialogs;
  EditorWindows w(state, dialogs, nullptr, start);
  Started started;
  const bool mainFirst = start == EditorWindows::Start::MainWindowFirst;
  // Up before the satellites are shown, or not at all yet (an empty answer
  // fails the test).
  if (w.myForm.isVisible() != mainFirst || w.TxtForm.isVisible() || w.cmForm.isVisible()) {
    qApp->removeEventFilter(&recorder);
    return started;
  }
  w.Show();
  started.shown = Arrangement::Of(w);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  started.settled = Arrangement::Of(w);
  qApp->removeEventFilter(&recorder);
  started.shows = recorder.shows;
  started.places = recorder.places;
  const QRect frame = w.myForm.frameGeometry();
  const QRect inner = w.myForm.geometry();
  started.mainFrame = QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                               frame.right() - inner.right(), frame.bottom() - inner.bottom());
  return started;
}

}  // namespace

class StartWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void theMainWindowFirstStartEndsAsTheOrdinaryOne() {
    const Started ordinary = Start(EditorWindows::Start::WithTheOthers);
    QVERIFY(!ordinary.shown.windows.isEmpty());
    const Started mainFirst = Start(EditorWindows::Start::MainWindowFirst);
    QVERIFY(!mainFirst.shown.windows.isEmpty());
    // The same windows shown in the same order, captions and sizes, and the
    // same arrangement after. A satellite is first placed beside the main window's
    // frame as far as it is known then: shown first, the main window may have
    // its frame already (as offscreen gives it at once).
    QVERIFY(ordinary.shows.size() >= 5);
    QCOMPARE(mainFirst.shows, ordinary.shows);
    QCOMPARE(mainFirst.places.front(), ordinary.places.front());
    for (size_t i = 1; i < ordinary.places.size(); ++i) {
      const QPoint moved = mainFirst.places[i] - ordinary.places[i];
      QVERIFY2(std::abs(moved.x()) <= ordinary.mainFrame.left() + ordinary.mainFrame.right() &&
                   std::abs(moved.y()) <= ordinary.mainFrame.top() + ordinary.mainFrame.bottom(),
               qPrintable(ordinary.shows[int(i)]));
    }
    QCOMPARE(mainFirst.shown, ordinary.shown);
    QCOMPARE(mainFirst.settled, ordinary.settled);
  }
};

QTEST_MAIN(StartWindowTest)
#include "StartWindowTest.moc"
