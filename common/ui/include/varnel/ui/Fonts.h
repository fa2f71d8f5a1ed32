#pragma once

#include <QFont>
#include <QStringList>

class QAbstractItemView;

namespace varnel::ui {

// A font by its Windows name, followed by the metric twins Debian has; the
// first family installed wins.
QFont NamedFont(const QStringList& families, int pixelHeight);

// The Windows fonts the programs name, each with its stand-ins.
QStringList CourierNewFamilies();  // Liberation Mono
QStringList ArialFamilies();       // Liberation Sans
QStringList SansSerifFamilies();   // "MS Sans Serif": Liberation Sans
QStringList GothicFamilies();      // "MS Gothic": IPAGothic

// Gives every row of the view the same fixed height, as a Windows list box
// with a set item height has (the model's rows are not measured).
void SetFixedRowHeight(QAbstractItemView* view, int height);

}  // namespace varnel::ui
