// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_view.h"

#include <QBrush>
#include <QChart>
#include <QColor>
#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPen>
#include <QAreaSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QRubberBand>
#include <QScatterSeries>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart_style.h"

namespace charts {

QValueAxis* value_axis(QChart* chart, Qt::Orientation orientation) {
  // The first value axis in that orientation, or nullptr when there is none; every caller checks
  // for it.
  for (QAbstractAxis* axis : chart->axes(orientation))
    if (auto* v = qobject_cast<QValueAxis*>(axis)) return v;
  return nullptr;
}

namespace {

// A box of text that stands out against the curves behind it.
QGraphicsRectItem* text_box(QGraphicsItem* parent, QGraphicsSimpleTextItem** text_out = nullptr) {
  auto* box = new QGraphicsRectItem(parent);
  box->setBrush(QColor(255, 255, 255, 225));
  // A pen width of 0 draws a one-pixel line at any zoom. Z 20 puts the box over the series.
  box->setPen(QPen(QColor(160, 160, 160), 0));
  box->setZValue(20);
  auto* text = new QGraphicsSimpleTextItem(box);
  text->setFont(label_font());
  // The 3 and 1 pixel inset matches the 6 and 2 that set_box_text adds to the box's size.
  text->setPos(3, 1);
  if (text_out) *text_out = text;
  return box;
}

void set_box_text(QGraphicsRectItem* box, const QString& text) {
  // This relies on the text being the box's first child, as text_box makes it.
  auto* item = static_cast<QGraphicsSimpleTextItem*>(box->childItems().front());
  item->setText(text);
  const QRectF r = item->boundingRect();
  box->setRect(0, 0, r.width() + 6, r.height() + 2);
}

}  // namespace

// ---- lines as drawn ------------------------------------------------------------

namespace {

// A hair wider than `range`, so that a point on the edge stays in sight.
QRectF with_edges(const QRectF& range) {
  // The margin grows with the range, so it stays a hair at any scale.
  const double e = 1e-9 * (range.width() + range.height());
  return range.adjusted(-e, -e, e, e);
}

// The part of the segment a-b inside r (Liang and Barsky); false when none.
bool clip(QPointF& a, QPointF& b, const QRectF& r, bool& cut_start, bool& cut_end) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  // t0 and t1 are fractions along a to b; each edge's test can raise t0 or lower t1.
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int k = 0; k < 4; ++k) {
    // A segment parallel to this edge is wholly outside when q is negative and unaffected
    // otherwise.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // Both ends are computed from the original start, since a may already have moved.
  const QPointF start = a;
  cut_start = t0 > 0;
  cut_end = t1 < 1;
  // Example: a (0, 0.5) to b (2, 0.5) in the unit square gives t1 0.5, so b becomes (1, 0.5), with
  // cut_end true and cut_start false.
  if (cut_start) a = start + t0 * QPointF(dx, dy);
  if (cut_end) b = start + t1 * QPointF(dx, dy);
  return true;
}

// Douglas and Peucker in pixels: a point stays when the line would pass more
// than half a pixel from it without it.
QList<QPointF> thinned(const std::vector<QPointF>& points, double sx, double sy) {
  // sx and sy turn values into pixels, so the half-pixel tolerance holds at any zoom.
  const std::size_t n = points.size();
  QList<QPointF> out;
  // Two points or fewer have nothing to drop.
  if (n <= 2) {
    for (const QPointF& p : points) out.append(p);
    return out;
  }
  auto px = [&](std::size_t k) { return QPointF(points[k].x() * sx, points[k].y() * sy); };
  std::vector<bool> keep(n, false);
  keep.front() = keep.back() = true;
  // An explicit stack of index ranges takes the place of recursion, so a long curve cannot exhaust
  // the call stack.
  std::vector<std::pair<std::size_t, std::size_t>> todo{{0, n - 1}};
  while (!todo.empty()) {
    const auto [a, b] = todo.back();
    todo.pop_back();
    if (b <= a + 1) continue;
    const QPointF pa = px(a), pb = px(b), d = pb - pa;
    const double length = std::hypot(d.x(), d.y());
    double worst = -1;
    std::size_t at = a;
    for (std::size_t k = a + 1; k < b; ++k) {
      const QPointF q = px(k) - pa;
      // The point's distance from the chord, from the cross product; when both ends coincide, its
      // distance from that point.
      const double off = length > 0 ? std::abs(q.x() * d.y() - q.y() * d.x()) / length
                                    : std::hypot(q.x(), q.y());
      if (off > worst) worst = off, at = k;
    }
    // Without a point that far off, every point between a and b is dropped.
    if (worst > 0.5) {
      keep[at] = true;
      todo.push_back({a, at});
      todo.push_back({at, b});
    }
  }
  for (std::size_t k = 0; k < n; ++k)
    if (keep[k]) out.append(points[k]);
  return out;
}

}  // namespace

