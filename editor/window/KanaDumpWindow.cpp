/*
 * Shows a kana listing in a plain-text memo that does not wrap, so a long line stays on one row.
 * The constructor prepares the test for drawable characters, and each listing is turned into text
 * through that test before it replaces the memo's contents.
 */
#include "editor/window/KanaDumpWindow.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "varnel/editor/KanaMessages.h"
#include "varnel/ui/Conversions.h"

namespace varnel::editor::window {

KanaDumpWindow::KanaDumpWindow(QWidget* parent) : ToolWindow(parent, QSize(402, 337)) {
  setObjectName(QStringLiteral("viewKana"));
  setWindowTitle(ui::FromAscii(messages::kKanaViewCaption));
  kanaMemo = new QPlainTextEdit(this);
  kanaMemo->setObjectName(QStringLiteral("kanaMemo"));
  kanaMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  kanaMemo->setFont(KanaFont(12));
  kanaMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  kanaMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(kanaMemo);
  CentreOnScreen(this, QSize(402, 337));
  // Has to follow setFont: without a Japanese font installed, the test is built from the metrics
  // of the memo's font.
  drawable_ = DrawableIn(kanaMemo->font());
}

bool KanaDumpWindow::ShowListing(const std::vector<std::string>& items) {
  show();
  raise();
  kanaMemo->hide();
  const KanaListing listing = KanaListingText(items, drawable_);
  kanaMemo->setPlainText(listing.text);
  kanaMemo->show();
  return listing.codesShown;
}

}  // namespace varnel::editor::window
