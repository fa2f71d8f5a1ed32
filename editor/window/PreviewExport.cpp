/*
 * Turns the preview on screen into a picture and either writes it as a PNG file or puts it on the
 * clipboard. Both commands get their pixels from one function, so they agree on what is shown,
 * including black when no ROM is open. The export encodes in memory first and then writes the file
 * in one atomic step.
 */
#include "editor/window/PreviewExport.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <span>

#include "editor/window/PreviewExportMessages.h"
#include "editor/window/VideoBox.h"
#include "editor/window/WorkflowContext.h"
#include "varnel/common/FileIo.h"
#include "varnel/common/Printf.h"
#include "varnel/render/PreviewBuffers.h"
#include "varnel/ui/Conversions.h"

using varnel::ui::FromAscii;
using varnel::ui::FromUtf8;

namespace varnel::editor::window {

namespace {
namespace m = messages::workflow;
}  // namespace

QImage PreviewExport::PreviewPicture(int scale) const {
  const QImage* shown = c_.w.myForm.Video()->presentedImage();
  QImage picture;
  // The paint box shows black until a ROM is open; so does the picture.
  if (shown && !shown->isNull() && c_.state.rom.loaded()) {
    // The conversion yields a separate picture, so scaling it below leaves the presented image
    // alone.
    picture = shown->convertToFormat(QImage::Format_RGB888);
  } else {
    picture = QImage(render::kPictureWidth, render::kPictureHeight, QImage::Format_RGB888);
    picture.fill(Qt::black);
  }
  if (scale > 1) {
    // Fast transformation does no smoothing: at scale 2 a 320 x 256 picture becomes 640 x 512,
    // each pixel a sharp 2 x 2 square.
    picture = picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  return picture;
}

void PreviewExport::ExportPreview() {
  const EditorState& state = c_.state;
  exportSave_.title = FromAscii(m::kExportTitle);
  exportSave_.filter = FromAscii(m::kExportFilter);
  exportSave_.defaultSuffix = QStringLiteral("png");
  // Filled in only the first time; after an accepted export the folder chosen then is kept.
  if (exportSave_.initialDir.isEmpty()) {
    exportSave_.initialDir = state.rom.loaded()
                                 ? QFileInfo(ui::ToQString(state.rom.romPath)).absolutePath()
                                 : ui::ToQString(state.startDir);
  }
  // Named after the block's script file and the string, so that exports of
  // several strings do not overwrite each other.
  QString name = FromAscii(m::kExportFileName);
  // The block index may lie outside the list, and then the general name stays. Pointer table
  // 0x1A2B with string 7 gives "00001A2B-7.png".
  if (state.rom.loaded() && state.currentBlock < state.blocks.size()) {
    name = FromAscii(common::Printf("%08X-%u.png", static_cast<unsigned>(state.currentPointerTable),
                                    static_cast<unsigned>(state.currentString)));
  }
  exportSave_.fileName = QDir(exportSave_.initialDir).filePath(name);
  const QString path = c_.dialogs.SaveFile(&c_.w.myForm, exportSave_);
  if (path.isEmpty()) return;
  exportSave_.initialDir = QFileInfo(path).absolutePath();

  // Filter indexes count from zero, so 1 is the second entry, the 2x picture.
  const QImage picture = PreviewPicture(exportSave_.selectedFilter == 1 ? 2 : 1);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  const QByteArray name8 = QFileInfo(path).fileName().toUtf8();
  // A failed encoding returns before the target file is touched.
  if (!picture.save(&buffer, "PNG")) {
    c_.Message(FromUtf8(common::Printf(m::kExportFailed, name8.constData(), "no PNG writer")));
    return;
  }
  const common::WriteResult written = common::WriteFileAtomically(
      ui::ToPath(path), std::span(reinterpret_cast<const uint8_t*>(png.constData()),
                                  static_cast<size_t>(png.size())));
  if (!written.ok) {
    c_.Message(
        FromUtf8(common::Printf(m::kExportFailed, name8.constData(), written.detail.c_str())));
    return;
  }
  // Reports the size after scaling, as saved.
  c_.Message(
      FromUtf8(common::Printf(m::kExported, name8.constData(), picture.width(), picture.height())));
}

void PreviewExport::CopyPreview() {
  QApplication::clipboard()->setImage(PreviewPicture(1));
}

}  // namespace varnel::editor::window
