/*
 * Builds a tool window with a summary above a list of rows and passes the user's choices on as
 * signals. ShowFindings replaces the contents and tags each row with its string number; activating
 * a row runs Choose, which reads the tag back and emits StringChosen. The button emits CheckAgain
 * and nothing more, so its receiver has to run the check and call ShowFindings again.
 */
#include "editor/window/CheckWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/window/CheckScriptMessages.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/Fonts.h"

namespace varnel::editor::window {

namespace {
constexpr int kStringRole = Qt::UserRole + 1;
}

CheckWindow::CheckWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  namespace m = messages::workflow;
  setObjectName(QStringLiteral("CheckForm"));
  setWindowTitle(ui::FromAscii(m::kCheckCaption));
  setFont(ui::NamedFont(ui::SansSerifFamilies(), 11));
  resize(460, 300);

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("CheckSummary"));
  summary_->setWordWrap(true);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("CheckList"));
  list_->setFont(ui::NamedFont(ui::CourierNewFamilies(), 13));
  list_->setUniformItemSizes(true);
  again_ = new QPushButton(ui::FromAscii(m::kCheckAgain), this);
  again_->setObjectName(QStringLiteral("CheckAgain"));

  auto* top = new QHBoxLayout;
  top->addWidget(summary_, 1);
  top->addWidget(again_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(top);
  layout->addWidget(list_, 1);

  connect(list_, &QListWidget::itemActivated, this, &CheckWindow::Choose);
  connect(again_, &QPushButton::clicked, this, &CheckWindow::CheckAgain);
}

void CheckWindow::ShowFindings(const QString& summary, const std::vector<Line>& lines) {
  summary_->setText(summary);
  // Read before clear(), which drops the current row. It is -1 when no row is current.
  const int row = list_->currentRow();
  list_->setUpdatesEnabled(false);
  list_->clear();
  for (const Line& line : lines) {
    // Given list_ as parent, the item is appended to the list and owned by it.
    auto* item = new QListWidgetItem(line.text, list_);
    item->setData(kStringRole, line.string);
    if (line.failing) item->setForeground(QColor(0xC0, 0x10, 0x10));
  }
  // Checking again keeps the place in the list.
  if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
  list_->setUpdatesEnabled(true);
}

void CheckWindow::Choose(QListWidgetItem* item) {
  if (!item) return;
  const QVariant string = item->data(kStringRole);
  // A row tagged with a negative number is shown but selects nothing.
  if (string.isValid() && string.toInt() >= 0) emit StringChosen(string.toInt());
}

}  // namespace varnel::editor::window
