/*
 * Builds a tool window with a summary above a list of word-wrapped lines, which arrive ready to
 * show. The constructor leaves it hidden; ShowWarnings replaces both texts and then brings it up
 * without activating it.
 */
#include "editor/window/DataWarningsWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "varnel/ui/Conversions.h"
#include "varnel/ui/Fonts.h"

namespace varnel::editor::window {

DataWarningsWindow::DataWarningsWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("DataWarningsForm"));
  setWindowTitle(ui::FromAscii(messages::workflow::kDataWarningsCaption));
  setFont(ui::NamedFont(ui::SansSerifFamilies(), 11));
  // The keys stay where the load left them.
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(620, 200);

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("DataWarningsSummary"));
  summary_->setWordWrap(true);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("DataWarningsList"));
  list_->setFont(ui::NamedFont(ui::CourierNewFamilies(), 13));
  // Wrapped rows differ in height, so this list must not be given uniform item sizes.
  list_->setWordWrap(true);
  list_->setAlternatingRowColors(true);  // one warning from the next

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(summary_);
  layout->addWidget(list_, 1);
}

void DataWarningsWindow::ShowWarnings(const QString& summary, const QStringList& lines) {
  summary_->setText(summary);
  list_->clear();
  list_->addItems(lines);
  // When the window is already open, show() changes nothing and raise() brings it back above the
  // others.
  show();
  raise();
}

// Read back from the label, which holds the one copy of the text.
QString DataWarningsWindow::Summary() const {
  return summary_->text();
}

}  // namespace varnel::editor::window
