// Window tests of Varnel2Text's start: the fonts the windows are given and the
// main window shown before its satellites are made.

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QMenuBar>
#include <QRawFont>
#include <QStatusBar>
#include <QTextLayout>
#include <QtTest>

#include <memory>
#include <numeric>
#include <vector>

#include "editor/window/EditorWindows.h"
#include "varnel/editor/EditorState.h"
#include "varnel/ui/Fonts.h"
#include "varnel/ui/ScriptedDialogs.h"

using namespace varnel::editor;
using namespace varnel::editor::window;
using namespace Qt::StringLiterals;
namespace ui = varnel::ui;

namespace {

bool Installed(const QString& family) {
  for (QString name : QFontDatabase::families()) {
    const qsizetype foundry = name.indexOf(u" ["_s);
    if (foundry > 0) name.truncate(foundry);
    if (name.compare(family, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// The family lists the programs name, as they are written.
std::vector<QStringList> NamedLists() {
  std::vector<QStringList> lists = {ui::SansSerifFamilies(), ui::CourierNewFamilies(),
                                    ui::ArialFamilies(), ui::GothicFamilies()};
  // The kana windows add the first Japanese family to the list.
  const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
  if (!japanese.isEmpty() && !ui::GothicFamilies().contains(japanese.first())) {
    lists.push_back(ui::GothicFamilies() << japanese.first());
  }
  return lists;
}

// What the user sees of a font: its family, size, weight and style.
QString Resolved(const QFont& font) {
  const QFontInfo info(font);
  return u"%1 %2px w%3 i%4 f%5"_s.arg(info.family())
      .arg(info.pixelSize())
      .arg(info.weight())
      .arg(info.italic())
      .arg(info.fixedPitch());
}

// Letters, digits, punctuation, Latin, Greek, Cyrillic, symbols, arrows, box
// drawing, kana, CJK punctuation and the full-width forms: most of them are
// missing from one family or another, so the stand-ins draw them.
QString ManyCharacters() {
  QString text;
  auto add = [&text](char16_t first, char16_t last) {
    for (char32_t c = first; c <= last; ++c) {
      const QChar::Category category = QChar::category(c);
      if (category == QChar::Other_NotAssigned || category == QChar::Other_Control ||
          category == QChar::Other_Format || QChar::isMark(c) || QChar::isSurrogate(c)) {
        continue;
      }
      text += QChar(static_cast<char16_t>(c));
    }
  };
  add(0x0020, 0x058F);
  add(0x1E00, 0x33FF);
  add(0xFF01, 0xFFEE);
  return text;
}

// Which font draws each character, and with which glyph.
QStringList GlyphsOf(const QFont& font, const QString& text) {
  QStringList glyphs;
  for (QChar c : text) {
    QTextLayout layout(QString(c), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QString drawn;
    for (const QGlyphRun& run : layout.glyphRuns()) {
      drawn += run.rawFont().familyName();
      for (quint32 glyph : run.glyphIndexes()) drawn += u' ' + QString::number(glyph);
    }
    glyphs << u"U+%1 %2"_s.arg(int{c.unicode()}, 4, 16, QChar(u'0')).arg(drawn);
  }
  return glyphs;
}

// A font as the list gives it, before the installed family is put first.
QFont AsListed(QFont font, const QStringList& families) {
  font.setFamilies(families);
  return font;
}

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
      QRect g = form->geometry();
      QRect f = form->frameGeometry();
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

// Each window as it is shown: where, how large, in the order shown.
class ShowRecorder : public QObject {
 public:
  QStringList shows;  // name and size
  std::vector<QPoint> places;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget && widget->isWindow()) {
      const QRect g = widget->geometry();
      shows << u"%1 %2x%3"_s.arg(widget->objectName()).arg(g.width()).arg(g.height());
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
  void theInstalledFamilyComesFirst() {
    if (!Installed(u"Liberation Sans"_s) || !Installed(u"Liberation Mono"_s)) {
      QSKIP("the Liberation fonts are not installed");
    }
    const QString missing = u"No Such Family Installed"_s;
    const QString other = u"Another Missing Family"_s;
    struct Case {
      QStringList given;
      QStringList expected;
    } const cases[] = {
        // The first one installed: as it is.
        {{u"Liberation Sans"_s, missing}, {u"Liberation Sans"_s, missing}},
        // A later one: moved to the front, the rest in their order.
        {{missing, other, u"Liberation Mono"_s, u"Liberation Sans"_s},
         {u"Liberation Mono"_s, missing, other, u"Liberation Sans"_s}},
        {{missing, u"liberation sans"_s}, {u"liberation sans"_s, missing}},
        // None: as it is, for the font search to find a stand-in as before.
        {{missing, other}, {missing, other}},
        {{}, {}},
    };
    for (const Case& c : cases) QCOMPARE(ui::InstalledFamilyFirst(c.given), c.expected);
    // A family more than one foundry makes is installed under its plain name.
    for (QString name : QFontDatabase::families()) {
      const qsizetype foundry = name.indexOf(u" ["_s);
      if (foundry <= 0) continue;
      name.truncate(foundry);
      QCOMPARE(ui::InstalledFamilyFirst({missing, name}), QStringList({name, missing}));
      break;
    }
  }

  void eachNamedFontIsTheOneItsListGives() {
    const QString text = ManyCharacters();
    for (const QStringList& list : NamedLists()) {
      for (int pixels : {10, 11, 12, 13}) {
        for (int weight : {QFont::Normal, QFont::Bold}) {
          QFont named = ui::NamedFont(list, pixels);
          named.setWeight(QFont::Weight(weight));
          const QFont listed = AsListed(named, list);
          QCOMPARE(named.families().size(), list.size());
          QCOMPARE(Resolved(named), Resolved(listed));
          // The same stand-ins, in the same order, for what the family lacks.
          if (pixels == 12) QCOMPARE(GlyphsOf(named, text), GlyphsOf(listed, text));
        }
      }
    }
  }

  void everyWidgetKeepsItsFont() {
    EditorState state;
    ui::ScriptedDialogs dialogs;
    EditorWindows w(state, dialogs);
    w.Show();
    w.InsertForm.show();
    w.viewKana.show();
    QCoreApplication::processEvents();
    const std::vector<QStringList> lists = NamedLists();
    std::vector<int> found(lists.size(), 0);
    for (QWidget* widget : QApplication::allWidgets()) {
      const QFont font = widget->font();
      for (size_t i = 0; i < lists.size(); ++i) {
        if (font.families() != ui::InstalledFamilyFirst(lists[i])) continue;
        ++found[i];
        const QByteArray where =
            widget->objectName().toUtf8() + ' ' + widget->metaObject()->className();
        QVERIFY2(Resolved(font) == Resolved(AsListed(font, lists[i])), where.constData());
      }
    }
    // The main window and its panels, the text editor and the lists, the kana text.
    QVERIFY(found[0] > 0);
    QVERIFY(found[1] > 0);
    QVERIFY(std::accumulate(found.begin() + 3, found.end(), 0) > 0);
  }

  void theMainWindowFirstStartEndsAsTheOrdinaryOne() {
    const Started ordinary = Start(EditorWindows::Start::WithTheOthers);
    QVERIFY(!ordinary.shown.windows.isEmpty());
    const Started mainFirst = Start(EditorWindows::Start::MainWindowFirst);
    QVERIFY(!mainFirst.shown.windows.isEmpty());
    // The same windows shown in the same order and sizes, and the same
    // arrangement after. A satellite is first placed beside the main window's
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
