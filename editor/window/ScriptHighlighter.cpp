#include "editor/window/ScriptHighlighter.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <utility>

#include "varnel/editor/ScriptSyntax.h"
#include "varnel/editor/TextSearch.h"

namespace varnel::editor::window {

namespace {

constexpr char16_t kShownCR = 0x240D;  // how the editor shows a lone CR

// A line's user state: unknown (never read since it changed), or whether a
// section is open after it and whether its colours are up to date.
constexpr int kUnread = -1;
constexpr int kInSection = 1;
constexpr int kColoured = 2;

enum Colour : uint8_t { kNone, kOutside, kSection, kNamed, kHex, kFlagged };

bool Known(const QTextBlock& block) {
  return block.userState() != kUnread;
}

bool SectionOpenAfter(const QTextBlock& block) {
  return (block.userState() & kInSection) != 0;
}

void Fill(std::vector<uint8_t>* colours, size_t start, size_t length, uint8_t colour) {
  if (!colours) return;
  const size_t end = std::min(start + length, colours->size());
  for (size_t i = start; i < end; ++i) (*colours)[i] = colour;
}

}  // namespace

ScriptHighlighter::ScriptHighlighter(QPlainTextEdit* editor, int shownOnlyFrom)
    : QObject(editor), editor_(editor), shownOnlyFrom_(shownOnlyFrom) {
  QTextCharFormat& outside = formats_[kOutside - 1];
  QTextCharFormat& section = formats_[kSection - 1];
  QTextCharFormat& flagged = formats_[kFlagged - 1];
  outside.setForeground(QColor(0x80, 0x80, 0x80));
  section.setForeground(QColor(0x1C, 0x2E, 0x9C));
  section.setFontWeight(QFont::Bold);
  formats_[kNamed - 1].setForeground(QColor(0x00, 0x79, 0x6B));
  formats_[kHex - 1].setForeground(QColor(0x7B, 0x1F, 0xA2));
  flagged.setForeground(QColor(0xC6, 0x28, 0x28));
  flagged.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  flagged.setUnderlineColor(QColor(0xC6, 0x28, 0x28));
  QTextDocument* document = editor->document();
  connect(document, &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
    reported_ = {from, removed, added, true, true};
    ContentsChange(from, removed, added);
  });
  if (auto* layout = qobject_cast<ScriptTextLayout*>(document->documentLayout())) {
    layout->SetHighlighter(this);
  }
  editor->viewport()->installEventFilter(this);
  if (document->characterCount() > 1) ContentsChange(0, 0, document->characterCount() - 1);
}

bool ScriptHighlighter::LineColours(std::u16string_view line, bool inSection,
                                    std::vector<uint8_t>* colours) {
  if (colours) colours->assign(line.size(), kNone);
  // The files' 255-character line pieces: the rest of a long line reads as
  // the next line, to the search and the encoder alike.
  for (size_t at = 0; at < line.size() || at == 0; at += kMaxLineLength) {
    std::u16string_view piece = line.substr(at, kMaxLineLength);
    std::array<char16_t, kMaxLineLength> plain;
    if (piece.find(kShownCR) != std::u16string_view::npos) {
      for (size_t i = 0; i < piece.size(); ++i) plain[i] = piece[i] == kShownCR ? u'\r' : piece[i];
      piece = std::u16string_view(plain.data(), piece.size());
    }
    const ScriptLine kind = ClassifyScriptLine(piece, inSection);
    switch (kind.kind) {
      case ScriptLineKind::Outside:
        Fill(colours, at, piece.size(), kOutside);
        break;
      case ScriptLineKind::SectionStart:
      case ScriptLineKind::SectionEnd:
        Fill(colours, at, piece.size(), kSection);
        break;
      case ScriptLineKind::SectionText: {
        if (!colours) break;
        std::array<CodeSpan, kMaxCodesPerPiece> spans;
        const size_t n = ScanCodes(piece, spans);
        for (size_t i = 0; i < n; ++i) {
          const CodeSpan& s = spans[i];
          Fill(colours, at + s.start, s.length,
               s.kind == CodeKind::Named      ? kNamed
               : s.kind == CodeKind::HexGroup ? kHex
                                              : kFlagged);
        }
        break;
      }
    }
    inSection = kind.inSectionAfter;
    if (piece.size() < kMaxLineLength) break;
  }
  return inSection;
}

bool ScriptHighlighter::Read(QTextBlock block, bool inSectionBefore, bool colour) {
  const QString text = block.text();
  const std::u16string_view line(reinterpret_cast<const char16_t*>(text.utf16()),
                                 static_cast<size_t>(text.size()));
  const bool after = LineColours(line, inSectionBefore, colour ? &colours_ : nullptr);
  block.setUserState((after ? kInSection : 0) | (colour ? kColoured : 0));
  if (colour) ApplyColours(block);
  return after;
}

