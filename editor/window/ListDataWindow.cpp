/*
 * Places two lists side by side and joins each to a model of its own. New contents arrive as a
 * reset of the model, which also clears that list's selection, so a row has to be selected again
 * afterwards. Clicks leave the window as its own signals, and the lists are laid out again from
 * the window's size at each resize.
 */
#include "editor/window/ListDataWindow.h"

#include <QResizeEvent>

#include "editor/window/WindowMessages.h"
#include "varnel/editor/Navigation.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/Fonts.h"

namespace varnel::editor::window {

namespace {
constexpr int kItemHeight = 14;

QRect ToRect(const WindowRect& r) {
  return QRect(r.left, r.top, r.width, r.height);
}
}  // namespace

ListDataWindow::ListDataWindow(const std::vector<std::string>& blockEntries, QWidget* parent)
    : ToolWindow(parent, QSize(420, 160)) {
  setObjectName(QStringLiteral("cmForm"));
  setWindowTitle(ui::FromAscii(messages::kListDataCaption));
  setFont(ui::NamedFont(ui::SansSerifFamilies(), 11));

  blocks_ = new BlockListModel(blockEntries, this);
  strings_ = new StringListModel(this);
  const QFont courier = ui::NamedFont(ui::CourierNewFamilies(), 13);
  bList = new ListBox(this);
  bList->setObjectName(QStringLiteral("bList"));
  bList->setModel(blocks_);
  pList = new ListBox(this);
  pList->setObjectName(QStringLiteral("pList"));
  pList->setModel(strings_);
  for (ListBox* list : {bList, pList}) {
    list->setFont(courier);
    ui::SetFixedRowHeight(list, kItemHeight);
  }
  ShowBlocks(QStringLiteral("0 item(s)"));
  ShowStrings(0, QStringLiteral("0 item(s)"));
  // Signal is connected to signal, so no slot lies between. The signals carry no row;
  // SelectedBlock and SelectedString give it.
  connect(bList, &ListBox::Click, this, &ListDataWindow::ShowSelectedBlock);
  connect(pList, &ListBox::Click, this, &ListDataWindow::ShowSelectedString);
  move(334, 305);
  // Gives the lists their places now, before a first resize event has arrived.
  FormResize();
}

void ListDataWindow::ShowBlocks(const QString& hint) {
  blocks_->Reset();
  bList->setToolTip(hint);
}

// SetCount also returns every mark to unchecked, so marks have to be set after this call.
void ListDataWindow::ShowStrings(int count, const QString& hint) {
  strings_->SetCount(count);
  pList->setToolTip(hint);
}

int ListDataWindow::BlockCount() const {
  return blocks_->rowCount();
}

void ListDataWindow::resizeEvent(QResizeEvent* event) {
  ToolWindow::resizeEvent(event);
  FormResize();
}

void ListDataWindow::FormResize() {
  const ListLayout layout = ListDataLayout(width(), height());
  bList->setGeometry(ToRect(layout.bList));
  pList->setGeometry(ToRect(layout.pList));
}

}  // namespace varnel::editor::window
