// The start-up baseline of a Qt Widgets program: one main window shown, nothing
// else, for timing Varnel2Text's first window (process_bench.sh, first_map).
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(640, 480);
  window.show();
  return app.exec();
}
