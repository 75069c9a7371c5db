// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_parts.h"

#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "chart_style.h"

namespace charts {

// Every axis gets the same fonts, a light grey grid and no minor grid lines; stacked_axes passes
// an empty title for the charts above the lowest.
QValueAxis* new_axis(const QString& title) {
  auto* axis = new QValueAxis;
  axis->setLabelsFont(label_font());
  axis->setTitleFont(axis_title_font());
  axis->setTitleText(title);
  axis->setGridLineColor(QColor(225, 225, 225));
  axis->setMinorGridLineVisible(false);
  return axis;
}

// Worked example with lo 0, hi 7.3 and count 5: rough is 1.46, power starts at 1, the first loop
// stops at 2, and 0 to 7.3 holds four multiples of 2, so the step is 2.
double tick_step(double lo, double hi, double count) {
  const double span = hi - lo;
  // The negated comparisons also catch a NaN span or count, which would otherwise never end the
  // loops.
  if (!(span > 0) || !(count > 0)) return 0;
  const double rough = span / count;
  // The largest power of ten not above the rough step, so the ladder starts at or below it.
  double power = std::pow(10.0, std::floor(std::log10(rough)));
  constexpr double kLadder[] = {1, 2, 5};
  int rung = 0;
  while (kLadder[rung] * power < rough) {
    // After 5 the ladder wraps to 1 at the next power of ten, so the first loop ends at the
    // smallest 1, 2 or 5 step not below rough.
    if (++rung == 3) rung = 0, power *= 10;
  }
  // A short axis whose range lies between two ticks of that step would show
  // one label or none, and say nothing of its scale: step down until two
  // ticks fall inside.
  const auto inside = [lo, hi](double step) {
    // The number of multiples of the step that lie within lo to hi.
    return std::floor(hi / step) - std::ceil(lo / step) + 1;
  };
  // With lo 1.1, hi 1.9 and count 1, the first loop gives 1, which has no multiple inside; 0.5 has
  // one (1.5); 0.2 has four, so 0.2 is returned.
  while (inside(kLadder[rung] * power) < 2) {
    if (--rung < 0) rung = 2, power /= 10;
  }
  return kLadder[rung] * power;
}

void keep_ticks_readable(QChart* chart, QValueAxis* axis, Qt::Orientation orientation) {
  auto retick = [chart, axis, orientation] {
    const QRectF area = chart->plotArea();
    // About one tick per 24 pixels of height or 70 of width, then held between 3 and 10; a
    // 560-pixel-wide plot area asks for 8.
    const double room = orientation == Qt::Vertical ? area.height() / 24 : area.width() / 70;
    const double step = tick_step(axis->min(), axis->max(), std::clamp(room, 3.0, 10.0));
    // Returning when the step is unchanged keeps a resize that needs no new ticks from setting the
    // anchor, interval and format again.
    if (!(step > 0) || step == axis->tickInterval()) return;
    // Decimals from the step's power of ten: 0.2 gives 1 and 5 gives 0. The 1e-9 keeps a log10
    // that comes out a hair below a whole number from adding a decimal.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    // Anchored at zero, so the ticks fall on whole multiples of the step.
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
  };
  axis->setTickType(QValueAxis::TicksDynamic);
  // Both connections use the axis as context, so they end when the axis is deleted; retick runs on
  // zoom and on resize.
  QObject::connect(axis, &QValueAxis::rangeChanged, axis, retick);
  QObject::connect(chart, &QChart::plotAreaChanged, axis, retick);
  retick();
}

Axes stacked_axes(QChart* chart, const QString& x_title, const QString& y_title, bool lowest) {
  // The charts above the lowest keep their x grid lines but show no x title or labels.
  QValueAxis* x = new_axis(lowest ? x_title : QString());
  x->setLabelsVisible(lowest);
  QValueAxis* y = new_axis(y_title);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  // The axes are already in the chart here, so the first retick reads a plot area that holds them.
  keep_ticks_readable(chart, x, Qt::Horizontal);
  keep_ticks_readable(chart, y, Qt::Vertical);
  return {x, y};
}

void Span::take(double v) {
  // Non-finite values are skipped; if every value is skipped, lo stays above hi, and apply takes
  // that as empty.
  if (!std::isfinite(v)) return;
  lo = std::min(lo, v);
  hi = std::max(hi, v);
}

void Span::apply(QValueAxis* axis) const {
  double a = lo, b = hi;
  // With no value the range is -1 to 1, padded to -1.12 to 1.12.
  if (!(a <= b)) a = -1, b = 1;
  // A single value of 5 widens to 4.5 to 5.5, then pads to 4.44 to 5.56; at zero the half width
  // falls back to 1e-6.
  if (b - a < 1e-12) {
    const double half = std::max(std::abs(a) * 0.1, 1e-6);
    a -= half, b += half;
  }
  const double pad = 0.06 * (b - a);
  axis->setRange(a - pad, b + pad);
}

void hide_from_legend(QChart* chart, QAbstractSeries* series) {
  // Call this after the series is in the chart; a series not yet added has no legend markers to
  // hide.
  for (QLegendMarker* m : chart->legend()->markers(series)) m->setVisible(false);
}

void add(QChart* chart, const Axes& a, QAbstractSeries* series) {
  // The series must be in the chart before its axes can be attached.
  chart->addSeries(series);
  series->attachAxis(a.x);
  series->attachAxis(a.y);
}

QLineSeries* add_curve(BuiltChart& out, const Axes& a, const std::vector<double>& xs,
                       const std::vector<double>& ys, const QString& name, QColor colour,
                       qreal width) {
  QLineSeries* first = nullptr;
  std::vector<QPointF> piece;
  // Each run of finite points becomes its own series with the same pen. Only the first series
  // carries the name, so the curve has one legend entry.
  auto flush = [&] {
    if (piece.empty()) return;
    auto* s = new QLineSeries;
    s->setPen(QPen(colour, width));
    add(out.chart, a, s);
    if (!first) {
      first = s;
      s->setName(name);
    } else {
      hide_from_legend(out.chart, s);
    }
    // The series itself is left without points. Its values are kept in out.lines, where
    // ChartView::fit_lines clips and thins them into it. The moved-from vector is cleared so that
    // it can be used again.
    out.lines.push_back({s, std::move(piece), {}});
    piece.clear();
  };
  // Values past the shorter of the two vectors are ignored.
  const std::size_t n = std::min(xs.size(), ys.size());
  for (std::size_t i = 0; i < n; ++i) {
    double y = ys[i];
    // Infinity becomes plus or minus 1e6, which stays finite and joined to its piece but lies far
    // off the axis. NaN or a non-finite x ends the piece: ys of 1, NaN, 2, 3 give two pieces.
    if (std::isinf(y)) y = y > 0 ? 1e6 : -1e6;
    if (std::isfinite(y) && std::isfinite(xs[i]))
      piece.emplace_back(xs[i], y);
    else
      flush();
  }
  flush();
  return first;
}

void mark(BuiltChart& out, PointLabels* labels, const Axes& a, double x, double y,
          const QString& text, PointLabels::Side side, QColor colour) {
  // A point that is not finite gets neither a mark nor a label.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // Each mark is its own one-point scatter series, kept in out.lines so that fit_lines hides it
  // when it is out of view and raises it above any line parts added later.
  auto* s = new QScatterSeries;
  s->setMarkerSize(8);
  s->setColor(colour);
  s->setBorderColor(Qt::white);
  add(out.chart, a, s);
  hide_from_legend(out.chart, s);
  out.lines.push_back({s, {QPointF(x, y)}, {}});
  labels->add(s, QPointF(x, y), text, side);
}

Extremes extremes(const std::vector<double>& ys) {
  Extremes e;
  for (std::size_t i = 0; i < ys.size(); ++i) {
    // Non-finite values are skipped; when none are left, found stays false and both indexes stay
    // 0.
    if (!std::isfinite(ys[i])) continue;
    // The strict comparisons keep the earliest index when values tie.
    if (!e.found || ys[i] > ys[e.max_at]) e.max_at = i;
    if (!e.found || ys[i] < ys[e.min_at]) e.min_at = i;
    e.found = true;
  }
  return e;
}

double largest_magnitude(const std::vector<double>& ys) {
  // 0 both for an empty or all-non-finite vector and for all zeros.
  double m = 0;
  for (double v : ys)
    if (std::isfinite(v)) m = std::max(m, std::abs(v));
  return m;
}

std::optional<std::size_t> largest_at(const std::vector<double>& ys) {
  const Extremes e = extremes(ys);
  if (!e.found) return std::nullopt;
  // For -3, 1, 3 the maximum is at 2 and the minimum at 0; as 3 is at least as large as |-3|, the
  // result is 2.
  return std::abs(ys[e.max_at]) >= std::abs(ys[e.min_at]) ? e.max_at : e.min_at;
}

std::vector<double> sample_angles(double first, std::size_t n) {
  std::vector<double> x(n);
  // With first 10, k of 3 gives 10 + 0.3.
  for (std::size_t k = 0; k < n; ++k) x[k] = first + 0.1 * static_cast<double>(k);
  return x;
}

QString extreme_text(const QString& what, double value, int decimals, const QString& unit,
                     double at_deg) {
  return what + QLatin1Char(' ') + number_text(value, decimals) + QLatin1Char(' ') + unit +
         QStringLiteral(" at ") + angle_text(at_deg);
}

void note(QChart* chart, const QString& text) {
  // The text is a child of the chart, so the chart deletes it. The chart is also the connection's
  // context, so the centring stops with it.
  auto* item = new QGraphicsSimpleTextItem(text, chart);
  item->setFont(axis_title_font());
  item->setBrush(QColor(90, 90, 90));
  auto centre = [chart, item] {
    const QRectF r = item->boundingRect();
    // The item's top left is offset by half its size, so that its middle sits on the plot area's
    // centre; this runs again whenever the plot area moves.
    item->setPos(chart->plotArea().center() - QPointF(r.width() / 2, r.height() / 2));
  };
  QObject::connect(chart, &QChart::plotAreaChanged, chart, centre);
  centre();
}

}  // namespace charts
