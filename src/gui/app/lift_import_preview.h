// SPDX-License-Identifier: GPL-3.0-or-later
// The import dialog's picture of a table: the points read and the 0.1
// degree curve made from them, and with conditioning the curve through the
// unsmoothed points beside the smoothed one and, below, how far the
// smoothing moved each point. The program's own charts: the pointer reads
// the curves, a dragged rectangle zooms both charts' angle, a click shows
// them whole again.
#pragma once

#include <vector>

#include "analysis_pages.h"

class LiftImportPreview : public charts::StackedCharts {
  Q_OBJECT
 public:
  explicit LiftImportPreview(QWidget* parent = nullptr);

  // Points at `angle` (cam degrees) with `lift` (mm); `curve` every 0.1
  // degree from the first point. With conditioning, `unsmoothed` is the curve
  // through the points as read and `change_um` the smoothed minus the read
  // lift at each point in micrometres; both empty without.
  void show_table(const std::vector<double>& angle, const std::vector<double>& lift,
                  const std::vector<double>& curve, const std::vector<double>& unsmoothed,
                  const std::vector<double>& change_um);
  // Nothing to show (a table that cannot be read).
  void clear();

  // The charts shown; nullptr where there is none.
  charts::ChartView* lift_view() const;
  charts::ChartView* change_view() const;

 private:
  bool shown_ = false;
};
