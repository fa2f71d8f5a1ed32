/*
 * Answers dialog requests from prepared queues and records them, with no window shown. Each
 * request is appended to shown_ first; the file and question methods then take the front of their
 * queue, or count up unanswered_ and return nothing chosen or No when it is empty. Both question
 * methods draw on one queue, so its order must follow the order of the calls.
 */
#include "varnel/ui/ScriptedDialogs.h"

namespace varnel::ui {

QStringList ScriptedDialogs::Texts(Kind kind) const {
  QStringList texts;
  for (const Shown& s : shown_) {
    if (s.kind == kind) texts << s.text;
  }
  return texts;
}

QStringList ScriptedDialogs::OpenFiles(QWidget*, OpenFileSettings& settings) {
  shown_.push_back({Kind::Open, QString(), settings.title, settings, {}});
  if (openAnswers_.empty()) {
    ++unanswered_;
    return {};
  }
  QStringList files = openAnswers_.front();
  openAnswers_.pop_front();
  // Keeps a script with several files within what a single-file dialog could return.
  if (!settings.multiSelect && files.size() > 1) files = QStringList{files.first()};
  if (!files.isEmpty()) settings.fileName = files.first();
  return files;
}

QString ScriptedDialogs::SaveFile(QWidget*, SaveFileSettings& settings) {
  shown_.push_back({Kind::Save, QString(), settings.title, {}, settings});
  if (saveAnswers_.empty()) {
    ++unanswered_;
    return {};
  }
  const QString path = saveAnswers_.front();
  // The two save queues run in step: only saveAnswers_ is tested for being empty, so every path
  // needs its filter entry, negative to leave selectedFilter alone.
  const int filter = saveFilters_.front();
  saveAnswers_.pop_front();
  saveFilters_.pop_front();
  if (!path.isEmpty()) {
    settings.fileName = path;
    if (filter >= 0) settings.selectedFilter = filter;
  }
  return path;
}

void ScriptedDialogs::Message(QWidget*, const QString& text) {
  shown_.push_back({Kind::Message, text, QString(), {}, {}});
  // Runs after the message is recorded, so the callback already finds it in shown_.
  if (whileMessage_) whileMessage_();
}

Answer ScriptedDialogs::NextAnswer() {
  if (questionAnswers_.empty()) {
    ++unanswered_;
    return Answer::No;
  }
  const Answer answer = questionAnswers_.front();
  questionAnswers_.pop_front();
  return answer;
}

bool ScriptedDialogs::Question(QWidget*, const QString& text, const QString& caption) {
  shown_.push_back({Kind::Question, text, caption, {}, {}});
  // A queued Cancel reads as false here, just like No.
  return NextAnswer() == Answer::Yes;
}

Answer ScriptedDialogs::QuestionOrCancel(QWidget*, const QString& text, const QString& caption) {
  shown_.push_back({Kind::Question, text, caption, {}, {}, true});
  return NextAnswer();
}

void ScriptedDialogs::Stop(QWidget*, const QString& text, const QString& caption) {
  shown_.push_back({Kind::Stop, text, caption, {}, {}});
}

}  // namespace varnel::ui
