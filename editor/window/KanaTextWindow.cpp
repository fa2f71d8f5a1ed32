/*
 * Shows one string's source text in a read-only memo, or a fixed note in its place when there is
 * no character table. The memo itself is the only record of what is shown, so reading the text
 * back returns the note as well when that is on display.
 */
#include "editor/window/KanaTextWindow.h"

#include "editor/window/TranslationMessages.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "editor/window/KanaFont.h"
#include "varnel/editor/SelectionMessages.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/Fonts.h"

namespace varnel::editor::window {

KanaTextWindow::KanaTextWindow(QWidget* parent) : ToolWindow(parent, QSize(326, 129)) {
  setObjectName(QStringLiteral("KanaForm"));
  setWindowTitle(ui::FromAscii(messages::kKanaCaptionPrefix) + QLatin1Char('0'));
  setFont(ui::NamedFont(ui::SansSerifFamilies(), 11));

  kanaEdit = new QPlainTextEdit(this);
  kanaEdit->setObjectName(QStringLiteral("kanaEdit"));
  kanaEdit->setReadOnly(true);
  kanaEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  kanaEdit->setFont(KanaFont(12));
  kanaEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  kanaEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(kanaEdit);
  move(10, 350);
}

void KanaTextWindow::ShowSourceText(const std::string& utf8, bool hasTable) {
  const QString text = hasTable ? QString::fromStdString(utf8)
                                : ui::FromAscii(messages::translation::kNoCharacterTable);
  // setPlainText resets the cursor, and with it the reader's selection, so showing the same text
  // again leaves the memo alone.
  if (kanaEdit->toPlainText() != text) kanaEdit->setPlainText(text);
}

QString KanaTextWindow::SourceText() const {
  return kanaEdit->toPlainText();
}

}  // namespace varnel::editor::window
