// SPDX-License-Identifier: GPL-3.0-or-later
// The import dialog's picture of a table: the points read and the 0.1
// degree curve made from them, and with conditioning the curve through the
// unsmoothed points beside the smoothed one and, below, how far the
// smoothing moved each point. Qt Charts; kept apart from the dialog so that
// the program's shared chart widget can take its place.
#pragma once

#include <QWidget>
#include <vector>

class QChart;
class QChartView;

class LiftImportPreview : public QWidget {
  Q_OBJECT
 public:
  explicit LiftImportPreview(QWidget* parent = nullptr);

  // Points at `angle` (cam degrees) with `lift` (mm); `curve` every 0.1
  // degree from `first_angle`. With conditioning, `unsmoothed` is the curve
  // through the points as read and `change_um` the smoothed minus the read
  // lift at each point in micrometres; both empty without.
  void show_table(const std::vector<double>& angle, const std::vector<double>& lift,
                  double first_angle, const std::vector<double>& curve,
                  const std::vector<double>& unsmoothed, const std::vector<double>& change_um);
  // Nothing to show (a table that cannot be read).
  void clear();

  QChart* lift_chart() const { return lift_chart_; }
  QChart* change_chart() const { return change_chart_; }
  QChartView* change_view() const { return change_view_; }

 private:
  QChart* lift_chart_;
  QChart* change_chart_;
  QChartView* lift_view_;
  QChartView* change_view_;
};
