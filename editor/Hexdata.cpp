/*
 * Builds a black tool window with one child widget at a fixed place and an 8 x 16 bitmap. The
 * bitmap lives from construction until ReleaseBitmap replaces it with a null image.
 */
#include "editor/Hexdata.h"

#include <QPalette>

#include "varnel/editor/EditorMessages.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/Fonts.h"

namespace varnel::editor::window {

THexForm::THexForm(QWidget* parent)
    : ToolForm(parent, QSize(397, 175), Qt::WindowMinimizeButtonHint),
      bitmap_(8, 16, QImage::Format_RGB16) {
  setObjectName(QStringLiteral("HexForm"));
  setWindowTitle(ui::FromAscii(messages::kHexDataCaption));
  setFont(ui::NamedFont(ui::CourierNewFamilies(), 13));
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  // A QImage made from a size alone has undefined pixels until it is filled.
  bitmap_.fill(0);

  chPic = new QWidget(this);
  chPic->setObjectName(QStringLiteral("chPic"));
  chPic->setGeometry(256, 4, 128, 128);
  move(340, 466);
}

}  // namespace varnel::editor::window
