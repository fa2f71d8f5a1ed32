#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QPixmap>

#include <array>

#include <string>
#include <vector>

#include "varnel/render/StringMarks.h"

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
// drawn, so a block of 65,535 strings lists at once. Beside each entry a mark
// tells whether the string is translated and fits the box (a shape that stays
// visible on the selected row, and red text for a string that fails the check);
// the entry's text is never changed.
class StringListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  // The mark as an int (render::StringMark).
  static constexpr int kMarkRole = Qt::UserRole + 1;

  explicit StringListModel(QObject* parent);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // New entries, all unchecked.
  void SetCount(int count);
  // Marks for every entry (missing ones unchecked).
  void SetMarks(const std::vector<render::StringMark>& marks);
  void SetMark(int row, render::StringMark mark);
  render::StringMark Mark(int row) const;
  // An entry's tool tip: the legend of its mark and the block's progress.
  QString ToolTip(int row) const;

 private:
  int count_ = 0;
  std::vector<render::StringMark> marks_;
  std::array<QPixmap, 5> pixmaps_;  // one per mark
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
