// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_text.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "analysis_charts.h"
#include "app/contour_check.h"
#include "chart_style.h"

namespace charts {

namespace {

namespace an = veltrano::analysis;

// As few digits as read back the same number, without an exponent.
QString shortest_text(double value) {
  // Without a precision, std::to_chars in fixed format writes the fewest digits that parse back to
  // the same double, so 0.001 reads "0.001" and not "0.001000".
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // std::to_chars writes no terminating null, so the length comes from the end pointer it returns.
  return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

QString mm(double value, int decimals = 2) { return number_text(value, decimals) + " mm"; }

// The leading space lets the angle follow a value directly, as in "3.20 mm at 41.5".
QString at(double deg) { return QStringLiteral(" at ") + angle_text(deg); }

// Joins each stretch as "A to B, <radius_words> R mm" with "; " between them; `radius_words` names
// what the radius means at the call ("tightest", "deepest", "path radius"), and an empty list
// reads "none".
QString stretches_text(const std::vector<an::Stretch>& list, const char* radius_words) {
  if (list.empty()) return QStringLiteral("none");
  QStringList parts;
  for (const an::Stretch& s : list)
    parts << angle_text(s.from_deg) + QStringLiteral(" to ") + angle_text(s.to_deg) +
                 QStringLiteral(", ") + QString::fromLatin1(radius_words) + ' ' + mm(s.min_radius);
  return parts.join(QStringLiteral("; "));
}

// A two-column HTML table built up row by row; both heading and row escape their text, so a "<" or
// "&" in a value shows as written instead of becoming markup.
struct Table {
  QString html = QStringLiteral("<table cellspacing='0' cellpadding='2'>");
  void heading(const QString& text) {
    html += QStringLiteral("<tr><td colspan='2' style='padding-top:8px'><b>") +
            text.toHtmlEscaped() + QStringLiteral("</b></td></tr>");
  }
  void row(const QString& what, const QString& value) {
    html += QStringLiteral("<tr><td style='padding-right:12px'>") + what.toHtmlEscaped() +
            QStringLiteral("</td><td>") + value.toHtmlEscaped() + QStringLiteral("</td></tr>");
  }
  // Returns a closed copy and leaves `html` open, so calling it twice gives the same table.
  QString done() { return html + QStringLiteral("</table>"); }
};

QString lift_error_text(const an::LiftError& e) {
  // Four decimals keep errors of a few micrometres readable, near the 0.005 mm limit that analyse
  // warns above.
  return QStringLiteral("largest ") + number_text(e.max, 4) + " mm" + at(e.at_deg) +
         QStringLiteral(", RMS ") + number_text(e.rms, 4) + " mm";
}

QString base_circle_text(double diameter) {
  // NaN means no base circle avoids the undercut and zero or less means any does; otherwise one
  // decimal, e.g. 31.25 reads "31.3 mm" if number_text rounds.
  if (std::isnan(diameter)) return QStringLiteral("none the follower can reach");
  if (diameter <= 0) return QStringLiteral("any");
  return mm(diameter, 1);
}

QString motion_text(double max, double max_at, double min, double min_at, const QString& unit) {
  // One decimal count for both extremes, taken from the larger magnitude, so max and min are
  // printed to the same precision.
  const int d = decimals_for(std::max(std::abs(max), std::abs(min)));
  return QStringLiteral("max ") + number_text(max, d) + ' ' + unit + at(max_at) +
         QStringLiteral(", min ") + number_text(min, d) + ' ' + unit + at(min_at);
}

// Each warning, or the first `most` of them and how many more there are.
QString warnings_html(const an::AnalysisReport& r, std::size_t most = SIZE_MAX) {
  if (r.warnings.empty()) return QStringLiteral("<p>No warnings.</p>");
  QString html = QStringLiteral("<p style='color:#c00000'><b>Warnings (%1)</b></p><ul>")
                     .arg(r.warnings.size());
  // With the default SIZE_MAX every warning is listed; with 7 warnings and `most` 5, five items
  // appear, then "and 2 more", while the heading still counts all 7.
  const std::size_t shown = std::min(most, r.warnings.size());
  for (std::size_t k = 0; k < shown; ++k)
    html += QStringLiteral("<li style='color:#c00000'>") +
            QString::fromStdString(r.warnings[k]).toHtmlEscaped() + QStringLiteral("</li>");
  if (shown < r.warnings.size())
    html +=
        QStringLiteral("<li style='color:#c00000'>and %1 more</li>").arg(r.warnings.size() - shown);
  return html + QStringLiteral("</ul>");
}

QString summary_paragraph(const an::AnalysisReport& r) {
  // The summary turns red as soon as there is one warning, matching the warnings list.
  const QString colour = r.warnings.empty() ? QStringLiteral("#000000") : QStringLiteral("#c00000");
  return QStringLiteral("<p style='color:") + colour + QStringLiteral("'><b>") +
         QString::fromStdString(an::summary_line(r)).toHtmlEscaped() + QStringLiteral("</b></p>");
}

QString checked_text(const veltrano::ContourCheck& check) {
  const an::AnalysisInput& in = check.input;
  const an::FollowerGeometry& g = in.follower;
  const int kind = static_cast<int>(g.kind);
  // A generate pass checks the raw contour, not the cut one, and the wording says which of the two
  // was checked.
  QString text = (check.from_generate_pass
                      ? QStringLiteral("The raw contour of the last generate pass (%1 points)")
                      : QStringLiteral("The contour of the last calculation, the cam as it is "
                                       "cut (%1 points)"))
                     .arg(in.contour.size());
  // Corrected points are mentioned only when the input carries them.
  if (!in.corrected.empty())
    text += QStringLiteral(" and its %1 corrected points").arg(in.corrected.size());
  text += QStringLiteral(", made by the ") +
          QString::fromLatin1(veltrano::construction_name(check.input.construction)) +
          QStringLiteral(" construction for the ") + follower_caption(kind) +
          QStringLiteral(" on a base circle of ") + mm(g.base_circle_diameter, 2);
  // Each follower kind adds the dimensions that define it; a knife edge has none beyond the base
  // circle.
  switch (g.kind) {
    case veltrano::FollowerKind::flat_tappet:
      text += QStringLiteral(", face ") + mm(g.face_diameter);
      break;
    case veltrano::FollowerKind::roller:
      text += QStringLiteral(", roller ") + mm(g.roller_diameter) + QStringLiteral(", offset ") +
              mm(g.roller_offset);
      break;
    case veltrano::FollowerKind::finger_a:
    case veltrano::FollowerKind::finger_b:
      text += QStringLiteral(", roller ") + mm(g.roller_diameter) +
              QStringLiteral(", cam centre to hinge ") + mm(g.camcenter_hinge);
      break;
    case veltrano::FollowerKind::knife_edge:
      break;
  }
  // Finger followers never get a rocker ratio here, and a ratio of exactly 1 is left out.
  if (g.kind != veltrano::FollowerKind::finger_a && g.kind != veltrano::FollowerKind::finger_b &&
      g.rocker_ratio != 1)
    text += QStringLiteral(", rocker ratio ") + number_text(g.rocker_ratio, 3);
  return text + '.';
}

}  // namespace

QString summary_html(const veltrano::ContourCheck& check, std::size_t most_warnings) {
  // Same head as report_html but without the table; the warnings are cut to `most_warnings` for a
  // picture.
  return summary_paragraph(check.report) + QStringLiteral("<p>") +
         checked_text(check).toHtmlEscaped() + QStringLiteral("</p>") +
         warnings_html(check.report, most_warnings);
}

QString report_html(const veltrano::ContourCheck& check) {
  const an::AnalysisReport& r = check.report;
  QString html = summary_paragraph(r);
  html += QStringLiteral("<p>") + checked_text(check).toHtmlEscaped() + QStringLiteral("</p>");
  Table t;
  t.heading(QStringLiteral("Lift of the follower put on the contour, against the table"));
  t.row(QStringLiteral("raw contour"), lift_error_text(r.lift_error));
  // With no corrected lift error, the reason depends on the source: a generate pass has only raw
  // spacing, a calculation lacks them until coordinates are generated.
  t.row(QStringLiteral("corrected points"),
        r.corrected_lift_error ? lift_error_text(*r.corrected_lift_error)
        : check.from_generate_pass
            ? QStringLiteral("none (raw spacing)")
            : QStringLiteral("none (\"Generate XY coordinates\" makes them)"));
  const an::CurvatureReport& cv = r.curvature;
  t.heading(QStringLiteral("Bending of the contour"));
  // A radius of zero or less means curvature_of found no convex point.
  t.row(QStringLiteral("smallest convex radius"), cv.min_convex_radius > 0
                                                      ? mm(cv.min_convex_radius) + at(cv.at_deg)
                                                      : QStringLiteral("nowhere convex"));
  t.row(QStringLiteral("concave stretches"), stretches_text(cv.concave, "tightest"));
  // If no angle came with the undercut, 0 is shown.
  t.row(QStringLiteral("crosses itself or turns back"),
        cv.undercut ? QStringLiteral("yes, near ") + angle_text(cv.undercut_at_deg.value_or(0))
                    : QStringLiteral("no"));
  // Only the report of the follower kind that analyse checked is filled, so at most one of these
  // sections appears.
  if (r.flat_tappet) {
    const an::FlatTappetReport& f = *r.flat_tappet;
    t.heading(QStringLiteral("Flat tappet"));
    t.row(QStringLiteral("face diameter needed (2 max |s'|)"),
          mm(f.face_diameter_needed) + QStringLiteral("; the face has ") + mm(f.face_diameter));
    t.row(QStringLiteral("face touched on the contour over"), mm(f.face_diameter_on_contour));
    t.row(QStringLiteral("smallest base circle without undercut"),
          base_circle_text(f.min_base_circle_diameter));
    t.row(QStringLiteral("undercut (R + s + s'' < 0)"), stretches_text(f.undercut, "deepest"));
  }
  // Roller and finger reports share one layout; the loop walks pointers to both optionals, skips
  // the empty one and picks the heading by which member the pointer addresses.
  for (const auto* p : {&r.roller, &r.finger}) {
    if (!*p) continue;
    const an::RollerReport& path = **p;
    t.heading(p == &r.roller ? QStringLiteral("Roller follower")
                             : QStringLiteral("Finger follower"));
    t.row(QStringLiteral("largest pressure angle"),
          number_text(path.max_pressure_angle_deg, 1) + QStringLiteral(" deg") + at(path.at_deg));
    t.row(QStringLiteral("tightest bend of the roller centre's path"),
          path.min_path_radius > 0 ? mm(path.min_path_radius) + at(path.path_radius_at_deg)
                                   : QStringLiteral("nowhere convex"));
    t.row(QStringLiteral("smallest base circle without undercut"),
          base_circle_text(path.min_base_circle_diameter));
    t.row(QStringLiteral("undercut (path tighter than the roller)"),
          stretches_text(path.undercut, "path radius"));
  }
  const an::MotionReport& m = r.motion;
  // Superscript two and three for the mm/deg² and mm/deg³ units.
  const QString sq = QStringLiteral("\u00B2"), cube = QStringLiteral("\u00B3");
  t.heading(QStringLiteral("Motion of the lift (smoothing spline fitted to the table)"));
  t.row(QStringLiteral("rounding step of the table"),
        m.resolution > 0 ? shortest_text(m.resolution) + " mm" : QStringLiteral("none found"));
  t.row(QStringLiteral("velocity"),
        motion_text(m.max_velocity, m.max_velocity_at_deg, m.min_velocity, m.min_velocity_at_deg,
                    QStringLiteral("mm/deg")));
  t.row(QStringLiteral("acceleration"),
        motion_text(m.max_acceleration, m.max_acceleration_at_deg, m.min_acceleration,
                    m.min_acceleration_at_deg, QStringLiteral("mm/deg") + sq));
  // Jerk has only a largest magnitude, not separate max and min.
  t.row(QStringLiteral("jerk"), QStringLiteral("largest |jerk| ") +
                                    number_text(m.max_abs_jerk, decimals_for(m.max_abs_jerk)) +
                                    QStringLiteral(" mm/deg") + cube + at(m.max_abs_jerk_at_deg));
  t.row(QStringLiteral("sign changes of the acceleration"),
        QString::number(m.acceleration_sign_changes));
  t.heading(QStringLiteral("Grinding wheel"));
  if (r.wheel) {
    const an::WheelReport& w = *r.wheel;
    t.row(QStringLiteral("diameter"),
          mm(w.diameter, 1) + QStringLiteral(", %1 centre positions").arg(w.positions.size()));
    // Starting at the infinities, any finite distance narrows the range; non-finite distances are
    // skipped, and if none is finite, near stays above far and the row is left out.
    double near = INFINITY, far = -INFINITY;
    for (const an::WheelPosition& p : w.positions)
      if (std::isfinite(p.distance))
        near = std::min(near, p.distance), far = std::max(far, p.distance);
    if (near <= far)
      t.row(QStringLiteral("cam centre to wheel centre"),
            QStringLiteral("from ") + mm(near, 3) + QStringLiteral(" to ") + mm(far, 3));
    t.row(QStringLiteral("concave stretches tighter than the wheel"),
          stretches_text(w.tighter_concave, "tightest"));
  } else {
    t.row(QStringLiteral("diameter"), QStringLiteral("none given"));
  }
  html += t.done();
  // The full list follows the table, with no cap on the number of warnings.
  html += warnings_html(r);
  return html;
}

}  // namespace charts
