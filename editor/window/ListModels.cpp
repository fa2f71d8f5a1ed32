/*
 * Supplies the rows of two lists and the list view that shows them. The block model takes its
 * texts from a vector of entries, while the string model makes each text from the row number and
 * keeps one mark per row, from which the icon, the text colour and the tool tip follow. Setting
 * the row count clears the marks, so they are filled in afterwards. The view reports a choice by
 * mouse or keyboard through one signal, but emits nothing when code selects a row.
 */
#include "editor/window/ListModels.h"

#include <QBrush>
#include <QColor>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cstdio>

#include "varnel/render/TranslationExchange.h"

namespace varnel::editor::window {

using render::StringMark;

namespace {

constexpr int kMarkSize = 10;

// One shape per mark, so the marks differ without their colours too: a ring
// (untranslated), a disc (fits), a square (does not fit), a diamond (unknown code).
QPixmap DrawMark(StringMark mark) {
  QPixmap pixmap(kMarkSize, kMarkSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Runs from 1.5 to 8.5 both ways, which keeps the ring's 1.2-wide pen inside the 10-pixel
  // square.
  const QRectF box(1.5, 1.5, kMarkSize - 3, kMarkSize - 3);
  switch (mark) {
    case StringMark::Unchecked:
      break;
    case StringMark::Untranslated:
      p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1.2));
      p.drawEllipse(box);
      break;
    case StringMark::Fits:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x1E, 0x9A, 0x3C));
      p.drawEllipse(box);
      break;
    case StringMark::DoesNotFit:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xD0, 0x20, 0x20));
      p.drawRect(box);
      break;
    case StringMark::UnknownCode: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xE0, 0x80, 0x00));
      const qreal c = kMarkSize / 2.0;
      // The corners are (5, 0.5), (9.5, 5), (5, 9.5) and (0.5, 5), one pixel further out than the
      // box of the other shapes.
      const QPointF diamond[] = {{c, 0.5}, {kMarkSize - 0.5, c}, {c, kMarkSize - 0.5}, {0.5, c}};
      p.drawPolygon(diamond, 4);
      break;
    }
  }
  return pixmap;
}

}  // namespace

BlockListModel::BlockListModel(const std::vector<std::string>& entries, QObject* parent)
    : QAbstractListModel(parent), entries_(entries), count_(static_cast<int>(entries.size())) {}

int BlockListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is itself a row, and the rows of a flat list have no children.
  return parent.isValid() ? 0 : count_;
}

QVariant BlockListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count_) return {};
  const std::string& entry = entries_[static_cast<size_t>(index.row())];
  // Latin-1 turns each byte into exactly one character, so no entry can fail to decode.
  return QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size()));
}

void BlockListModel::Reset() {
  beginResetModel();
  // Changed between the begin and end calls, so that attached views drop their old indexes before
  // they ask for rows by the new count.
  count_ = static_cast<int>(entries_.size());
  endResetModel();
}

StringListModel::StringListModel(QObject* parent) : QAbstractListModel(parent) {
  // Drawn once and looked up by the mark's numeric value, so the values of StringMark have to run
  // from 0 without gaps and match the size of pixmaps_.
  for (size_t i = 0; i < pixmaps_.size(); ++i) pixmaps_[i] = DrawMark(static_cast<StringMark>(i));
}

int StringListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

QVariant StringListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count_) return {};
  switch (role) {
    case Qt::DisplayRole: {
      char text[24];
      // Pads the number to five places: row 7 gives "String# 7" and four spaces. Even an
      // 11-character int fits, as 8 + 11 characters and the final null stay below 24.
      std::snprintf(text, sizeof text, "String# %-5d", index.row());
      return QString::fromLatin1(text);
    }
    case Qt::DecorationRole:
      // Every entry has one, an empty one before the check, so the texts stay in line.
      return pixmaps_[static_cast<size_t>(Mark(index.row()))];
    case Qt::ForegroundRole:
      if (Mark(index.row()) == StringMark::DoesNotFit ||
          Mark(index.row()) == StringMark::UnknownCode) {
        return QBrush(QColor(0xC0, 0x10, 0x10));
      }
      // An empty value leaves the view's own text colour in force.
      return {};
    case kMarkRole:
      return static_cast<int>(Mark(index.row()));
    case Qt::ToolTipRole:
      return ToolTip(index.row());
    default:
      return {};
  }
}

