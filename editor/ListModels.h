#pragma once

#include <QAbstractListModel>
#include <QListView>

#include <string>
#include <vector>

namespace varnel::editor::window {

// The block list: "Block %X" entries made by the data file, shown as they are.
class BlockListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  BlockListModel(const std::vector<std::string>& entries, QObject* parent);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // The entries were replaced.
  void Reset();

 private:
  const std::vector<std::string>& entries_;
  int count_ = 0;
};

// The string list: "String# %-5d" for 0 ... count - 1, made when a row is
// drawn, so a block of 65,535 strings lists at once.
class StringListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit StringListModel(QObject* parent);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void SetCount(int count);

 private:
  int count_ = 0;
};

// A list box: `Click` on a mouse click on an entry and when the keyboard
// moves the selection, as a Windows list box's click event comes; never when
// the program selects an entry.
class ListBox final : public QListView {
  Q_OBJECT

 public:
  explicit ListBox(QWidget* parent);
  // The selected entry, -1 for none.
  int SelectedRow() const;
  void SelectRow(int row);

 signals:
  void Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace varnel::editor::window
