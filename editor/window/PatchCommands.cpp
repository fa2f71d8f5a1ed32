/*
 * Runs the patch and header checksum commands: it asks the user for files and choices, hands the
 * work to window-free functions and shows their outcome as a message. The last original file and
 * the checksum setting are read from the session at construction and written back when they
 * change. Without settings there is no session, and both last only as long as the objects that
 * hold them. The editor state is shared through the context, which must outlive this object.
 */
#include "editor/window/PatchCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "editor/window/Session.h"
#include "editor/window/WorkflowContext.h"
#include "varnel/common/HeaderChecksum.h"
#include "varnel/common/Printf.h"
#include "varnel/editor/PatchMaking.h"
#include "varnel/editor/PatchMakingMessages.h"
#include "varnel/editor/PatchMessages.h"
#include "varnel/ui/Conversions.h"

using varnel::ui::FromAscii;

namespace varnel::editor::window {

namespace {
namespace m = messages::workflow;
namespace pm = messages::patch;
}  // namespace

PatchCommands::PatchCommands(const WorkflowContext& context, QSettings* settings) : c_(context) {
  if (settings) {
    session_ = std::make_unique<Session>(*settings);
    lastOriginal_ = session_->PatchOriginal();
    c_.state.fixChecksumOnSave = session_->FixChecksumOnSave();
  }
}

// Defined here because the header only declares `Session`, and `unique_ptr` needs the complete
// type to delete it.
PatchCommands::~PatchCommands() = default;

void PatchCommands::CreatePatch() {
  const EditorState& state = c_.state;
  QWidget* parent = &c_.w.myForm;
  if (!state.rom.loaded()) {
    c_.Message(FromAscii(m::kPatchNoRom));
    return;
  }
  const QFileInfo romFile(ui::ToQString(state.rom.romPath));
  patchOriginal_.title = FromAscii(pm::kCreateOriginalTitle);
  patchOriginal_.filter = FromAscii(m::kPatchOriginalFilter);
  // The original last chosen, never the ROM being edited: a patch from it to
  // itself would be empty.
  patchOriginal_.fileName = lastOriginal_;
  patchOriginal_.initialDir =
      lastOriginal_.isEmpty() ? romFile.absolutePath() : QFileInfo(lastOriginal_).absolutePath();
  const QString original = c_.dialogs.OpenFile(parent, patchOriginal_);
  if (original.isEmpty()) return;
  // Remembered as soon as it is chosen, so cancelling the save dialog below does not lose it.
  lastOriginal_ = original;
  if (session_) session_->RememberPatchOriginal(original);

  patchSave_.title = FromAscii(pm::kCreateSaveTitle);
  patchSave_.filter = FromAscii(pm::kCreateSaveFilter);
  // Suggests a name only while the field is empty: "game.v2.sfc" gives "game.v2.ips" in the ROM's
  // folder, since only the last suffix is dropped.
  if (patchSave_.fileName.isEmpty()) {
    patchSave_.initialDir = romFile.absolutePath();
    patchSave_.fileName =
        romFile.absoluteDir().filePath(romFile.completeBaseName() + QStringLiteral(".ips"));
  }
  const QString patch = c_.dialogs.SaveFile(parent, patchSave_);
  if (patch.isEmpty()) return;
  patchSave_.initialDir = QFileInfo(patch).absolutePath();
  // The chosen filter decides the format; a name ending in .bps as well.
  const bool bps = patchSave_.selectedFilter == 1 ||
                   QFileInfo(patch).suffix().compare(u"bps", Qt::CaseInsensitive) == 0;

  PatchSource source = PatchSource::Image;
  // Asked only when memory and file can differ. An unmodified ROM keeps `Image` without a
  // question; answering no takes the file on disk.
  if (state.rom.romModified && !c_.dialogs.Question(parent, FromAscii(pm::kCreateWhichQuestion),
                                                    FromAscii(pm::kCreateCaption))) {
    source = PatchSource::RomOnDisk;
  }
  // Either sign is enough for BPS: "a.BPS" under filter 0 is BPS, and so is "a.ips" under filter
  // 1.
  const PatchCreateResult made =
      CreatePatchFile(state.rom, source, bps ? PatchFormat::Bps : PatchFormat::Ips,
                      ui::ToPath(original), ui::ToPath(patch));
  c_.Message(QString::fromUtf8(made.message.c_str()));
}

void PatchCommands::FixHeaderChecksum() {
  EditorState& state = c_.state;
  if (!state.rom.loaded()) {
    c_.Message(FromAscii(pm::kChecksumNoRom));
    return;
  }
  const common::ChecksumFix fix = common::FixHeaderChecksum(state.rom.image());
  if (!fix.ok) {
    c_.Message(FromAscii(pm::kChecksumTooShort));
    return;
  }
  std::string text;
  if (fix.changed()) {
    // The image now differs from the file, as after a patch.
    state.rom.romModified = true;
    text = common::Printf(pm::kChecksumFixed, fix.before.checksum, fix.before.complement,
                          fix.after.checksum, fix.after.complement);
  } else {
    // `romModified` is left as it was, so earlier unsaved changes still count.
    text = common::Printf(pm::kChecksumAlreadyRight, fix.after.checksum, fix.after.complement);
  }
  c_.Message(QString::fromUtf8(text.c_str()));
}

// Only stores the choice; the image is not touched here.
void PatchCommands::SetFixChecksumOnSave(bool on) {
  c_.state.fixChecksumOnSave = on;
  if (session_) session_->RememberFixChecksumOnSave(on);
}

}  // namespace varnel::editor::window
