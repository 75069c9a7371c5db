// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis_charts.h"

#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "app/contour_check.h"
#include "chart_parts.h"
#include "chart_style.h"

namespace charts {

namespace {

namespace an = veltrano::analysis;
using veltrano::ContourCheck;

// The cam angle across, `y_title` up. Charts stacked over one angle show
// the angle's labels and title only on the lowest.
Axes angle_axes(QChart* chart, const QString& y_title, bool lowest) {
  const Axes a =
      stacked_axes(chart, QStringLiteral("Cam angle (deg), highest lift at 180"), y_title, lowest);
  // Fixed at a full turn so that stacked charts line up whatever their data.
  a.x->setRange(0, 360);
  return a;
}

// A horizontal line across the whole angle.
QLineSeries* add_level(BuiltChart& out, const Axes& a, double y, const QString& name,
                       QColor colour, bool show_in_legend = true) {
  // The line's points run from -1000 to 1000, wider than any angle range, so it spans the chart
  // from edge to edge.
  auto* s = new QLineSeries;
  s->setName(name);
  s->setPen(QPen(colour, 1.3, Qt::DashLine));
  add(out.chart, a, s);
  if (!show_in_legend) hide_from_legend(out.chart, s);
  out.lines.push_back({s, {QPointF(-1e3, y), QPointF(1e3, y)}, {}});
  return s;
}

// Bands over the angle stretches, from lo to hi. Stretches less than a
// degree apart make one band: a noisy table has hundreds of them, each
// narrower than a pixel.
void shade(BuiltChart& out, const Axes& a, const std::vector<an::Stretch>& stretches, double lo,
           double hi, QColor colour, const QString& name) {
  // Only the last band is compared with each stretch, so stretches merge only when given in angle
  // order. For example, 10–12 and 12.5–14 (a gap of 0.5) become 10–14, and a following 20–21
  // starts a new band.
  std::vector<an::Stretch> bands;
  for (const an::Stretch& s : stretches) {
    if (!bands.empty() && s.from_deg - bands.back().to_deg < 1)
      bands.back().to_deg = std::max(bands.back().to_deg, s.to_deg);
    else
      bands.push_back(s);
  }
  bool named = false;
  for (const an::Stretch& s : bands) {
    // A stretch of one angle is widened to 0.1 degree about it so that it still shows.
    const double from = s.to_deg > s.from_deg ? s.from_deg : s.from_deg - 0.05;
    const double to = s.to_deg > s.from_deg ? s.to_deg : s.from_deg + 0.05;
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    auto* area = new QAreaSeries(upper, lower);
    // Parenting both bounds to the area makes Qt delete them with it.
    upper->setParent(area);
    lower->setParent(area);
    area->setPen(Qt::NoPen);
    area->setBrush(colour);
    add(out.chart, a, area);
    // Only the first band is named. The rest are hidden, so the legend has one entry per shade.
    if (!named) {
      area->setName(name);
      named = true;
    } else {
      hide_from_legend(out.chart, area);
    }
    out.bands.push_back({area, QRectF(QPointF(from, lo), QPointF(to, hi))});
  }
}

// The roller report when present, otherwise the finger report, otherwise null.
const an::RollerReport* path_report(const an::AnalysisReport& r) {
  return r.roller ? &*r.roller : r.finger ? &*r.finger : nullptr;
}

}  // namespace

// Indices 0 to 3 name their kinds. Every other value, negatives included, is the knife edge.
QString follower_caption(int kind) {
  switch (kind) {
    case 0:
      return QStringLiteral("Flat Tappet");
    case 1:
      return QStringLiteral("Roller Follower");
    case 2:
      return QStringLiteral("Finger Follower type A");
    case 3:
      return QStringLiteral("Finger Follower type B");
    default:
      return QStringLiteral("Knife edge Follower");
  }
}

BuiltChart motion_chart(const ContourCheck& check, Motion which, double rpm, bool lowest) {
  const an::Curves& c = check.report.curves;
  // Cam degrees per second at this engine speed (the cam turns at half of
  // it), and millimetres to metres.
  const double per_second = rpm > 0 ? 3 * rpm : 0;
  struct Kind {
    const std::vector<double>* values;
    const char* name;
    QString unit;
    int power;
    QColor colour;
  };
  const QString sq = QStringLiteral("\u00B2"), cube = QStringLiteral("\u00B3");
  const Kind kinds[] = {
      {&c.lift, "Lift", QStringLiteral("mm"), 0, colour::lift},
      {&c.velocity, "Velocity", per_second > 0 ? QStringLiteral("m/s") : QStringLiteral("mm/deg"),
       1, colour::velocity},
      {&c.acceleration, "Acceleration",
       per_second > 0 ? QStringLiteral("m/s") + sq : QStringLiteral("mm/deg") + sq, 2,
       colour::acceleration},
      {&c.jerk, "Jerk", per_second > 0 ? QStringLiteral("m/s") + cube : QStringLiteral("mm/deg") + cube,
       3, colour::jerk}};
  // Indexed by the Motion value, so this array's order (lift, velocity, acceleration, jerk) must
  // follow that enum.
  const Kind& k = kinds[static_cast<int>(which)];
  std::vector<double> ys = *k.values;
  if (per_second > 0 && k.power > 0) {
    // mm/deg^n times (deg/s)^n gives mm/s^n, and /1000 gives m/s^n. For example, 0.1 mm/deg at
    // 18000 deg/s is 1.8 m/s.
    const double scale = std::pow(per_second, k.power) / 1000;
    for (double& v : ys) v *= scale;
  }

  BuiltChart out;
  // Four of these stand in a stack, each too low for a title and a legend:
  // name and unit go up the axis, on two lines.
  out.chart = new_chart(QString());
  out.chart->legend()->hide();
  const QString unit = k.unit;
  const QString name = QString::fromLatin1(k.name);
  // Lift fits its unit on one line. The other names break before the unit with <br>.
  const Axes a = angle_axes(
      out.chart,
      name + (which == Motion::lift ? QStringLiteral(" (") : QStringLiteral("<br>(")) + unit + ')',
      lowest);
  const std::vector<double> xs = sample_angles(0, ys.size());
  Span span;
  for (double v : ys) span.take(v);
  // Zero is always inside the range, so the axis reaches the zero line even for an all-positive
  // curve.
  span.take(0);
  span.apply(a.y);
  // With no values the axes still stand, with a note in place of a curve.
  if (ys.empty()) {
    note(out.chart, QStringLiteral("No curve: the lift table could not be fitted"));
    return out;
  }
  add_curve(out, a, xs, ys, name, k.colour);
  const int decimals = decimals_for(largest_magnitude(ys));
  auto* labels = new PointLabels(out.chart);
  const Extremes e = extremes(ys);
  if (e.found) {
    mark(out, labels, a, xs[e.max_at], ys[e.max_at],
         extreme_text("max", ys[e.max_at], decimals, unit, xs[e.max_at]),
         PointLabels::Side::above, k.colour);
    // Lift is marked only at its maximum. The other curves swing both ways and get a minimum too.
    if (which != Motion::lift)
      mark(out, labels, a, xs[e.min_at], ys[e.min_at],
           extreme_text("min", ys[e.min_at], decimals, unit, xs[e.min_at]),
           PointLabels::Side::below, k.colour);
  }
  out.readouts.push_back({name.toLower(), unit, xs, ys, decimals});
  return out;
}

BuiltChart radius_chart(const ContourCheck& check, bool lowest) {
  const an::AnalysisReport& r = check.report;
  const an::CurvatureReport& cv = r.curvature;
  const an::FollowerGeometry& g = check.input.follower;
  BuiltChart out;
  out.chart = new_chart(QStringLiteral("Radius of curvature of the contour"));
  const Axes a = angle_axes(out.chart, QStringLiteral("Radius (mm), + convex"), lowest);

  // Straight flanks have radii of hundreds of millimetres; what matters lies
  // within a few base circles.
  const double base = g.base_circle_diameter / 2;
  // A 28 mm base circle (radius 14) caps the span at 56 mm. Any base circle under 10 mm in
  // diameter gets the 20 mm floor.
  const double cap = std::max(20.0, 4 * base);
  Span span;
  span.take(0);
  // Only the span is clamped. The curve is drawn with its true values and may run past the axis.
  for (double v : cv.radius_along) span.take(std::clamp(v, -cap, cap));
  const bool roller = r.roller || r.finger;
  const double roller_radius = g.roller_diameter / 2;
  const double wheel_radius = r.wheel ? r.wheel->diameter / 2 : 0;
  if (roller) span.take(-roller_radius);
  // A wheel radius beyond twice the cap would squeeze the chart, so it is named in the title
  // instead of drawn.
  const bool wheel_shown = wheel_radius > 0 && wheel_radius <= 2 * cap;
  if (wheel_shown) span.take(-wheel_radius);
  span.apply(a.y);

  if (cv.radius_along.empty()) {
    note(out.chart, QStringLiteral("No curve: the contour could not be checked"));
    return out;
  }
  // The bands take the range span just set, so they fill the chart from bottom to top.
  const double lo = a.y->min(), hi = a.y->max();
  shade(out, a, cv.concave, lo, hi, colour::concave, QStringLiteral("concave"));
  // The flat-tappet undercut first, then the roller or finger one, and none when the report holds
  // neither.
  const std::vector<an::Stretch>* undercut = r.flat_tappet  ? &r.flat_tappet->undercut
                                             : path_report(r) ? &path_report(r)->undercut
                                                              : nullptr;
  if (undercut) shade(out, a, *undercut, lo, hi, colour::undercut, QStringLiteral("undercut"));
  add_curve(out, a, cv.angle_along, cv.radius_along, QStringLiteral("radius of curvature"),
            colour::lift);
  if (roller)
    add_level(out, a, -roller_radius,
              QStringLiteral("roller radius ") + number_text(roller_radius, 1) + " mm (concave limit)",
              colour::limit);
  if (wheel_shown)
    add_level(out, a, -wheel_radius,
              QStringLiteral("wheel radius ") + number_text(wheel_radius, 1) + " mm", colour::wheel);
  else if (wheel_radius > 0)
    out.chart->setTitle(out.chart->title() + QStringLiteral(" (wheel radius ") +
                        number_text(wheel_radius, 1) + QStringLiteral(" mm: below the range shown)"));

  auto* labels = new PointLabels(out.chart);
  if (cv.min_convex_radius > 0)
    mark(out, labels, a, cv.at_deg, cv.min_convex_radius,
         extreme_text("smallest convex", cv.min_convex_radius, 2, QStringLiteral("mm"), cv.at_deg),
         PointLabels::Side::below, colour::lift);
  // The tightest concave bend: the negative radius nearest to zero.
  std::size_t tightest = cv.radius_along.size();
  // Keeps the largest negative radius: from -3, -0.8 and -12 it picks -0.8.
  for (std::size_t k = 0; k < cv.radius_along.size(); ++k)
    if (cv.radius_along[k] < 0 &&
        (tightest == cv.radius_along.size() || cv.radius_along[k] > cv.radius_along[tightest]))
      tightest = k;
  // Drawn at the value clamped to -cap so the mark stays on the axis, while its text gives the
  // true radius.
  if (tightest < cv.radius_along.size())
    mark(out, labels, a, cv.angle_along[tightest],
         std::max(cv.radius_along[tightest], -cap),
         extreme_text("tightest concave", cv.radius_along[tightest], 2, QStringLiteral("mm"),
                      cv.angle_along[tightest]),
         PointLabels::Side::above, colour::limit);

  // The pointer reads the curve by angle.
  std::vector<std::size_t> order(cv.radius_along.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  // A stable sort keeps points of equal angle in contour order, so the readout's x values rise
  // steadily.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t p, std::size_t q) { return cv.angle_along[p] < cv.angle_along[q]; });
  Readout readout{QStringLiteral("radius of curvature"), QStringLiteral("mm"), {}, {}, 2};
  for (std::size_t k : order) {
    readout.x.push_back(cv.angle_along[k]);
    readout.y.push_back(cv.radius_along[k]);
  }
  out.readouts.push_back(std::move(readout));
  return out;
}

// True only when the report holds a flat-tappet, roller or finger result.
bool has_follower_chart(const ContourCheck& check) {
  return check.report.flat_tappet || path_report(check.report);
}

BuiltChart follower_chart(const ContourCheck& check, bool lowest) {
  const an::AnalysisReport& r = check.report;
  BuiltChart out;
  const an::RollerReport* path = path_report(r);
  const bool flat = r.flat_tappet.has_value();
  out.chart = new_chart(flat ? QStringLiteral("Contact on the tappet face (follower on the raw contour)")
                             : QStringLiteral("Pressure angle"));
  const QString unit = flat ? QStringLiteral("mm") : QStringLiteral("deg");
  const Axes a = angle_axes(out.chart,
                            flat ? QStringLiteral("Offset from the axis (mm)")
                                 : QStringLiteral("Pressure angle (deg)"),
                            lowest);
  // For a flat tappet this is the contact offset across the face. Otherwise it is the path
  // report's pressure angle, or an empty curve.
  const std::vector<double> ys = flat ? r.curves.contact_offset
                                 : path ? path->pressure_angle_along
                                        : std::vector<double>{};
  // Half the face diameter for a flat tappet, 30 degrees otherwise. The span reaches 5% past it on
  // both sides so that both limit lines sit inside the chart.
  const double limit = flat ? r.flat_tappet->face_diameter / 2 : 30;
  Span span;
  for (double v : ys) span.take(v);
  span.take(limit * 1.05);
  span.take(-limit * 1.05);
  span.apply(a.y);
  const std::vector<double> xs = sample_angles(0, ys.size());
  const QString name = flat ? QStringLiteral("contact offset") : QStringLiteral("pressure angle");
  add_curve(out, a, xs, ys, name, colour::lift);
  const QString limit_name = flat ? QStringLiteral("face edge \u00B1") + number_text(limit, 2) + " mm"
                                  : QStringLiteral("\u00B130 deg");
  add_level(out, a, limit, limit_name, colour::limit);
  // Same name as the upper line, so it is left out of the legend.
  add_level(out, a, -limit, limit_name, colour::limit, false);
  // Pressure angles always show one decimal. Offsets get as many decimals as their size calls for.
  const int decimals = flat ? decimals_for(largest_magnitude(ys)) : 1;
  auto* labels = new PointLabels(out.chart);
  const Extremes e = extremes(ys);
  if (e.found) {
    mark(out, labels, a, xs[e.max_at], ys[e.max_at],
         extreme_text("max", ys[e.max_at], decimals, unit, xs[e.max_at]), PointLabels::Side::above,
         colour::lift);
    mark(out, labels, a, xs[e.min_at], ys[e.min_at],
         extreme_text("min", ys[e.min_at], decimals, unit, xs[e.min_at]), PointLabels::Side::below,
         colour::lift);
  } else {
    note(out.chart, QStringLiteral("No curve: the contour could not be checked"));
  }
  out.readouts.push_back({name, unit, xs, ys, decimals});
  return out;
}

BuiltChart lift_error_chart(const ContourCheck& check) {
  const an::AnalysisReport& r = check.report;
  const an::Curves& c = r.curves;
  BuiltChart out;
  out.chart = new_chart(QStringLiteral("Lift error: the follower put on the contour, less the lift table"));
  const Axes a = angle_axes(out.chart, QStringLiteral("Lift error (mm)"), true);
  constexpr double kTolerance = 0.005;
  Span span;
  double largest = 0;
  for (const auto* v : {&c.lift_error, &c.corrected_lift_error})
    for (double e : *v)
      if (std::isfinite(e)) span.take(e), largest = std::max(largest, std::abs(e));
  // An error far inside the tolerance is shown at its own scale, where its
  // course can be read; the legend says where the tolerance lies.
  const bool tolerance_shown = largest > kTolerance / 4;
  if (tolerance_shown) {
    span.take(kTolerance * 1.2);
    span.take(-kTolerance * 1.2);
  }
  span.apply(a.y);
  add_level(out, a, kTolerance,
            QStringLiteral("grinding tolerance \u00B10.005 mm") +
                (tolerance_shown ? QString() : QStringLiteral(" (beyond the range shown)")),
            colour::limit);
  add_level(out, a, -kTolerance, QString(), colour::limit, false);
  auto* labels = new PointLabels(out.chart);
  struct Curve {
    const std::vector<double>* values;
    QString name;
    QColor colour;
  };
  const Curve curves[] = {{&c.lift_error, QStringLiteral("raw contour"), colour::lift},
                          {&c.corrected_lift_error, QStringLiteral("corrected points"),
                           colour::corrected}};
  for (const Curve& cu : curves) {
    if (cu.values->empty()) continue;
    const std::vector<double> xs = sample_angles(0, cu.values->size());
    // Tenths of a micrometre at least, and a tiny error with its digits.
    const int decimals = std::max(4, decimals_for(largest_magnitude(*cu.values)));
    add_curve(out, a, xs, *cu.values, cu.name, cu.colour, 1.3);
    // Empty when no value qualifies, and then no mark is drawn.
    if (const auto k = largest_at(*cu.values)) {
      const std::vector<double>& v = *cu.values;
      mark(out, labels, a, xs[*k], v[*k],
           cu.name + QStringLiteral(": ") +
               extreme_text("largest", v[*k], decimals, QStringLiteral("mm"), xs[*k]),
           v[*k] >= 0 ? PointLabels::Side::above : PointLabels::Side::below, cu.colour);
    }
    out.readouts.push_back({cu.name, QStringLiteral("mm"), xs, *cu.values, decimals});
  }
  // The note depends only on the raw contour's curve, even when corrected points were drawn.
  if (c.lift_error.empty()) note(out.chart, QStringLiteral("No curve: the contour could not be checked"));
  return out;
}

BuiltChart shape_chart(const ContourCheck& check) {
  const an::AnalysisReport& r = check.report;
  const std::vector<an::Point>& p = check.input.contour;
  const an::CurvatureReport& cv = r.curvature;
  BuiltChart out;
  out.square = true;
  out.chart = new_chart(QStringLiteral("Contour (raw points), seen as in the CAM export"));
  const Axes a =
      stacked_axes(out.chart, QStringLiteral("x (mm)"), QStringLiteral("y (mm), up"), true);
  const double base = check.input.follower.base_circle_diameter / 2;
  // Reach starts at the base radius. With no point beyond the base circle, the nose stays at index
  // 0 and reach stays at the base radius.
  double reach = base;
  std::size_t nose = 0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const double d = std::hypot(p[k].x, p[k].y);
    if (std::isfinite(d) && d > reach) reach = d, nose = k;
  }
  // A 12% margin past the farthest point, and never less than 1 mm either side.
  const double half = std::max(1.0, reach * 1.12);
  a.x->setRange(-half, half);
  a.y->setRange(-half, half);

  // The base circle.
  std::vector<double> cx, cy;
  // 361 points from 0 to 360 degrees, the last repeating the first so that the circle closes.
  for (int k = 0; k <= 360; ++k) {
    const double t = k * std::numbers::pi / 180;
    cx.push_back(base * std::cos(t));
    cy.push_back(base * std::sin(t));
  }
  QLineSeries* circle = add_curve(out, a, cx, cy,
                                  QStringLiteral("base circle ") + number_text(2 * base, 2) + " mm",
                                  colour::base_circle, 1.0);
  // add_curve may return null, and then the dashed pen is not set.
  if (circle) circle->setPen(QPen(colour::base_circle, 1.0, Qt::DashLine));
  if (p.empty()) {
    note(out.chart, QStringLiteral("No contour"));
    return out;
  }
  // The contour, closed, y turned up.
  std::vector<double> px, py;
  for (const an::Point& q : p) px.push_back(q.x), py.push_back(-q.y);
  // The first point is appended again to close the outline.
  px.push_back(p.front().x), py.push_back(-p.front().y);
  add_curve(out, a, px, py, QStringLiteral("contour"), QColor(30, 30, 30), 1.4);

  // Stretches by the lift angle of each point. Where the follower rides a
  // corner, one point carries the angles of a whole stretch, and may carry
  // one just outside it: half a degree more either side, and a lone point
  // drawn with its neighbours, so that it shows.
  auto runs = [&](const std::vector<an::Stretch>& stretches, const QString& name, QColor colour) {
    const std::size_t n = p.size();
    // Runs need one lift angle per contour point. Without that, none are drawn.
    if (stretches.empty() || cv.angle_along.size() != n) return;
    std::vector<bool> in(n);
    for (std::size_t k = 0; k < n; ++k) {
      const double deg = cv.angle_along[k];
      in[k] = std::any_of(stretches.begin(), stretches.end(), [&](const an::Stretch& s) {
        // A stretch of 100–110 marks points whose lift angles lie from 99.5 to 110.5.
        return deg >= s.from_deg - 0.5 && deg <= s.to_deg + 0.5;
      });
    }
    std::vector<bool> drawn = in;
    for (std::size_t k = 0; k < n; ++k)
      if (in[k] && !in[(k + n - 1) % n] && !in[(k + 1) % n])
        drawn[(k + n - 1) % n] = drawn[(k + 1) % n] = true;
    std::vector<double> sx, sy;
    for (std::size_t k = 0; k < n; ++k) {
      sx.push_back(drawn[k] ? p[k].x : std::numeric_limits<double>::quiet_NaN());
      sy.push_back(drawn[k] ? -p[k].y : std::numeric_limits<double>::quiet_NaN());
    }
    add_curve(out, a, sx, sy, name, colour, 4);
  };
  runs(cv.concave, QStringLiteral("concave"), QColor(0, 110, 255));
  const an::RollerReport* path = path_report(r);
  if (r.flat_tappet) runs(r.flat_tappet->undercut, QStringLiteral("undercut"), QColor(230, 0, 0));
  if (path) runs(path->undercut, QStringLiteral("undercut"), QColor(230, 0, 0));

  auto* labels = new PointLabels(out.chart);
  // The nose is the farthest finite point found above, or point 0 when none lies outside the base
  // circle.
  mark(out, labels, a, p[nose].x, -p[nose].y,
       QStringLiteral("nose: ") + number_text(reach, 2) + QStringLiteral(" mm from the centre"),
       PointLabels::Side::above, QColor(30, 30, 30));
  // The point whose lift angle is nearest to `deg`: the first of equals.
  const auto nearest = [&](double deg) {
    std::size_t at = 0;
    // The strict < keeps the first point among equally near ones.
    for (std::size_t k = 0; k < p.size(); ++k)
      if (std::abs(cv.angle_along[k] - deg) < std::abs(cv.angle_along[at] - deg)) at = k;
    return at;
  };
  // The tightest convex bend, found by its lift angle.
  if (cv.min_convex_radius > 0 && cv.angle_along.size() == p.size()) {
    const std::size_t at = nearest(cv.at_deg);
    // Left unmarked when it falls on the nose, which already has a label.
    if (at != nose)
      mark(out, labels, a, p[at].x, -p[at].y,
           QStringLiteral("tightest convex bend ") + number_text(cv.min_convex_radius, 2) + " mm",
           PointLabels::Side::below, colour::lift);
  }
  // Marked only when the curvature report found a self-crossing, gave its angle, and holds one
  // angle per point.
  if (cv.undercut && cv.undercut_at_deg && cv.angle_along.size() == p.size()) {
    const std::size_t at = nearest(*cv.undercut_at_deg);
    mark(out, labels, a, p[at].x, -p[at].y,
         QStringLiteral("crosses itself near ") + angle_text(*cv.undercut_at_deg),
         PointLabels::Side::below, QColor(230, 0, 0));
  }
  return out;
}

}  // namespace charts
