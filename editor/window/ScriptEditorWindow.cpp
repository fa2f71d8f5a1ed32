/*
 * Shows a script in a plain text editor and keeps a UTF-16 mirror of it that can be read without
 * copying the document. ShowLoaded fills both; after that each document change is spliced into the
 * mirror, and the whole document is read again when the lengths disagree. The document reports a
 * change before the editor signals textChanged, so the mirror is current by the time Edited goes
 * out. loading_ mutes both handlers during a load, and unchangedBefore_ remembers how much of the
 * start no change has touched.
 */
#include "editor/window/ScriptEditorWindow.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "editor/window/ScriptHighlighter.h"
#include "editor/window/WindowMessages.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/Fonts.h"

namespace varnel::editor::window {

namespace {

constexpr char16_t kParagraph = 0x2029;      // the document's line break
constexpr char16_t kLineSeparator = 0x2028;  // Qt's Shift+Enter break
constexpr char16_t kShownCR = 0x240D;        // SYMBOL FOR CARRIAGE RETURN
constexpr int kFontHeight = 13;

// The character the mirror holds for a character of the document.
char16_t MirrorChar(char16_t c) {
  // One character always becomes one character, so a document position is also an index into the
  // mirror.
  if (c == kShownCR) return u'\r';
  if (c == kLineSeparator) return kParagraph;
  return c;
}

void AppendMirrored(std::u16string& out, const QString& text) {
  const char16_t* chars = reinterpret_cast<const char16_t*>(text.utf16());
  for (qsizetype i = 0; i < text.size(); ++i) out.push_back(MirrorChar(chars[i]));
}

}  // namespace

void TwoSidedText::Assign(std::u16string_view text) {
  buffer_.clear();
  begin_ = 0;
  size_ = 0;
  Regrow(0, 0, text);
}

// Splices in place by moving whichever side of the edit is shorter. With 10 characters, replacing
// 1 at index 2 by 3 leaves 2 before the edit and 7 after: the head moves 2 to the left, begin_
// drops by 2 and size_ becomes 12. Needs at + gone <= size_, and `with` must not point into this
// buffer, whose contents move before it is copied.
void TwoSidedText::Replace(size_t at, size_t gone, std::u16string_view with) {
  char16_t* const base = buffer_.data();
  const size_t end = at + gone;
  const bool headShorter = at < size_ - end;
  if (with.size() > gone) {
    const size_t grow = with.size() - gone;
    if (headShorter ? begin_ < grow : buffer_.size() - begin_ - size_ < grow) {
      Regrow(at, gone, with);
      return;
    }
    if (headShorter) {
      std::memmove(base + begin_ - grow, base + begin_, at * sizeof(char16_t));
      begin_ -= grow;
    } else {
      std::memmove(base + begin_ + end + grow, base + begin_ + end,
                   (size_ - end) * sizeof(char16_t));
    }
    size_ += grow;
  } else if (with.size() < gone) {
    const size_t shrink = gone - with.size();
    if (headShorter) {
      std::memmove(base + begin_ + shrink, base + begin_, at * sizeof(char16_t));
      begin_ += shrink;
    } else {
      std::memmove(base + begin_ + end - shrink, base + begin_ + end,
                   (size_ - end) * sizeof(char16_t));
    }
    size_ -= shrink;
  }
  // begin_ already counts any move of the head, so this offset holds whichever side moved; equal
  // lengths come straight here and overwrite in place.
  std::copy(with.begin(), with.end(), base + begin_ + at);
}

// A new buffer with the text in its middle and as much room again around it.
void TwoSidedText::Regrow(size_t at, size_t gone, std::u16string_view with) {
  const std::u16string_view old = View();
  const size_t size = old.size() - gone + with.size();
  // Room grows with the text, so a run of insertions seldom reallocates: 1000 characters get 564
  // free on each side, 2128 in all.
  const size_t room = size / 2 + 64;
  std::vector<char16_t> buffer(size + 2 * room);
  char16_t* out = buffer.data() + room;
  out = std::copy(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(at), out);
  out = std::copy(with.begin(), with.end(), out);
  std::copy(old.begin() + static_cast<std::ptrdiff_t>(at + gone), old.end(), out);
  buffer_ = std::move(buffer);
  begin_ = room;
  size_ = size;
}

ScriptEdit::ScriptEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("TDMemo"));
  // A layout that repaints a keystroke's line when only that line's colours
  // changed (see ScriptTextLayout).
  auto* document = new QTextDocument(this);
  document->setDocumentLayout(new ScriptTextLayout(document));
  // The layout must be in place by now: QPlainTextEdit refuses a document whose layout is not a
  // QPlainTextDocumentLayout.
  setDocument(document);
  // With one line per block, the vertical scroll bar counts in lines, which FirstVisibleLine and
  // ScrollLines depend on.
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setWordWrapMode(QTextOption::NoWrap);
  setTabChangesFocus(true);
  setFont(ui::NamedFont(ui::CourierNewFamilies(), kFontHeight));
}

