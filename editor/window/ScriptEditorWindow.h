#pragma once

#include <QPlainTextEdit>
#include <QStatusBar>

#include <string>
#include <string_view>

#include "editor/window/ToolWindow.h"

namespace varnel::editor::window {

// The script editor control `TDMemo`: plain text, no wrap, Tab moves the
// focus. Shift+Delete (with any other modifiers) does nothing; Shift+Enter
// breaks the line as Enter does (Qt would insert U+2028, a break that the
// search and the encoder would not see as one).
class ScriptEdit final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit ScriptEdit(QWidget* parent);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
};

// The "Text Editor" window with the block's script text file. It keeps a
// UTF-16 mirror of the document, updated from each change, so a keystroke's
// search and encoding read the text in place instead of copying the document.
// In the mirror every character is the script byte it stands for (a lone CR,
// which the document would take as a line break, is shown as U+240D).
class ScriptEditorWindow final : public ToolWindow {
  Q_OBJECT

 public:
  explicit ScriptEditorWindow(QWidget* parent);

  // Replaces the text by a script text in the editor's form (bytes, '\n'
  // breaks) and clears the modified mark; no change is reported.
  void SetText(std::string_view bytes);
  // The same for the text of a UTF-8 file, its characters as they are.
  void SetText(std::u16string_view text);
  // The text, line breaks as U+2029.
  std::u16string_view Text() const { return mirror_; }
  // The document `TDMemo` shows (the script's colours are drawn over it).
  QTextDocument* Document() const { return TDMemo->document(); }
  // The editor itself, for the caret and the view.
  QPlainTextEdit* Editor() const { return TDMemo; }
  // The window's own status bar, for the panels of ours about the text being
  // typed and the files read again; the main window's bar keeps its two.
  QStatusBar* StatusBar() const { return statusBar_; }

  bool Modified() const;
  void SetModified(bool modified);

  int CaretPosition() const;
  int SelectionStart() const;
  int SelectionLength() const;
  int FirstVisibleLine() const;
  // Puts the caret at `position` with an empty selection; the view does not move.
  void PutCaret(int position);
  void ScrollLines(int lines);
  // Brings the caret into view where it is not, by the least scroll that does
  // (up, down or sideways); where it is in view nothing moves.
  void ShowCaret();

 signals:
  // TDMemoChange and FormResize: the window's text changed or its size did;
  // the caret is put back after the connected string selection.
  void Edited();
  void Resized();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void TDMemoChange();
  void ContentsChange(int position, int removed, int added);
  void Resync();
  void ShowLoaded(QString shown);

  ScriptEdit* TDMemo = nullptr;
  QPlainTextEdit* Memo1 = nullptr;  // a hidden scratch editor, never shown
  QStatusBar* statusBar_ = nullptr;
  std::u16string mirror_;
  bool loading_ = false;
};

}  // namespace varnel::editor::window
