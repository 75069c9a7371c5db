// SPDX-License-Identifier: GPL-3.0-or-later
// A chart of plain curves and marked points over the cam angle, for values
// that come from elsewhere than a cam analysis: a lift table as it is read,
// say. It looks, reads and zooms as the analysis charts do.
#pragma once

#include <QColor>
#include <QString>
#include <limits>
#include <vector>

#include "chart_view.h"

namespace charts {

// Every member has its default, so that a curve is written with the
// designated initializers it needs.
struct AngleCurve {
  QString name{};                // in the legend and the readout
  std::vector<double> x{}, y{};  // x (cam degrees) ascending
  QColor colour{};
  // A dot at each value, not a line through them.
  bool marks = false;
  // The line's width or the dots' size, in pixels.
  double size = 1.6;
  // When not empty, the value of the largest magnitude is marked and
  // labelled "<extreme> 1.234 mm at 152.3°".
  QString extreme{};
};

struct AngleChart {
  QString title;
  QString x_title, y_title;  // with their units
  QString unit;              // of every curve's values
  int decimals = 3;          // of the values read and labelled
  // Dots beneath the lines, so that a line drawn through them shows; lines
  // in this order, each over those before it; the labelled extremes over all.
  std::vector<AngleCurve> curves;
  // The angle shown; where not a number, as far as the values go.
  double from = std::numeric_limits<double>::quiet_NaN();
  double to = std::numeric_limits<double>::quiet_NaN();
  // The lowest chart of a stack shows the angle's labels and title.
  bool lowest = true;
  // The values' range, zero included; or as far down as up (values of
  // either sign about zero).
  bool symmetric = false;
  bool legend = true;
  int height = 1;  // its share of a stack's height
};

// The angle across the x of all curves; the values up, zero included.
BuiltChart angle_chart(const AngleChart& chart);

}  // namespace charts