bool ScriptEdit::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // The control keeps the editing keys of a Windows edit control (select
    // all, copy, paste, cut, undo, redo); other Ctrl+letter keys, which Qt's
    // editor would take on X11 (Ctrl+K deletes to the end of the line), stay
    // the menu's.
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const int k = key->key();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && k >= Qt::Key_A &&
        k <= Qt::Key_Z && k != Qt::Key_A && k != Qt::Key_C && k != Qt::Key_V && k != Qt::Key_X &&
        k != Qt::Key_Y && k != Qt::Key_Z) {
      event->ignore();
      return false;
    }
  }
  return QPlainTextEdit::event(event);
}

void ScriptEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Delete && (event->modifiers() & Qt::ShiftModifier)) {
    event->accept();  // TDMemoKeyDown: the key is discarded
    return;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (event->modifiers() & Qt::ShiftModifier)) {
    // A copy without Shift, so Qt inserts a paragraph break instead of U+2028.
    QKeyEvent plain(QEvent::KeyPress, key, event->modifiers() & ~Qt::ShiftModifier, event->text(),
                    event->isAutoRepeat(), static_cast<ushort>(event->count()));
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void ScriptEdit::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QString text = source->text();
  // Pasted and dropped text bypasses keyPressEvent, so its U+2028 breaks are turned into real line
  // breaks here.
  text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
  QMimeData plain;
  plain.setText(text);
  QPlainTextEdit::insertFromMimeData(&plain);
}

ScriptEditorWindow::ScriptEditorWindow(QWidget* parent)
    : ToolWindow(parent, QSize(420, 300), Qt::WindowMinimizeButtonHint) {
  setObjectName(QStringLiteral("TxtForm"));
  setWindowTitle(ui::FromAscii(messages::kTextEditorCaption));
  setFont(ui::NamedFont(ui::SansSerifFamilies(), 11));

  TDMemo = new ScriptEdit(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TDMemo);
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("TxtFormStatusBar"));
  statusBar_->setSizeGripEnabled(false);
  layout->addWidget(statusBar_);

  // Bound to the document ScriptEdit installed in its constructor; giving TDMemo another document
  // later would leave the mirror without updates.
  connect(TDMemo->document(), &QTextDocument::contentsChange, this,
          &ScriptEditorWindow::ContentsChange);
  connect(TDMemo, &QPlainTextEdit::textChanged, this, &ScriptEditorWindow::TDMemoChange);
  move(334, 3);
}

void ScriptEditorWindow::SetText(std::string_view bytes) {
  ShowLoaded(ui::FromBytes(bytes));
}

void ScriptEditorWindow::SetText(std::u16string_view text) {
  ShowLoaded(
      QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
}

void ScriptEditorWindow::ShowLoaded(QString shown) {
  // Done before setPlainText, which would break the line at a CR. "A\r\nB" is shown as A, U+240D,
  // break, B and mirrored as A, CR, U+2029, B: four characters either way.
  shown.replace(QLatin1Char('\r'), QChar(kShownCR));
  std::u16string mirror;
  mirror.reserve(static_cast<size_t>(shown.size()));
  const char16_t* chars = reinterpret_cast<const char16_t*>(shown.utf16());
  for (qsizetype i = 0; i < shown.size(); ++i) {
    mirror.push_back(chars[i] == u'\n' ? kParagraph : MirrorChar(chars[i]));
  }
  mirror_.Assign(mirror);
  // setPlainText signals its changes before it returns; unmuted, they would be spliced into a
  // mirror that already holds the new text, and Edited would go out.
  loading_ = true;
  TDMemo->setPlainText(shown);
  loading_ = false;
  unchangedBefore_ = 0;
  // characterCount includes the document's final break, hence the 1: an empty text counts 1
  // against a mirror of 0.
  if (mirror_.size() + 1 != static_cast<size_t>(TDMemo->document()->characterCount())) Resync();
  SetModified(false);
}

void ScriptEditorWindow::ContentsChange(int position, int removed, int added) {
  if (loading_) return;
  unchangedBefore_ = std::min(unchangedBefore_, std::max(position, 0));
  QTextDocument* document = TDMemo->document();
  const size_t size = static_cast<size_t>(std::max(document->characterCount() - 1, 0));
  const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), mirror_.size());
  // Cut to what the mirror holds, as Replace requires: if 6 characters are reported gone at
  // position 0 of a mirror of 5, 5 are removed.
  const size_t gone = std::min(static_cast<size_t>(std::max(removed, 0)), mirror_.size() - at);
  const int end = std::min(position + added, static_cast<int>(size));
  QString text;
  if (end > position) {
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    text = cursor.selectedText();  // line breaks as U+2029
  }
  std::u16string inserted;
  inserted.reserve(static_cast<size_t>(text.size()));
  AppendMirrored(inserted, text);
  mirror_.Replace(at, gone, inserted);
  // The document reports whole replacements with counts that include its
  // final break; whatever does not add up is read again.
  if (mirror_.size() != size) Resync();
}