std::vector<QList<QPointF>> drawn_parts(const std::vector<QPointF>& points, const QRectF& range,
                                        double columns, double rows) {
  // An empty or NaN range gives no parts, and the line shows nothing.
  std::vector<QList<QPointF>> out;
  if (!(range.width() > 0) || !(range.height() > 0)) return out;
  const QRectF r = with_edges(range);
  std::vector<std::vector<QPointF>> parts;
  // A lone point has no segment, so it is kept apart when it is in view.
  if (points.size() == 1 && r.contains(points.front())) parts.push_back({points.front()});
  bool open = false;  // the last part ends where the next segment starts
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    QPointF a = points[k], b = points[k + 1];
    bool cut_start = false, cut_end = false;
    if (!clip(a, b, r, cut_start, cut_end)) {
      open = false;
      continue;
    }
    // A segment starts a new part when the previous one left the range or when it enters from
    // outside. Points (0,0), (1,2), (2,0) in y 0 to 1 give the parts (0,0)-(0.5,1) and
    // (1.5,1)-(2,0).
    if (!open || cut_start) parts.push_back({a});
    parts.back().push_back(b);
    open = !cut_end;
  }
  // The scale uses the range without its edges; columns and rows are the view's pixels across and
  // up.
  const double sx = columns / range.width(), sy = rows / range.height();
  for (const std::vector<QPointF>& part : parts) out.push_back(thinned(part, sx, sy));
  return out;
}

// Marks are kept or dropped one by one, never thinned.
QList<QPointF> marks_in_sight(const std::vector<QPointF>& points, const QRectF& range) {
  QList<QPointF> out;
  if (!(range.width() > 0) || !(range.height() > 0)) return out;
  const QRectF r = with_edges(range);
  for (const QPointF& p : points)
    if (r.contains(p)) out.append(p);
  return out;
}

// ---- labels at points ---------------------------------------------------------

PointLabels::PointLabels(QChart* chart) : QObject(chart), chart_(chart) {
  // Parented to the chart, so it is deleted with it; the labels are placed again whenever the plot
  // area moves.
  connect(chart, &QChart::plotAreaChanged, this, &PointLabels::place);
}

void PointLabels::add(QAbstractSeries* series, QPointF value, const QString& text, Side side) {
  QGraphicsRectItem* box = text_box(chart_);
  set_box_text(box, text);
  labels_.push_back({series, value, side, box});
  // Zooming moves the points without moving the plot area.
  for (QAbstractAxis* axis : series->attachedAxes())
    if (auto* v = qobject_cast<QValueAxis*>(axis))
      connect(v, &QValueAxis::rangeChanged, this, &PointLabels::place, Qt::UniqueConnection);
  place();
}

