#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace varnel::editor::window {

// "Script Check": every finding of the selected block's strings, one line
// each; a double click (or Enter) on a line selects its string.
class CheckWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit CheckWindow(QWidget* parent);

  struct Line {
    int string = 0;
    QString text;
    bool failing = false;  // overflows and unknown codes, shown in red
  };
  void ShowFindings(const QString& summary, const std::vector<Line>& lines);

  QListWidget* List() const { return list_; }

 signals:
  void StringChosen(int string);
  void CheckAgain();

 private:
  void Choose(QListWidgetItem* item);

  QLabel* summary_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* again_ = nullptr;
};

}  // namespace varnel::editor::window
