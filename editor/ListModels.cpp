/*
 * Feeds two flat lists to Qt views and adds a list view that reports the user's choices. Both
 * models answer from a stored row count, which changes only between beginResetModel and
 * endResetModel, so an attached view drops its old indexes and selection with it.
 */
#include "editor/ListModels.h"

#include <QKeyEvent>

#include <cstdio>

namespace varnel::editor::window {

// Keeps a reference to the caller's vector, which must outlive the model; Reset must follow any
// change to it.
BlockListModel::BlockListModel(const std::vector<std::string>& entries, QObject* parent)
    : QAbstractListModel(parent), entries_(entries), count_(static_cast<int>(entries.size())) {}

int BlockListModel::rowCount(const QModelIndex& parent) const {
  // An entry has no children; only the invalid root index has rows.
  return parent.isValid() ? 0 : count_;
}

QVariant BlockListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count_) return {};
  const std::string& entry = entries_[static_cast<size_t>(index.row())];
  return QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size()));
}

void BlockListModel::Reset() {
  beginResetModel();
  count_ = static_cast<int>(entries_.size());
  endResetModel();
}

StringListModel::StringListModel(QObject* parent) : QAbstractListModel(parent) {}

int StringListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

QVariant StringListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count_) return {};
  char text[24];
  // Padded to five places on the right; even a ten-digit row fits the 24 bytes.
  std::snprintf(text, sizeof text, "String# %-5d", index.row());
  return QString::fromLatin1(text);
}

void StringListModel::SetCount(int count) {
  beginResetModel();
  count_ = count;
  endResetModel();
}

ListBox::ListBox(QWidget* parent) : QListView(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideNone);
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) emit Click();
  });
}

int ListBox::SelectedRow() const {
  const QModelIndex current = currentIndex();
  // Qt can keep a current index that is not selected, so both are checked.
  if (!current.isValid() || !selectionModel()->isSelected(current)) return -1;
  return current.row();
}

void ListBox::SelectRow(int row) {
  if (!model()) return;
  const QModelIndex index = model()->index(row, 0);
  if (!index.isValid()) return;
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
  const int before = SelectedRow();
  QListView::keyPressEvent(event);
  // Compared after the base class has handled the key: an arrow key at the end of the list changes
  // nothing and emits nothing.
  if (SelectedRow() != before && SelectedRow() >= 0) emit Click();
}

}  // namespace varnel::editor::window
