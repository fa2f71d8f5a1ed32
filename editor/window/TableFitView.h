#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "varnel/editor/EditorState.h"
#include "varnel/editor/TableMap.h"
#include "varnel/editor/TextInsertion.h"
#include "varnel/render/GameFit.h"
#include "varnel/render/PreviewBuffers.h"

class QLabel;
class QTextDocument;

namespace varnel::editor::window {

// What the game will show, once a table file is loaded: the table as
// insertion reads it and the game's box (font, cell and width of the loaded
// ROM and data file), both kept until one of them changes, and the status
// bar's panel of the selected string's codes ("codes 18/32"), shown only
// while a table is loaded.
class TableFitView final : public QObject {
  Q_OBJECT

 public:
  TableFitView(EditorState& state, render::PreviewBuffers& preview, QLabel* panel,
               QTextDocument* memo, QObject* parent);

  // The loaded table file as insertion reads it; null without one (or when it
  // cannot be read).
  const TableMap* Table();
  // The game's box for the state as it is now.
  const render::GameBox& Box();

  // The fit of string n whose ".STRING" line holds `position` in the editor's
  // text (negative: no section), through the table. Needs Table().
  SectionCodes FitSection(std::u16string_view text, uint32_t stringIndex, int64_t position);
  // Every string of the block, through the table.
  std::vector<SectionCodes> FitAll(std::u16string_view text, uint32_t count);

  // The panel for the selected string's fit: hidden without a table.
  void ShowCodes(const SectionCodes* fit);

  // The upper box: with `on`, the codes of a fit that goes in (through the
  // table, in the game's font and box, as `varnel2 render --table` draws
  // them); otherwise, or for a section that cannot go in, the stored string.
  // Redraws the upper box when what it shows changes.
  void ShowInGameBox(bool on, const SectionCodes* fit);

 private:
  EditorState& state_;
  render::PreviewBuffers& preview_;
  QLabel* panel_;
  QTextDocument* memo_;  // the text editor's document
  std::optional<TableMap> table_;
  std::string tableFor_;
  struct FileStamp {
    int64_t size = 0;
    int64_t modifiedMs = 0;
    bool operator==(const FileStamp&) const = default;
  };
  std::optional<FileStamp> tableStamp_;  // nothing: no such file
  std::string nameFor_;                  // the path name_ encodes
  QByteArray name_;
  std::unique_ptr<render::GameBox> box_;
  struct BoxKey {
    const uint8_t* font = nullptr;
    size_t fontSize = 0;
    uint16_t lineWidth = 0;
    uint8_t rows = 0;
    uint8_t columns = 0;
    bool variableWidth = false;
    bool operator==(const BoxKey&) const = default;
  } boxFor_;
  std::string bytes_;  // the section's bytes, reused per keystroke
};

}  // namespace varnel::editor::window