void ScriptEditorWindow::Resync() {
  unchangedBefore_ = 0;
  std::u16string mirror;
  // Like selectedText, toRawText keeps U+2029 and non-breaking spaces; toPlainText would convert
  // them.
  AppendMirrored(mirror, TDMemo->document()->toRawText());
  mirror_.Assign(mirror);
}

// Each call starts a new count, so a second reader would miss changes the first has taken. With
// 100 characters, edits at 70 and then 40 give 40; calling again with no edit between gives the
// whole length.
int32_t ScriptEditorWindow::TakeUnchangedPrefix() {
  const int32_t unchanged = unchangedBefore_;
  unchangedBefore_ = static_cast<int32_t>(mirror_.size());
  return unchanged;
}

bool ScriptEditorWindow::Modified() const {
  // Qt ties this mark to the undo history: undoing back to the state last marked unmodified clears
  // it.
  return TDMemo->document()->isModified();
}

void ScriptEditorWindow::SetModified(bool modified) {
  TDMemo->document()->setModified(modified);
}

int ScriptEditorWindow::CaretPosition() const {
  return TDMemo->textCursor().position();
}

int ScriptEditorWindow::SelectionStart() const {
  return TDMemo->textCursor().selectionStart();
}

int ScriptEditorWindow::SelectionLength() const {
  const QTextCursor cursor = TDMemo->textCursor();
  return cursor.selectionEnd() - cursor.selectionStart();
}

int ScriptEditorWindow::FirstVisibleLine() const {
  return TDMemo->verticalScrollBar()->value();
}

void ScriptEditorWindow::PutCaret(int position) {
  // Setting the cursor scrolls it into view; the view must stay where it is.
  QScrollBar* h = TDMemo->horizontalScrollBar();
  QScrollBar* v = TDMemo->verticalScrollBar();
  const int hValue = h->value();
  const int vValue = v->value();
  QTextCursor cursor = TDMemo->textCursor();
  // The last valid place is before the final break: "abc" counts 4 characters, so 3 is the limit.
  const int at = std::clamp(position, 0, std::max(TDMemo->document()->characterCount() - 1, 0));
  // Already there (a keystroke's caret, put back): nothing to move or redraw.
  if (cursor.position() == at && !cursor.hasSelection()) return;
  cursor.setPosition(at);
  TDMemo->setTextCursor(cursor);
  h->setValue(hValue);
  v->setValue(vValue);
}

void ScriptEditorWindow::ScrollLines(int lines) {
  if (lines == 0) return;
  QScrollBar* v = TDMemo->verticalScrollBar();
  v->setValue(v->value() + lines);
}

void ScriptEditorWindow::ShowCaret() {
  TDMemo->ensureCursorVisible();
}

void ScriptEditorWindow::TDMemoChange() {
  if (loading_) return;
  const int caret = CaretPosition();
  // Slots connected directly run inside this emit and may move the cursor or select text; PutCaret
  // then restores the caret and drops any selection.
  emit Edited();
  PutCaret(caret);
}

void ScriptEditorWindow::resizeEvent(QResizeEvent* event) {
  ToolWindow::resizeEvent(event);
  if (!TDMemo) return;
  const int caret = CaretPosition();
  emit Resized();
  PutCaret(caret);
}

}  // namespace varnel::editor::window