void PointLabels::place() {
  const QRectF area = chart_->plotArea();
  std::vector<QRectF> taken;
  for (Label& l : labels_) {
    // Labels are placed in the order they were added, so an earlier label keeps its place and
    // later ones avoid it.
    const QPointF at = chart_->mapToPosition(l.value, l.series);
    // A label is hidden when its point is more than a pixel outside the plot area or the area is
    // under 40 pixels wide.
    if (!area.adjusted(-1, -1, 1, 1).contains(at) || area.width() < 40) {
      l.box->hide();
      continue;
    }
    const QSizeF size = l.box->rect().size();
    const double gap = 6;
    const double right = at.x() + gap, left = at.x() - gap - size.width();
    const double above = at.y() - gap - size.height(), below = at.y() + gap;
    // The preferred side first, right then left, then the other side.
    const QPointF tries[] = {
        l.side == Side::above ? QPointF(right, above) : QPointF(right, below),
        l.side == Side::above ? QPointF(left, above) : QPointF(left, below),
        l.side == Side::above ? QPointF(right, below) : QPointF(right, above),
        l.side == Side::above ? QPointF(left, below) : QPointF(left, above)};
    QRectF chosen;
    bool found = false;
    for (const QPointF& t : tries) {
      QRectF r(t, size);
      // Inside the plot area, moved in as far as needed.
      r.moveLeft(std::clamp(r.left(), area.left() + 2,
                            std::max(area.left() + 2, area.right() - size.width() - 2)));
      r.moveTop(std::clamp(r.top(), area.top() + 2,
                           std::max(area.top() + 2, area.bottom() - size.height() - 2)));
      if (!found) chosen = r;  // the first try when every one collides
      const bool clear = std::none_of(taken.begin(), taken.end(),
                                      [&](const QRectF& o) { return o.intersects(r); });
      if (clear) {
        chosen = r;
        found = true;
        break;
      }
    }
    // When every try collides, the first try, moved into the area, is used and overlaps.
    l.box->setPos(chosen.topLeft());
    l.box->show();
    taken.push_back(chosen);
  }
}

// ---- the view ------------------------------------------------------------------

ChartView::ChartView(QWidget* parent) : QChartView(parent) {
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::NoRubberBand);  // a rectangle of our own: a click resets
  // The band is a child of the view and is only shown while the button is held.
  band_ = new QRubberBand(QRubberBand::Rectangle, this);
  // Mouse tracking makes the readout follow the pointer with no button held.
  setMouseTracking(true);
  setMinimumSize(200, 120);
}

void ChartView::show_chart(BuiltChart built) {
  QChart* old = chart();
  // These items belong to the old chart, which is deleted below, so they are cleared before
  // anything can reach them.
  cursor_ = nullptr;
  readout_box_ = nullptr;
  readout_ = nullptr;
  built_ = std::move(built);
  fit_lines();  // before the chart is laid out: its lines are drawn once
  setChart(built_.chart);
  // The old chart is deleted only once setChart has let it go.
  delete old;
  QChart* c = built_.chart;
  cursor_ = new QGraphicsLineItem(c);
  cursor_->setPen(QPen(QColor(90, 90, 90), 0, Qt::DotLine));
  cursor_->setZValue(15);
  cursor_->hide();
  readout_box_ = text_box(c, &readout_);
  readout_box_->setBrush(Qt::white);  // above the labels at the extremes, and opaque
  readout_box_->setZValue(25);
  readout_box_->hide();
  QValueAxis* x = value_axis(c, Qt::Horizontal);
  QValueAxis* y = value_axis(c, Qt::Vertical);
  // The range as built is what reset_zoom and a click go back to.
  if (x && y) full_ = QRectF(QPointF(x->min(), y->min()), QPointF(x->max(), y->max()));
  wanted_ = full_;
  if (built_.square) connect(c, &QChart::plotAreaChanged, this, &ChartView::keep_square);
  // A zoom asks for the lines again at its scale, once for both axes.
  for (QValueAxis* axis : {x, y}) {
    if (!axis) continue;
    connect(axis, &QValueAxis::rangeChanged, this, [this] {
      // Zooming changes both axes, and the queued call runs once after both; fitting_due_ keeps a
      // second change from queueing another.
      if (fitting_due_) return;
      fitting_due_ = true;
      QTimer::singleShot(0, this, [this] {
        fitting_due_ = false;
        fit_lines();
      });
    });
  }
  // For a square chart the first call after building widens one axis to match the other's scale;
  // for any other chart it returns at once.
  keep_square();
}

