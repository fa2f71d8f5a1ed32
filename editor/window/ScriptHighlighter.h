#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace varnel::editor::window {

// Colours in the text editor, read by the rules the editor itself follows:
// ".STRING" lines that the search can stop at and the ".ENDS" lines that close
// them, text outside every section (which nothing reads) in grey, the codes the
// encoder knows, "[$..]" groups, and, underlined in red, the bracketed names it
// would write out letter by letter and groups whose digits do not pair up.
// Only the look changes: the text, its positions and the undo history stay.
class ScriptHighlighter final : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit ScriptHighlighter(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QTextCharFormat outside_;
  QTextCharFormat section_;
  QTextCharFormat named_;
  QTextCharFormat hex_;
  QTextCharFormat flagged_;
};

}  // namespace varnel::editor::window
