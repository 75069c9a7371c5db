// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces the chart builders put together: value axes whose ticks stay
// readable at any zoom, axis ranges from the values, curves that ChartView
// thins, marked and labelled points, and a note where there is nothing to
// draw.
#pragma once

#include <QColor>
#include <QString>
#include <limits>
#include <optional>
#include <vector>

#include "chart_view.h"

class QAbstractSeries;
class QChart;
class QLineSeries;
class QValueAxis;

namespace charts {

QValueAxis* new_axis(const QString& title);

// The distance between ticks on an axis from `lo` to `hi` with room for
// about `count` of them: 1, 2 or 5 times a power of ten, and never so large
// that fewer than two ticks fall inside. 0 for an empty range.
double tick_step(double lo, double hi, double count);

// Ticks at tick_step, as many as the axis has room for, with as many
// decimals as the step needs: at any zoom and size.
void keep_ticks_readable(QChart* chart, QValueAxis* axis, Qt::Orientation orientation);

struct Axes {
  QValueAxis* x;
  QValueAxis* y;
};

// `x_title` across, `y_title` up, ticks kept readable. Charts stacked over
// one angle show the angle's labels and title only on the lowest.
Axes stacked_axes(QChart* chart, const QString& x_title, const QString& y_title, bool lowest);

// The range a set of values asks for.
struct Span {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  void take(double v);
  // The range with a little room either side; never empty.
  void apply(QValueAxis* axis) const;
};

void hide_from_legend(QChart* chart, QAbstractSeries* series);
void add(QChart* chart, const Axes& a, QAbstractSeries* series);

// A curve as pieces of line between the points where it has no value; an
// infinite value (a straight piece of contour) runs off the chart. The
// pieces are drawn with as many points as the view can show (ChartView
// thins them); the first carries the name. nullptr when there is no point.
QLineSeries* add_curve(BuiltChart& out, const Axes& a, const std::vector<double>& xs,
                       const std::vector<double>& ys, const QString& name, QColor colour,
                       qreal width = 1.6);

// A marked point with its label.
void mark(BuiltChart& out, PointLabels* labels, const Axes& a, double x, double y,
          const QString& text, PointLabels::Side side, QColor colour);

// Where a curve is largest and smallest.
struct Extremes {
  std::size_t max_at = 0, min_at = 0;
  bool found = false;
};
Extremes extremes(const std::vector<double>& ys);

double largest_magnitude(const std::vector<double>& ys);

// Where the value of the largest magnitude is, the positive one where a
// value and its negative tie; nothing without a value.
std::optional<std::size_t> largest_at(const std::vector<double>& ys);

// The angles of `n` values one every 0.1 degree from `first`: each one
// computed afresh, as adding 0.1 up would let the error grow.
std::vector<double> sample_angles(double first, std::size_t n);

// "max 1.234 mm at 152.3°"
QString extreme_text(const QString& what, double value, int decimals, const QString& unit,
                     double at_deg);

// A text in the middle of the plot area, for a chart that has nothing to
// show and says why.
void note(QChart* chart, const QString& text);

}  // namespace charts