void ChartView::reset_zoom() {
  QValueAxis* x = value_axis(chart(), Qt::Horizontal);
  QValueAxis* y = value_axis(chart(), Qt::Vertical);
  if (!x || !y) return;
  // A square chart goes through wanted_, so one unit stays as long across as up.
  if (built_.square) {
    wanted_ = full_;
    keep_square();
    return;
  }
  // Setting the ranges emits rangeChanged, which queues fit_lines.
  x->setRange(full_.left(), full_.right());
  y->setRange(full_.top(), full_.bottom());
}

void ChartView::set_x_range(double lo, double hi) {
  // Only x changes, and no zoom signal is emitted.
  if (QValueAxis* x = value_axis(chart(), Qt::Horizontal)) x->setRange(lo, hi);
}

void ChartView::mousePressEvent(QMouseEvent* event) {
  // Only the left button inside the plot area starts a zoom band; anything else is passed on.
  if (event->button() != Qt::LeftButton || !chart()->plotArea().contains(event->position())) {
    QChartView::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  origin_ = event->position().toPoint();
  // The band starts with no size at the press.
  band_->setGeometry(QRect(origin_, QSize()));
  band_->show();
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_) {
    const QRect area = chart()->plotArea().toAlignedRect();
    QPoint p = event->position().toPoint();
    // The band is kept within the plot area.
    p.setX(std::clamp(p.x(), area.left(), area.right()));
    p.setY(std::clamp(p.y(), area.top(), area.bottom()));
    band_->setGeometry(QRect(origin_, p).normalized());
  }
  // The readout follows the pointer whether or not the button is held.
  show_pointer_readout(event->position());
  QChartView::mouseMoveEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) {
    QChartView::mouseReleaseEvent(event);
    return;
  }
  pressed_ = false;
  band_->hide();
  // Where the button came up, which the last move need not have reported.
  const QRect area = chart()->plotArea().toAlignedRect();
  QPoint end = event->position().toPoint();
  end.setX(std::clamp(end.x(), area.left(), area.right()));
  end.setY(std::clamp(end.y(), area.top(), area.bottom()));
  const QRect r = QRect(origin_, end).normalized();
  QValueAxis* x = value_axis(chart(), Qt::Horizontal);
  QValueAxis* y = value_axis(chart(), Qt::Vertical);
  if (!x || !y) return;
  // Less than 5 pixels in either direction counts as a click.
  if (r.width() < 5 || r.height() < 5) {  // a click: the whole range again
    reset_zoom();
    emit zoomReset();
    return;
  }
  const QPointF a = chart()->mapToValue(r.topLeft()), b = chart()->mapToValue(r.bottomRight());
  // mapToValue turns screen y (which grows downwards) into a value that grows upwards, so each
  // pair is ordered with min and max.
  double x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
  double y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
  if (built_.square) {
    // A square chart keeps the wanted rectangle whole, widening it on one side, and emits no
    // zoomedX.
    wanted_ = QRectF(QPointF(x0, y0), QPointF(x1, y1));
    keep_square();
    return;
  }
  x->setRange(x0, x1);
  y->setRange(y0, y1);
  emit zoomedX(x0, x1);
}

void ChartView::leaveEvent(QEvent* event) {
  if (cursor_) cursor_->hide();
  if (readout_box_) readout_box_->hide();
  // NaN tells listeners that the pointer has gone.
  emit pointerAt(std::numeric_limits<double>::quiet_NaN());
  QChartView::leaveEvent(event);
}

