#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSpinBox;

namespace varnel::editor::window {

// The "Find in Strings" window of ours: a text or regular expression searched
// in the source text and the translation of every string of the block, every
// match listed as "string N: ..."; a double click selects the string. Its
// number box goes to a string by number.
class FindStringsWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit FindStringsWindow(QWidget* parent);

  struct Match {
    int string = 0;
    QString text;
  };
  void ShowMatches(const std::vector<Match>& matches, const QString& status);
  QString Pattern() const;
  bool RegularExpression() const;
  void FocusPattern();
  void FocusNumber(int count);
  QListWidget* List() const { return list_; }

 signals:
  void SearchAsked();
  void StringChosen(int string);

 private:
  QLineEdit* pattern_ = nullptr;
  QCheckBox* regex_ = nullptr;
  QListWidget* list_ = nullptr;
  QSpinBox* number_ = nullptr;
};

}  // namespace varnel::editor::window
