#pragma once

#include <QIcon>
#include <QPainter>

#include <functional>

namespace varnel::ui {

// A program's icon, drawn rather than shipped as a binary: `draw` paints one
// size (16, 32 and 48 pixels) on a transparent, antialiased square.
QIcon DrawnIcon(const std::function<void(QPainter& painter, int size)>& draw);

}  // namespace varnel::ui
