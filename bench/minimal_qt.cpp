// The baselines of a Qt Widgets program from outside (process_bench.sh):
// `minimal_qt` shows one main window and nothing else, for timing
// Varnel2Text's first window (first_map); `minimal_qt FILE` shows a plain
// QPlainTextEdit holding FILE's text, for the CPU of a keystroke typed into a
// long script (keystroke_cpu.sh).
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(640, 480);
  if (argc > 1) {
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    auto* editor = new QPlainTextEdit(&window);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // One character per byte, as the script editor reads a script.
    editor->setPlainText(QString::fromLatin1(file.readAll()));
    window.setCentralWidget(editor);
    window.setWindowTitle(QStringLiteral("Plain editor"));
  }
  window.show();
  return app.exec();
}
