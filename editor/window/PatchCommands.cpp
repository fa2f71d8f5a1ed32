#include "editor/window/PatchCommands.h"

#include <QDir>
#include <QFileInfo>

#include "editor/window/WorkflowContext.h"
#include "varnel/editor/PatchMaking.h"
#include "varnel/editor/PatchMakingMessages.h"
#include "varnel/ui/Conversions.h"

using varnel::ui::FromAscii;

namespace varnel::editor::window {

namespace {
namespace m = messages::workflow;
}  // namespace

void PatchCommands::CreateIpsPatch() {
  const EditorState& state = c_.state;
  QWidget* parent = &c_.w.myForm;
  if (!state.rom.loaded()) {
    c_.Message(FromAscii(m::kPatchNoRom));
    return;
  }
  const QString rom = ui::ToQString(state.rom.romPath);
  const QFileInfo romFile(rom);
  patchOriginal_.title = FromAscii(m::kPatchOriginalTitle);
  patchOriginal_.filter = FromAscii(m::kPatchOriginalFilter);
  // The ROM file on disk, unless another original was chosen in this run.
  if (patchOriginal_.fileName.isEmpty() || !QFileInfo(patchOriginal_.fileName).isFile()) {
    patchOriginal_.fileName = rom;
    patchOriginal_.initialDir = romFile.absolutePath();
  }
  const QString original = c_.dialogs.OpenFile(parent, patchOriginal_);
  if (original.isEmpty()) return;
  patchOriginal_.initialDir = QFileInfo(original).absolutePath();

  patchSave_.title = FromAscii(m::kPatchSaveTitle);
  patchSave_.filter = FromAscii(m::kPatchSaveFilter);
  patchSave_.defaultSuffix = QStringLiteral("ips");
  if (patchSave_.fileName.isEmpty()) {
    patchSave_.initialDir = romFile.absolutePath();
    patchSave_.fileName =
        romFile.absoluteDir().filePath(romFile.completeBaseName() + QStringLiteral(".ips"));
  }
  const QString patch = c_.dialogs.SaveFile(parent, patchSave_);
  if (patch.isEmpty()) return;
  patchSave_.initialDir = QFileInfo(patch).absolutePath();

  const IpsCreateResult made =
      CreateIpsPatchFile(c_.state.rom, ui::ToPath(original), ui::ToPath(patch));
  c_.Message(QString::fromUtf8(made.message.c_str()));
}

}  // namespace varnel::editor::window