void StringListModel::SetCount(int count) {
  beginResetModel();
  count_ = count;
  marks_.assign(static_cast<size_t>(std::max(count, 0)), StringMark::Unchecked);
  endResetModel();
}

void StringListModel::SetMarks(const std::vector<StringMark>& marks) {
  for (size_t i = 0; i < marks_.size(); ++i) {
    // Tolerates a list of another length: with three rows and two marks the third row becomes
    // unchecked, and marks beyond the last row are ignored.
    marks_[i] = i < marks.size() ? marks[i] : StringMark::Unchecked;
  }
  // Only announces changed data, not a reset, so the selection survives. Without rows there is no
  // valid index to announce.
  if (count_ > 0) emit dataChanged(index(0), index(count_ - 1));
}

void StringListModel::SetMark(int row, StringMark mark) {
  if (row < 0 || row >= count_ || marks_[static_cast<size_t>(row)] == mark) return;
  marks_[static_cast<size_t>(row)] = mark;
  const QModelIndex at = index(row);
  emit dataChanged(at, at);
}

QString StringListModel::ToolTip(int row) const {
  // The legend of the entry's mark, then the block's progress.
  const char* legend = "Not checked yet";
  switch (Mark(row)) {
    case StringMark::Unchecked:
      break;
    case StringMark::Untranslated:
      legend = "Untranslated: no section, or a section without text";
      break;
    case StringMark::Fits:
      legend = "Translated; fits the box";
      break;
    case StringMark::DoesNotFit:
      legend = "Does not fit: a line too wide, or more lines than the box shows";
      break;
    case StringMark::UnknownCode:
      legend = "Names a code the encoder does not know";
      break;
  }
  uint32_t translated = 0;
  uint32_t notFitting = 0;
  // Counted afresh at each request, so no total has to be kept in step with the marks. A string
  // that does not fit counts in both sums: one Fits, one DoesNotFit and one Untranslated give 2
  // translated and 1 not fitting.
  for (StringMark m : marks_) {
    translated +=
        m == StringMark::Fits || m == StringMark::DoesNotFit || m == StringMark::UnknownCode;
    notFitting += m == StringMark::DoesNotFit || m == StringMark::UnknownCode;
  }
  return QString::fromLatin1(legend) + QLatin1Char('\n') +
         QString::fromStdString(
             render::ProgressLine(translated, static_cast<uint32_t>(count_), notFitting));
}

StringMark StringListModel::Mark(int row) const {
  // A row out of range counts as unchecked, so callers can use the result without testing the row
  // first.
  return row >= 0 && static_cast<size_t>(row) < marks_.size() ? marks_[static_cast<size_t>(row)]
                                                              : StringMark::Unchecked;
}

ListBox::ListBox(QWidget* parent) : QListView(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideNone);
  // Also fires for a click on the row that is already selected, so a second click reports it
  // again.
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) emit Click();
  });
}

int ListBox::SelectedRow() const {
  const QModelIndex current = currentIndex();
  // The current index can remain on a row that is no longer selected; that counts as no selection.
  if (!current.isValid() || !selectionModel()->isSelected(current)) return -1;
  return current.row();
}

void ListBox::SelectRow(int row) {
  if (!model()) return;
  const QModelIndex index = model()->index(row, 0);
  if (!index.isValid()) return;
  // Makes the row both current and selected, as SelectedRow requires. Click is not emitted, so the
  // caller has to do whatever should follow the selection.
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
  const int before = SelectedRow();
  QListView::keyPressEvent(event);
  // The base class has moved the selection by now, so comparing with the row before tells whether
  // the key changed it. Pressing Up on the first row changes nothing and emits nothing.
  if (SelectedRow() != before && SelectedRow() >= 0) emit Click();
}

}  // namespace varnel::editor::window