void ChartView::keep_square() {
  QChart* c = chart();
  if (!built_.square || !c || squaring_) return;
  QValueAxis* x = value_axis(c, Qt::Horizontal);
  QValueAxis* y = value_axis(c, Qt::Vertical);
  const QRectF area = c->plotArea();
  if (!x || !y || !(area.width() > 10 && area.height() > 10) || wanted_.isEmpty()) return;
  // The larger of the two value-per-pixel scales is used, so the wanted rectangle fits. A wanted
  // 100 by 50 in a 400 by 400 area gives 0.25 on both axes: 100 across and 100 up about its
  // centre.
  const double scale = std::max(wanted_.width() / area.width(), wanted_.height() / area.height());
  const QPointF centre = wanted_.center();
  // New ranges move the tick labels, which moves the plot area, which calls
  // this again: once is enough.
  squaring_ = true;
  x->setRange(centre.x() - scale * area.width() / 2, centre.x() + scale * area.width() / 2);
  y->setRange(centre.y() - scale * area.height() / 2, centre.y() + scale * area.height() / 2);
  squaring_ = false;
}

void ChartView::fit_lines() {
  QChart* c = built_.chart;
  if (!c) return;
  QValueAxis* x = value_axis(c, Qt::Horizontal);
  QValueAxis* y = value_axis(c, Qt::Vertical);
  if (!x || !y) return;
  // The range as the axes show it now, so the lines are clipped and thinned at the present zoom.
  const QRectF range(QPointF(x->min(), y->min()), QPointF(x->max(), y->max()));
  bool added = false;
  for (Polyline& line : built_.lines) {
    if (qobject_cast<QScatterSeries*>(line.series)) {
      // Marks are filtered to those in view, not thinned.
      line.series->replace(marks_in_sight(line.points, range));
      continue;
    }
    std::vector<QList<QPointF>> parts = drawn_parts(line.points, range);
    // More visible parts than series: more series are made, with the same pen and axes and hidden
    // from the legend. They are never removed.
    while (line.more.size() + 1 < parts.size()) {
      added = true;
      auto* s = new QLineSeries;
      s->setPen(line.series->pen());  // only lines come in parts
      c->addSeries(s);
      for (QAbstractAxis* axis : line.series->attachedAxes()) s->attachAxis(axis);
      for (QLegendMarker* m : c->legend()->markers(s)) m->setVisible(false);
      line.more.push_back(s);
    }
    for (std::size_t k = 0; k <= line.more.size(); ++k) {
      QXYSeries* s = k == 0 ? line.series : line.more[k - 1];
      // Series beyond the parts are emptied, only when they hold points, so an empty one is not
      // cleared again.
      if (k < parts.size())
        s->replace(parts[k]);
      else if (s->count() > 0)
        s->clear();
    }
  }
  for (const Band& band : built_.bands) {
    // A band is drawn as the part of its rectangle in view: the upper edge at the larger value,
    // the lower at the smaller, and nothing when they do not overlap.
    const QRectF in = band.rect.intersected(range);
    QList<QPointF> upper, lower;
    if (in.width() > 0 && in.height() > 0) {
      upper = {QPointF(in.left(), in.bottom()), QPointF(in.right(), in.bottom())};
      lower = {QPointF(in.left(), in.top()), QPointF(in.right(), in.top())};
    }
    band.area->upperSeries()->replace(upper);
    band.area->lowerSeries()->replace(lower);
  }
  // A chart draws its series in the order they came: the marked points go
  // on top again of the line parts just added. A set of marks (the values
  // a line is drawn through) stays beneath the lines, as it was built.
  if (added)
    for (const Polyline& line : built_.lines)
      if (auto* marks = qobject_cast<QScatterSeries*>(line.series);
          marks && line.points.size() == 1) {
        // removeSeries detaches the axes and the legend marker comes back, so both are restored
        // after the series is added again.
        const QList<QAbstractAxis*> axes = marks->attachedAxes();
        c->removeSeries(marks);
        c->addSeries(marks);
        for (QAbstractAxis* axis : axes) marks->attachAxis(axis);
        for (QLegendMarker* m : c->legend()->markers(marks)) m->setVisible(false);
      }
}

