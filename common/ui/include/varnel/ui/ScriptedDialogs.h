#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "varnel/ui/Dialogs.h"

namespace varnel::ui {

// Dialogs for tests: answers come from queues filled beforehand, and every
// dialog shown is recorded with its texts and settings. A dialog whose queue is
// empty is answered as cancelled (file dialogs) or No (questions, also those
// that offer Cancel) and counted in unanswered(), so a test can tell an
// unexpected dialog.
class ScriptedDialogs final : public Dialogs {
 public:
  enum class Kind { Open, Save, Message, Question, Stop };

  struct Shown {
    Kind kind;
    QString text;             // message and question text; empty for file dialogs
    QString caption;          // question and stop caption, or the file dialog's title
    OpenFileSettings open;    // Open: the settings as the dialog was shown
    SaveFileSettings save;    // Save: the same
    bool withCancel = false;  // Question: it offered Cancel
  };

  // Answers, in the order the dialogs will be shown. An empty list or path
  // is a cancelled dialog.
  void QueueOpen(const QStringList& files) { openAnswers_.push_back(files); }
  void QueueOpen(const QString& file) {
    openAnswers_.push_back(file.isEmpty() ? QStringList() : QStringList{file});
  }
  void QueueCancel() { openAnswers_.push_back({}); }
  // `filter`: the filter the user picks in the dialog (-1: the one shown first).
  void QueueSave(const QString& path, int filter = -1) {
    saveAnswers_.push_back(path);
    saveFilters_.push_back(filter);
  }
  void QueueAnswer(bool yes) { questionAnswers_.push_back(yes ? Answer::Yes : Answer::No); }
  // Cancel given to a Yes/No question is its Escape: No.
  void QueueAnswer(Answer answer) { questionAnswers_.push_back(answer); }

  const std::vector<Shown>& shown() const { return shown_; }
  // The texts of the dialogs of one kind, in order.
  QStringList Texts(Kind kind) const;
  QStringList Messages() const { return Texts(Kind::Message); }
  int unanswered() const { return unanswered_; }
  bool QueuesEmpty() const {
    return openAnswers_.empty() && saveAnswers_.empty() && questionAnswers_.empty();
  }
  void ClearShown() { shown_.clear(); }
  // Runs while each message box is up, as a real box runs the event loop
  // until it is closed (e.g. QTest::qWait); empty: returns at once.
  void WhileMessageShown(std::function<void()> run) { whileMessage_ = std::move(run); }

  QStringList OpenFiles(QWidget* parent, OpenFileSettings& settings) override;
  QString SaveFile(QWidget* parent, SaveFileSettings& settings) override;
  void Message(QWidget* parent, const QString& text) override;
  bool Question(QWidget* parent, const QString& text, const QString& caption) override;
  Answer QuestionOrCancel(QWidget* parent, const QString& text, const QString& caption) override;
  void Stop(QWidget* parent, const QString& text, const QString& caption) override;

 private:
  Answer NextAnswer();

  std::deque<QStringList> openAnswers_;
  std::deque<QString> saveAnswers_;
  std::deque<int> saveFilters_;
  std::deque<Answer> questionAnswers_;
  std::vector<Shown> shown_;
  std::function<void()> whileMessage_;
  int unanswered_ = 0;
};

}  // namespace varnel::ui
