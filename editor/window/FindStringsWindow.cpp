/*
 * Builds a window that searches strings and jumps to one by number, and turns its input into two
 * signals. SearchAsked carries no data: its receiver reads Pattern() and RegularExpression(),
 * searches, and hands the result to ShowMatches. StringChosen carries a number, taken from the
 * number box or from the tag of a match row. FocusNumber sets the box's range, so it has to be
 * given the current string count.
 */
#include "editor/window/FindStringsWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/window/TranslationMessages.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/Fonts.h"

namespace varnel::editor::window {

namespace {
constexpr int kStringRole = Qt::UserRole + 1;
namespace m = messages::translation;
}  // namespace

FindStringsWindow::FindStringsWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FindStringsForm"));
  setWindowTitle(ui::FromAscii(m::kFindCaption));
  setFont(ui::NamedFont(ui::SansSerifFamilies(), 11));
  resize(460, 320);

  pattern_ = new QLineEdit(this);
  pattern_->setObjectName(QStringLiteral("FindPattern"));
  regex_ = new QCheckBox(ui::FromAscii(m::kFindRegex), this);
  regex_->setObjectName(QStringLiteral("FindRegex"));
  auto* find = new QPushButton(ui::FromAscii(m::kFindButton), this);
  find->setObjectName(QStringLiteral("FindButton"));
  find->setDefault(true);
  number_ = new QSpinBox(this);
  number_->setObjectName(QStringLiteral("GoToNumber"));
  auto* go = new QPushButton(ui::FromAscii(m::kGoButton), this);
  go->setObjectName(QStringLiteral("GoToButton"));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("FindList"));
  // The list measures one row and uses its height for the rest, so each row has to stay one line
  // high.
  list_->setUniformItemSizes(true);

  auto* top = new QHBoxLayout;
  top->addWidget(pattern_, 1);
  top->addWidget(regex_);
  top->addWidget(find);
  auto* goRow = new QHBoxLayout;
  goRow->addWidget(new QLabel(ui::FromAscii(m::kGoLabel), this));
  goRow->addWidget(number_);
  goRow->addWidget(go);
  goRow->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(top);
  layout->addLayout(goRow);
  layout->addWidget(list_, 1);

  connect(pattern_, &QLineEdit::returnPressed, this, &FindStringsWindow::SearchAsked);
  connect(find, &QPushButton::clicked, this, &FindStringsWindow::SearchAsked);
  connect(go, &QPushButton::clicked, this, [this] { emit StringChosen(number_->value()); });
  // The box reports the end of editing on Enter and also when it loses the focus. The focus test
  // lets just Enter through; otherwise leaving the box, even to press the Go button, would select
  // a string too.
  connect(number_, &QSpinBox::editingFinished, this, [this] {
    if (number_->hasFocus()) emit StringChosen(number_->value());
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (item) emit StringChosen(item->data(kStringRole).toInt());
  });
}

void FindStringsWindow::ShowMatches(const std::vector<Match>& matches, const QString& status) {
  list_->setUpdatesEnabled(false);
  list_->clear();
  // The status, when there is one, takes the first row, above the matches.
  if (!status.isEmpty()) new QListWidgetItem(status, list_);
  for (const Match& match : matches) {
    auto* item = new QListWidgetItem(match.text, list_);
    item->setData(kStringRole, match.string);
  }
  list_->setUpdatesEnabled(true);
}

QString FindStringsWindow::Pattern() const {
  return pattern_->text();
}

bool FindStringsWindow::RegularExpression() const {
  return regex_->isChecked();
}

void FindStringsWindow::FocusPattern() {
  pattern_->setFocus();
  // With the old pattern selected, typing replaces it.
  pattern_->selectAll();
}

void FindStringsWindow::FocusNumber(int count) {
  // Strings are numbered from 0: a count of 300 gives 0 to 299. A count of 0 would give -1 and is
  // raised to 0, which leaves 0 as the one value.
  number_->setRange(0, std::max(count - 1, 0));
  number_->setFocus();
  number_->selectAll();
}

}  // namespace varnel::editor::window
