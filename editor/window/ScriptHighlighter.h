#pragma once

#include <QObject>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QTextBlock>
#include <QTextCharFormat>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class QPlainTextEdit;

namespace varnel::editor::window {

class ScriptHighlighter;

// The text editor's document layout. When a keystroke changes the colours of
// its own line only, the document reports the keystroke merged with the
// colours' mark (the whole line, counted as removed and added again), which
// Qt's plain layout takes for a change over several lines: it repaints the
// whole view. This layout is told the keystroke alone instead, so it lays out
// and repaints that line, as it does where the colours stay as they were.
class ScriptTextLayout final : public QPlainTextDocumentLayout {
  Q_OBJECT

 public:
  explicit ScriptTextLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}
  void SetHighlighter(ScriptHighlighter* highlighter) { highlighter_ = highlighter; }

 protected:
  void documentChanged(int from, int removed, int added) override;

 private:
  QPointer<ScriptHighlighter> highlighter_;
};

// Colours in the text editor, read by the rules the editor itself follows:
// ".STRING" lines that the search can stop at and the ".ENDS" lines that close
// them, text outside every section (which nothing reads) in grey, the codes the
// encoder knows, "[$..]" groups, and, underlined in red, the bracketed names it
// would write out letter by letter and groups whose digits do not pair up.
// Only the look changes: the text, its positions and the undo history stay.
//
// A change is coloured at once, with the lines after it whose reading it
// changes (a ".STRING" line typed opens a section below). A large one (a
// script loaded) is coloured where it is shown, a page around the view at a
// time, so that opening a long script costs no more than showing it: a line's
// colours depend only on its text and on whether a section is open before it.
class ScriptHighlighter final : public QObject {
  Q_OBJECT

 public:
  // Changes that insert this many characters or more are coloured when shown.
  static constexpr int kShownOnlyFrom = 1 << 16;

  explicit ScriptHighlighter(QPlainTextEdit* editor, int shownOnlyFrom = kShownOnlyFrom);

  // Colours the lines from `first` to `last` that are not coloured yet.
  void Colour(QTextBlock first, QTextBlock last);

  // The colours of one line, given whether a section is open before it: one
  // entry per character (0 uncoloured, else 1 + an index into Formats()).
  // Returns whether a section is open after it.
  static bool LineColours(std::u16string_view line, bool inSection, std::vector<uint8_t>* colours);
  const std::array<QTextCharFormat, 5>& Formats() const { return formats_; }

  // The change being reported, for the layout: true, with the change as the
  // document reported it, when the only colours it changed are those of the
  // one line that holds it. Asked once per change.
  bool TakeOneLineChange(int* from, int* removed, int* added);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ContentsChange(int from, int removed, int added);
  // Whether a section is open before `block`, reading the lines above it that
  // have not been read since they last changed.
  bool InSectionBefore(const QTextBlock& block);
  // Reads `block` (and colours it with `colour`); returns whether a section is open after it.
  bool Read(QTextBlock block, bool inSectionBefore, bool colour);
  void ApplyColours(QTextBlock block);

  QPlainTextEdit* editor_;
  int shownOnlyFrom_;
  std::array<QTextCharFormat, 5> formats_;
  std::vector<uint8_t> colours_;  // scratch: the line being coloured
  bool colouring_ = false;
  // The change whose lines are being coloured, as the document reported it.
  struct ReportedChange {
    int from = 0;
    int removed = 0;
    int added = 0;
    bool pending = false;  // reported, not yet laid out
    bool oneLine = true;   // every line coloured again is the one holding it
  } reported_;
};

}  // namespace varnel::editor::window
