#pragma once

#include <QFont>
#include <QStringList>

class QAbstractItemView;

namespace varnel::ui {

// A font by its Windows name, followed by the metric twins Debian has; the
// first family installed wins.
QFont NamedFont(const QStringList& families, int pixelHeight);

// `families` with its first installed member moved to the front (unchanged
// when none is installed or the first one is). The font is the one the list
// gives, with the same stand-ins for characters it lacks, but found at once:
// a missing first family sends every font load through a search of all
// installed fonts for look-alikes, which is most of the cost of a window's
// first text.
QStringList InstalledFamilyFirst(const QStringList& families);

// The Windows fonts the programs name, each with its stand-ins.
QStringList CourierNewFamilies();  // Liberation Mono
QStringList ArialFamilies();       // Liberation Sans
QStringList SansSerifFamilies();   // "MS Sans Serif": Liberation Sans
QStringList GothicFamilies();      // "MS Gothic": IPAGothic

// Gives every row of the view the same fixed height, as a Windows list box
// with a set item height has (the model's rows are not measured).
void SetFixedRowHeight(QAbstractItemView* view, int height);

}  // namespace varnel::ui