QString ChartView::readout_text(double x) const {
  QStringList lines;
  for (const Readout& r : built_.readouts) {
    // A readout is skipped when x lies more than 0.05 degree outside its angles; r.x must be
    // ascending.
    if (r.x.empty() || x < r.x.front() - 0.05 || x > r.x.back() + 0.05) continue;
    const auto it = std::lower_bound(r.x.begin(), r.x.end(), x);
    std::size_t k = static_cast<std::size_t>(it - r.x.begin());
    // Nearest sample, with ties going to the later one: for angles 10.0, 10.1, 10.2 and x 10.14,
    // lower_bound gives 10.2, but 10.1 is closer (0.04 against 0.06), so k becomes 1.
    if (k == r.x.size() || (k > 0 && x - r.x[k - 1] < r.x[k] - x)) --k;
    const double v = r.y[k];
    lines << r.name + (r.at_points ? QStringLiteral(" at ") + angle_text(r.x[k]) : QString()) +
                 QStringLiteral(": ") +
                 (std::isfinite(v) ? number_text(v, r.decimals) + QLatin1Char(' ') + r.unit
                                   : QStringLiteral("none"));
  }
  // With no readout covering x the text is empty, and place_readout then hides the box.
  if (lines.isEmpty()) return {};
  lines.prepend(QStringLiteral("at ") + angle_text(x));
  return lines.join(QLatin1Char('\n'));
}

void ChartView::show_readout_at(double x) {
  // Square charts have no cursor line.
  if (!cursor_ || built_.square) return;
  if (!std::isfinite(x)) {
    cursor_->hide();
    readout_box_->hide();
    return;
  }
  const QRectF area = chart()->plotArea();
  // The y of 0 is only there to get x's pixel column.
  const QPointF at = chart()->mapToPosition(QPointF(x, 0));
  if (at.x() < area.left() || at.x() > area.right()) {
    cursor_->hide();
    readout_box_->hide();
    return;
  }
  cursor_->setLine(at.x(), area.top(), at.x(), area.bottom());
  cursor_->show();
  place_readout(QPointF(at.x(), area.top()), readout_text(x));
}

void ChartView::show_pointer_readout(QPointF position) {
  if (!cursor_) return;
  const QRectF area = chart()->plotArea();
  if (!area.contains(position)) {
    cursor_->hide();
    readout_box_->hide();
    emit pointerAt(std::numeric_limits<double>::quiet_NaN());
    return;
  }
  const QPointF value = chart()->mapToValue(position);
  if (built_.square) {
    // A square chart reads x, y and the distance from the origin at the pointer, and emits no
    // pointerAt.
    const double r = std::hypot(value.x(), value.y());
    place_readout(position, QStringLiteral("x %1 mm\ny %2 mm\nfrom the centre %3 mm")
                                .arg(number_text(value.x(), 2), number_text(value.y(), 2),
                                     number_text(r, 2)));
    return;
  }
  show_readout_at(value.x());
  emit pointerAt(value.x());
}

void ChartView::place_readout(QPointF anchor, const QString& text) {
  if (text.isEmpty()) {
    readout_box_->hide();
    return;
  }
  set_box_text(readout_box_, text);
  const QRectF area = chart()->plotArea();
  const QSizeF size = readout_box_->rect().size();
  double left = anchor.x() + 10;
  // The box sits 10 pixels right of the anchor, or left when it would pass the plot area's right
  // edge.
  if (left + size.width() > area.right()) left = anchor.x() - 10 - size.width();
  // Line charts put it at the top of the plot area; square charts put it below the pointer, or
  // above when it would pass the bottom.
  double top = built_.square ? anchor.y() + 12 : area.top() + 4;
  if (top + size.height() > area.bottom()) top = anchor.y() - 12 - size.height();
  // The max keeps its top left within the plot area.
  readout_box_->setPos(std::max(area.left(), left), std::max(area.top(), top));
  readout_box_->show();
}

}  // namespace charts
