#pragma once

#include <QProgressBar>

#include "editor/window/ToolWindow.h"

class QFrame;
class QListWidget;

namespace varnel::editor::window {

// The progress gauge of the insert window. It keeps its minimum and maximum as
// they were set, one after the other, even when the maximum lies below the
// minimum (a block without strings sets the maximum to -1): a QProgressBar
// would move one of them. It shows the part done in percent, 0 for an empty
// or inverted range.
class ProgressGauge final : public QProgressBar {
  Q_OBJECT

 public:
  explicit ProgressGauge(QWidget* parent);

  int MinValue() const { return minValue_; }
  int MaxValue() const { return maxValue_; }
  int Progress() const { return progress_; }
  void SetMinValue(int value);
  void SetMaxValue(int value);
  void SetProgress(int value);
  int PercentDone() const;

 private:
  void ShowPercent();

  int minValue_ = 0;
  int maxValue_ = 100;
  int progress_ = 0;
};

// The insert progress window, created hidden. "Insert Text File into ROM"
// empties its list, sets the gauge's range and its caption, and leaves it open.
class InsertProgressWindow final : public ToolWindow {
  Q_OBJECT

 public:
  explicit InsertProgressWindow(QWidget* parent);

  ProgressGauge* Gauge() const { return CGauge1; }
  QListWidget* List() const { return ListBox1; }

 private:
  ProgressGauge* CGauge1 = nullptr;
  QFrame* Panel1 = nullptr;
  QListWidget* ListBox1 = nullptr;
};

}  // namespace varnel::editor::window
