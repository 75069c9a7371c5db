// SPDX-License-Identifier: GPL-3.0-or-later
#include "angle_chart.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "chart_parts.h"
#include "chart_style.h"

namespace charts {

namespace {

// Points are kept only where both x and y are finite, up to the shorter of the two vectors. They
// are handed over with the series in out.lines.
void add_dots(BuiltChart& out, const Axes& a, const AngleCurve& c) {
  auto* s = new QScatterSeries;
  s->setName(c.name);
  s->setMarkerSize(c.size);
  s->setColor(c.colour);
  s->setPen(Qt::NoPen);
  add(out.chart, a, s);
  std::vector<QPointF> points;
  for (std::size_t i = 0; i < std::min(c.x.size(), c.y.size()); ++i)
    if (std::isfinite(c.x[i]) && std::isfinite(c.y[i])) points.emplace_back(c.x[i], c.y[i]);
  out.lines.push_back({s, std::move(points), {}});
}

}  // namespace

BuiltChart angle_chart(const AngleChart& chart) {
  BuiltChart out;
  out.height = chart.height;
  out.chart = new_chart(chart.title);
  if (!chart.legend) out.chart->legend()->hide();
  const Axes a = stacked_axes(out.chart, chart.x_title, chart.y_title, chart.lowest);

  Span across, up;
  // Taking 0 keeps zero always inside the value axis.
  up.take(0);
  for (const AngleCurve& c : chart.curves) {
    for (double x : c.x) across.take(x);
    const Extremes e = extremes(c.y);
    if (!e.found) continue;
    up.take(c.y[e.max_at]);
    up.take(c.y[e.min_at]);
    // Symmetric charts centre on zero. For example, values from -2 to 5 take both -5 and 5.
    if (chart.symmetric) {
      const double largest = largest_magnitude(c.y);
      up.take(largest);
      up.take(-largest);
    }
  }
  // The angle exactly as far as the values go, as the analysis charts show it.
  if (std::isfinite(chart.from) && std::isfinite(chart.to)) across = {chart.from, chart.to};
  // A given from/to replaces the data's angle span. When the span is empty or a single angle, the
  // Span's own apply sets the axis.
  if (across.hi > across.lo)
    a.x->setRange(across.lo, across.hi);
  else
    across.apply(a.x);
  // Room for a label above the highest value (or below the lowest), clear
  // of the curve.
  const double room = up.hi > up.lo ? 0.1 * (up.hi - up.lo) : 0;
  // up.hi grows inside this loop, so a second label on the same side lands one room above the
  // already raised top.
  for (const AngleCurve& c : chart.curves)
    if (const auto k = largest_at(c.y); k && !c.extreme.isEmpty())
      up.take(c.y[*k] >= 0 ? up.hi + room : up.lo - room);
  up.apply(a.y);

  // Dot curves are added in a pass before all the line curves.
  for (const AngleCurve& c : chart.curves)
    if (c.marks) add_dots(out, a, c);
  for (const AngleCurve& c : chart.curves) {
    if (!c.marks) add_curve(out, a, c.x, c.y, c.name, c.colour, c.size);
    // Every curve gets a readout, dot curves included, and marks tells the two kinds apart.
    out.readouts.push_back({c.name, chart.unit, c.x, c.y, chart.decimals, c.marks});
  }
  // Each curve with extreme text labels its value of largest magnitude, above when positive and
  // below when negative.
  auto* labels = new PointLabels(out.chart);
  for (const AngleCurve& c : chart.curves)
    if (const auto k = largest_at(c.y); k && !c.extreme.isEmpty())
      mark(out, labels, a, c.x[*k], c.y[*k],
           extreme_text(c.extreme, c.y[*k], chart.decimals, chart.unit, c.x[*k]),
           c.y[*k] >= 0 ? PointLabels::Side::above : PointLabels::Side::below, c.colour);
  return out;
}

}  // namespace charts
