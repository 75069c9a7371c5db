// SPDX-License-Identifier: GPL-3.0-or-later
#include "lift_import_preview.h"

#include <algorithm>
#include <cmath>

#include "angle_chart.h"
#include "chart_parts.h"
#include "chart_style.h"

// The constructor leaves the preview cleared, so lift_view and change_view return nullptr until a
// table is shown.
LiftImportPreview::LiftImportPreview(QWidget* parent) : charts::StackedCharts(parent) {
  setObjectName(QStringLiteral("preview"));
  clear();
}

// Resetting shown_ makes lift_view and change_view return nullptr while the message stands.
void LiftImportPreview::clear() {
  shown_ = false;
  show_message(QStringLiteral("Nothing to show: the table cannot be read as set."));
}

void LiftImportPreview::show_table(const std::vector<double>& angle,
                                   const std::vector<double>& lift,
                                   const std::vector<double>& curve,
                                   const std::vector<double>& unsmoothed,
                                   const std::vector<double>& change_um) {
  namespace colour = charts::colour;
  // Conditioning is recognised only by `unsmoothed` being non-empty; change_um is not checked for
  // it.
  const bool smoothed = !unsmoothed.empty();
  // The curves start at the first point. Both charts over the same angle,
  // so that one lies above the other.
  const double from = angle.empty() ? 0 : angle.front();
  // The curve has one value per 0.1 degree, so it ends at from + 0.1 × (size − 1): from 10 degrees
  // with 201 values it ends at 30. An empty curve ends at the first point.
  const double curve_end = from + 0.1 * static_cast<double>(curve.empty() ? 0 : curve.size() - 1);
  // The charts run to whichever ends later, the curve or the last point read, so neither is cut
  // off; with no points they run from 0 to the curve's end.
  const double to = angle.empty() ? curve_end : std::max(curve_end, angle.back());
  // Both charts are built by this one lambda with the same from and to, which keeps their angle
  // axes alike.
  const auto over_angle = [from, to](const QString& title, const QString& y_title,
                                     const QString& unit, int decimals) {
    charts::AngleChart chart;
    chart.title = title;
    chart.x_title = QStringLiteral("Cam angle (deg)");
    chart.y_title = y_title;
    chart.unit = unit;
    chart.decimals = decimals;
    chart.from = from;
    chart.to = to;
    return chart;
  };
  // Dots at the points read, small where there are many.
  const auto at_points = [&angle](const QString& name, const std::vector<double>& values,
                                  QColor colour) {
    // Dot size steps down with the number of points read: 40 points get 8, 100 get 6, 200 get 5.
    const double size = angle.size() > 150 ? 5 : angle.size() > 50 ? 6 : 8;
    return charts::AngleCurve{
        .name = name, .x = angle, .y = values, .colour = colour, .marks = true, .size = size};
  };

  // Tenths of a micrometre: conditioning moves the lift by micrometres.
  charts::AngleChart lifts =
      over_angle(smoothed ? QStringLiteral("Lift: points read, smoothed 0.1 degree curve")
                          : QStringLiteral("Lift: points read, 0.1 degree curve"),
                 QStringLiteral("Lift (mm)"), QStringLiteral("mm"), 4);
  // Marked lowest only without conditioning, when it is the last chart pushed into `built`.
  lifts.lowest = !smoothed;
  lifts.height = 2;
  // The unsmoothed curve goes into the list before the smoothed curve and the dots.
  if (smoothed)
    lifts.curves.push_back({.name = QStringLiteral("curve through the points read"),
                            .x = charts::sample_angles(from, unsmoothed.size()),
                            .y = unsmoothed,
                            .colour = colour::unsmoothed,
                            .size = 1.3});
  lifts.curves.push_back(
      {.name = smoothed ? QStringLiteral("smoothed curve") : QStringLiteral("curve"),
       .x = charts::sample_angles(from, curve.size()),
       .y = curve,
       .colour = colour::lift,
       .extreme = QStringLiteral("max")});
  lifts.curves.push_back(at_points(QStringLiteral("points read"), lift, colour::points_read));

  std::vector<charts::BuiltChart> built;
  built.push_back(charts::angle_chart(lifts));
  if (smoothed) {
    // The largest move in the title: a label would cover the points.
    std::size_t largest = 0;
    // The search starts at index 0 and keeps the first of equal magnitudes: for moves of −3, 2 and
    // 3 µm it picks −3 at index 0.
    for (std::size_t i = 0; i < change_um.size(); ++i)
      if (std::abs(change_um[i]) > std::abs(change_um[largest])) largest = i;
    QString title = QStringLiteral("Smoothed less read lift at each point");
    // largest stays 0 even when change_um is empty, so this check leaves the title plain then, and
    // also when angle is shorter than change_um.
    if (largest < change_um.size() && largest < angle.size())
      title += QStringLiteral(": largest ") + charts::number_text(change_um[largest], 2) +
               QStringLiteral(" \u00b5m at ") + charts::angle_text(angle[largest]);
    charts::AngleChart moved =
        over_angle(title, QStringLiteral("Moved (\u00b5m)"), QStringLiteral("\u00b5m"), 2);
    moved.symmetric = true;
    moved.legend = false;
    // at_points pairs change_um with `angle`, one move per point read.
    moved.curves.push_back(at_points(QStringLiteral("moved"), change_um, colour::lift));
    built.push_back(charts::angle_chart(moved));
  }
  show_charts(std::move(built));
  shown_ = true;
}

charts::ChartView* LiftImportPreview::lift_view() const {
  // front() is reached only while shown_, when at least the lift chart was built.
  return shown_ ? views().front() : nullptr;
}

charts::ChartView* LiftImportPreview::change_view() const {
  // The change chart exists only with conditioning, as the second view.
  return shown_ && views().size() > 1 ? views()[1] : nullptr;
}