// The colours of colours_ onto the block's layout, keeping an input method's
// text being composed as it is. The layout and the document are touched only
// when the ranges differ from the layout's: marking a line dirty makes the
// editor lay it out again and, while a change is being reported, repaint the
// whole view, where a keystroke that leaves the colours as they were should
// repaint one line.
void ScriptHighlighter::ApplyColours(QTextBlock block) {
  QTextLayout* layout = block.layout();
  const QList<QTextLayout::FormatRange> old = layout->formats();
  const int preeditStart = layout->preeditAreaPosition();
  const int preeditLength = static_cast<int>(layout->preeditAreaText().size());
  QList<QTextLayout::FormatRange> ranges;
  if (preeditLength != 0) {
    for (const QTextLayout::FormatRange& r : old) {
      if (r.start >= preeditStart && r.start + r.length <= preeditStart + preeditLength) {
        ranges << r;
      }
    }
  }
  const int size = static_cast<int>(colours_.size());
  for (int i = 0; i < size;) {
    const uint8_t c = colours_[static_cast<size_t>(i)];
    int end = i + 1;
    while (end < size && colours_[static_cast<size_t>(end)] == c) ++end;
    if (c != kNone) {
      QTextLayout::FormatRange r;
      r.start = i;
      r.length = end - i;
      r.format = formats_[c - 1];
      if (preeditLength != 0) {
        if (r.start >= preeditStart) {
          r.start += preeditLength;
        } else if (r.start + r.length >= preeditStart) {
          r.length += preeditLength;
        }
      }
      ranges << r;
    }
    i = end;
  }
  if (ranges == old) return;
  const int position = block.position();
  if (reported_.pending && (position > reported_.from ||
                            reported_.from + reported_.added >= position + block.length())) {
    reported_.oneLine = false;
  }
  layout->setFormats(ranges);
  editor_->document()->markContentsDirty(position, block.length());
}

bool ScriptHighlighter::TakeOneLineChange(int* from, int* removed, int* added) {
  const ReportedChange change = std::exchange(reported_, {});
  if (!change.pending || !change.oneLine) return false;
  *from = change.from;
  *removed = change.removed;
  *added = change.added;
  return true;
}

void ScriptTextLayout::documentChanged(int from, int removed, int added) {
  int ownFrom = 0;
  int ownRemoved = 0;
  int ownAdded = 0;
  // The reported change, when the merged range holds it (the keystroke and
  // its line's colours); anything else is laid out as reported.
  if (highlighter_ && highlighter_->TakeOneLineChange(&ownFrom, &ownRemoved, &ownAdded) &&
      from <= ownFrom && ownFrom + ownAdded <= from + added) {
    QPlainTextDocumentLayout::documentChanged(ownFrom, ownRemoved, ownAdded);
    return;
  }
  QPlainTextDocumentLayout::documentChanged(from, removed, added);
}

bool ScriptHighlighter::InSectionBefore(const QTextBlock& block) {
  QTextBlock known = block.previous();
  if (!known.isValid()) return false;
  if (Known(known)) return SectionOpenAfter(known);
  // Back to the last line read (or the top), then down again.
  while (known.isValid() && !Known(known)) known = known.previous();
  bool inSection = known.isValid() && SectionOpenAfter(known);
  for (QTextBlock b = known.isValid() ? known.next() : block.document()->firstBlock(); b != block;
       b = b.next()) {
    inSection = Read(b, inSection, false);
  }
  return inSection;
}

void ScriptHighlighter::Colour(QTextBlock first, QTextBlock last) {
  if (!first.isValid()) return;
  bool inSection = InSectionBefore(first);
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    if (b.userState() != kUnread && (b.userState() & kColoured)) {
      inSection = SectionOpenAfter(b);
    } else {
      inSection = Read(b, inSection, true);
    }
    if (b == last) break;
  }
}

void ScriptHighlighter::ContentsChange(int from, int removed, int added) {
  QTextDocument* document = editor_->document();
  QTextBlock block = document->findBlock(from);
  if (!block.isValid()) return;
  QTextBlock lastBlock = document->findBlock(from + added + (removed > 0 ? 1 : 0));
  const int end =
      lastBlock.isValid() ? lastBlock.position() + lastBlock.length() : document->characterCount();
  const QTextBlock before = block.previous();
  const bool large = added >= shownOnlyFrom_;
  if (before.isValid() && !Known(before)) {
    // Below the lines read so far: read when shown. Lines a change makes
    // are unread; its first and last lines were there before it.
    block.setUserState(kUnread);
    if (lastBlock.isValid()) lastBlock.setUserState(kUnread);
    return;
  }
  bool inSection = before.isValid() && SectionOpenAfter(before);
  if (large) {
    const QTextBlock next = lastBlock.isValid() ? lastBlock.next() : QTextBlock();
    if (!next.isValid() || !Known(next)) {
      // Nothing read below: the changed lines wait until they are shown.
      block.setUserState(kUnread);
      if (lastBlock.isValid()) lastBlock.setUserState(kUnread);
      return;
    }
  }
  // The changed lines (coloured unless the change is large), then each line
  // below whose line above now reads otherwise; those already coloured are
  // coloured again.
  bool readNext = false;
  for (; block.isValid(); block = block.next()) {
    const int state = block.userState();
    const bool changedLine = block.position() < end;
    if (!changedLine && (!readNext || state == kUnread)) break;
    const bool colour = changedLine ? !large : (state & kColoured) != 0;
    const bool after = Read(block, inSection, colour);
    readNext = state == kUnread || after != ((state & kInSection) != 0);
    inSection = after;
  }
}

bool ScriptHighlighter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && !colouring_) {
    reported_ = {};
    // The lines shown, and a page on either side, so that scrolling a line
    // at a time colours a page at a time.
    colouring_ = true;
    const int lineHeight = std::max(1, editor_->fontMetrics().lineSpacing());
    const int page = editor_->viewport()->height() / lineHeight + 1;
    // Without wrapping, the first line shown is the scroll bar's value.
    QTextBlock first =
        editor_->lineWrapMode() == QPlainTextEdit::NoWrap
            ? editor_->document()->findBlockByNumber(editor_->verticalScrollBar()->value())
            : editor_->cursorForPosition(QPoint(0, 0)).block();
    QTextBlock last = first;
    for (int i = 0; i < page && first.previous().isValid(); ++i) first = first.previous();
    for (int i = 0; i < 2 * page && last.next().isValid(); ++i) last = last.next();
    Colour(first, last);
    colouring_ = false;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace varnel::editor::window
