#include "editor/window/ScriptHighlighter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <array>
#include <string_view>

#include "varnel/editor/ScriptSyntax.h"
#include "varnel/editor/TextSearch.h"

namespace varnel::editor::window {

namespace {

constexpr int kOutside = 0;
constexpr int kInSection = 1;
constexpr char16_t kShownCR = 0x240D;  // how the editor shows a lone CR
constexpr int kLargeInsertion = 4096;

}  // namespace

ScriptHighlighter::ScriptHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(static_cast<QObject*>(document)) {
  // When the widest line gets narrower, Qt's plain-text layout walks the layout
  // of every block to find the next widest. Made one after another here, before
  // the colours are worked out, a new text's block layouts lie together in
  // memory; made by the colouring, between its own allocations, they would
  // double that walk on a megabyte of script. So this runs first.
  connect(document, &QTextDocument::contentsChange, this, [document](int from, int, int added) {
    if (added < kLargeInsertion) return;
    const QTextBlock last = document->findBlock(from + added);
    for (QTextBlock b = document->findBlock(from); b.isValid(); b = b.next()) {
      b.layout();
      if (b == last) break;
    }
  });
  setDocument(document);
  outside_.setForeground(QColor(0x80, 0x80, 0x80));
  section_.setForeground(QColor(0x1C, 0x2E, 0x9C));
  section_.setFontWeight(QFont::Bold);
  named_.setForeground(QColor(0x00, 0x79, 0x6B));
  hex_.setForeground(QColor(0x7B, 0x1F, 0xA2));
  flagged_.setForeground(QColor(0xC6, 0x28, 0x28));
  flagged_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  flagged_.setUnderlineColor(QColor(0xC6, 0x28, 0x28));
}

void ScriptHighlighter::highlightBlock(const QString& text) {
  bool inSection = previousBlockState() == kInSection;
  std::u16string_view line(reinterpret_cast<const char16_t*>(text.utf16()),
                           static_cast<size_t>(text.size()));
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
    const int start = static_cast<int>(at);
    const int length = static_cast<int>(piece.size());
    switch (kind.kind) {
      case ScriptLineKind::Outside:
        if (length > 0) setFormat(start, length, outside_);
        break;
      case ScriptLineKind::SectionStart:
      case ScriptLineKind::SectionEnd:
        setFormat(start, length, section_);
        break;
      case ScriptLineKind::SectionText: {
        std::array<CodeSpan, kMaxCodesPerPiece> spans;
        const size_t n = ScanCodes(piece, spans);
        for (size_t i = 0; i < n; ++i) {
          const CodeSpan& s = spans[i];
          const QTextCharFormat& format = s.kind == CodeKind::Named      ? named_
                                          : s.kind == CodeKind::HexGroup ? hex_
                                                                         : flagged_;
          setFormat(start + s.start, s.length, format);
        }
        break;
      }
    }
    inSection = kind.inSectionAfter;
    if (piece.size() < kMaxLineLength) break;
  }
  setCurrentBlockState(inSection ? kInSection : kOutside);
}

}  // namespace varnel::editor::window
