/*
 * Builds the window that shows an insertion's results as a list above a percentage bar. Each
 * setter of the gauge stores its number unchanged and then works out the percentage again from all
 * three stored numbers, so the setters can be called in any order. The constructor only creates
 * and arranges the widgets; the list is filled and the bar moved from outside, through the
 * window's accessors.
 */
#include "editor/window/InsertProgressWindow.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

#include "editor/window/WindowMessages.h"
#include "varnel/ui/Conversions.h"
#include "varnel/ui/Fonts.h"

namespace varnel::editor::window {

ProgressGauge::ProgressGauge(QWidget* parent) : QProgressBar(parent) {
  ShowPercent();
}

void ProgressGauge::SetMinValue(int value) {
  minValue_ = value;
  ShowPercent();
}

void ProgressGauge::SetMaxValue(int value) {
  maxValue_ = value;
  ShowPercent();
}

void ProgressGauge::SetProgress(int value) {
  progress_ = value;
  ShowPercent();
}

int ProgressGauge::PercentDone() const {
  // Widened to 64 bits because the difference of two ints, or its product with 100, can exceed an
  // int.
  const int64_t span = int64_t{maxValue_} - minValue_;
  // A minimum of 0 with a maximum of -1 gives a span of -1 and ends here, as does a span of 0,
  // which could not be divided by.
  if (span <= 0) return 0;
  // Multiplying first keeps the precision, and the division drops the fraction: progress 3 in a
  // range of 0 to 7 gives 300 / 7 = 42.
  const int64_t done = (int64_t{progress_} - minValue_) * 100 / span;
  return static_cast<int>(std::clamp<int64_t>(done, 0, 100));
}

void ProgressGauge::ShowPercent() {
  // The bar shows percent, whatever range a caller gave QProgressBar itself.
  setRange(0, 100);
  setValue(PercentDone());
}

InsertProgressWindow::InsertProgressWindow(QWidget* parent) : ToolWindow(parent, QSize(290, 133)) {
  setObjectName(QStringLiteral("InsertForm"));
  setWindowTitle(ui::FromAscii(messages::kInsertFormCaption));
  const QFont courier = ui::NamedFont(ui::CourierNewFamilies(), 12);
  setFont(courier);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShadow(QFrame::Sunken);
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setAccessibleName(ui::FromAscii(messages::kInsertPanelCaption));
  ListBox1 = new QListWidget(Panel1);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ui::SetFixedRowHeight(ListBox1, 15);
  auto* inner = new QVBoxLayout(Panel1);
  inner->setContentsMargins(1, 1, 1, 1);
  inner->addWidget(ListBox1);

  CGauge1 = new ProgressGauge(this);
  CGauge1->setObjectName(QStringLiteral("CGauge1"));
  CGauge1->setFixedHeight(15);
  CGauge1->setTextVisible(true);
  CGauge1->setAlignment(Qt::AlignCenter);
  QPalette blue = CGauge1->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  blue.setColor(QPalette::Text, Qt::blue);
  CGauge1->setPalette(blue);
  CGauge1->setFont(courier);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The stretch of 1 gives the list all extra height.
  layout->addWidget(Panel1, 1);
  layout->addWidget(CGauge1);
  CentreOnScreen(this, QSize(290, 133));
}

}  // namespace varnel::editor::window
