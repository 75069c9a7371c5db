// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "analysis/contour_curvature.h"
#include "analysis/follower_simulation.h"
#include "analysis/lift_kinematics.h"

namespace veltrano::analysis {

namespace {

// A contour that misses its lift by more than this cannot be ground true:
// about what a grinding machine holds.
constexpr double kLiftTolerance = 0.005;  // mm
constexpr double kPressureLimit = 30;     // degrees
// A sound lobe's acceleration changes sign a handful of times (ramps,
// flanks, nose); a measured table's noise makes it dozens.
constexpr int kNoisySignChanges = 12;
// No cam, follower or wheel is smaller than a micrometre, and lengths far
// below it end in numbers so small that they lose their precision
// (subnormals), where every step of the simulation costs a hundred times
// more: such a geometry or contour is not judged.
constexpr double kSmallestLength = 1e-3;  // mm

// Farthest a point of `points` lies from the cam centre.
double reach(const std::vector<Point>& points) {
  double r = 0;
  for (const Point& p : points) r = std::max(r, std::hypot(p.x, p.y));
  return r;
}

// How far the simulated lift misses the prepared one; `differences` gets
// the simulated less the prepared lift sample by sample (NaN where no
// contact), `missing` the count of those NaN.
LiftError compare(const std::vector<double>& simulated, const std::vector<double>& lift,
                  int& missing, std::vector<double>& differences) {
  LiftError e;
  double sum = 0;
  int counted = 0;
  missing = 0;
  differences.resize(lift.size());
  for (std::size_t i = 0; i < lift.size(); ++i) {
    const double d = simulated[i] - lift[i];
    differences[i] = d;
    if (!std::isfinite(d)) {
      ++missing;
      continue;
    }
    sum += d * d;
    ++counted;
    if (std::abs(d) > e.max) {
      e.max = std::abs(d);
      e.at_deg = 0.1 * static_cast<double>(i);
    }
  }
  e.rms = counted > 0 ? std::sqrt(sum / counted) : 0;
  return e;
}

// The lift angle of every contour point: that of the sample whose contact
// lies on it, and for a point no sample touches, that of the nearest touched
// point along the contour.
std::vector<double> angles_of_points(const std::vector<double>& contact, std::size_t n) {
  std::vector<double> angle(n, 0);
  std::vector<int> gap(n, std::numeric_limits<int>::max());
  for (std::size_t i = 0; i < contact.size(); ++i) {
    if (!(contact[i] >= 0)) continue;
    const auto k = static_cast<std::size_t>(std::lround(contact[i])) % n;
    if (gap[k] != 0) {
      gap[k] = 0;
      angle[k] = 0.1 * static_cast<double>(i);
    }
  }
  if (std::none_of(gap.begin(), gap.end(), [](int g) { return g == 0; })) return angle;
  // Two sweeps round the loop carry each touched point's angle to its
  // untouched neighbours, the nearer one winning.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t step = 0; step < 2 * n; ++step) {
      const std::size_t k = pass == 0 ? step % n : (2 * n - 1 - step) % n;
      const std::size_t from = pass == 0 ? (k + n - 1) % n : (k + 1) % n;
      if (gap[from] != std::numeric_limits<int>::max() && gap[from] + 1 < gap[k]) {
        gap[k] = gap[from] + 1;
        angle[k] = angle[from];
      }
    }
  return angle;
}

bool finite_points(const std::vector<Point>& points) {
  return std::all_of(points.begin(), points.end(),
                     [](const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

std::string between(const Stretch& s) {
  return "between " + fixed(s.from_deg, 1) + " and " + fixed(s.to_deg, 1) + " degrees";
}

// A diameter that is enough, rounded up to the shown decimal (5 um above it
// do not count: no base circle is ground that close).
std::string at_least(double diameter) { return fixed(std::ceil(diameter * 10 - 0.05) / 10, 1); }

std::string cannot_judge(const AnalysisInput& in) {
  if (in.lift.size() != static_cast<std::size_t>(kLiftSamples))
    return "The contour cannot be checked: the lift table has " + std::to_string(in.lift.size()) +
           " samples, not " + std::to_string(kLiftSamples);
  if (!std::all_of(in.lift.begin(), in.lift.end(), [](double v) { return std::isfinite(v); }))
    return "The contour cannot be checked: the lift table holds a value that is not a number";
  if (in.contour.size() < 3 || !finite_points(in.contour))
    return "The contour cannot be checked: it has no complete set of points";
  if (reach(in.contour) < kSmallestLength ||
      (!in.corrected.empty() && reach(in.corrected) < kSmallestLength))
    return "The contour cannot be checked: it is less than a micrometre across";
  const FollowerGeometry& g = in.follower;
  const double base = g.base_circle_diameter * 0.5, r = g.roller_diameter * 0.5;
  if (!(base > 0)) return "The contour cannot be checked: the base circle has no size";
  const auto too_small = [](double length) {
    return length != 0 && std::abs(length) < kSmallestLength;
  };
  if (too_small(base) || (g.kind == FollowerKind::flat_tappet && too_small(g.face_diameter)) ||
      ((g.kind == FollowerKind::roller || is_finger(g.kind)) && too_small(r)) ||
      (is_finger(g.kind) && (too_small(g.camcenter_hinge) || too_small(g.rollercenter_hinge) ||
                             too_small(g.valvepoint_hinge))))
    return "The contour cannot be checked: the follower has a length of less than a micrometre";
  if (!is_finger(g.kind) && !(g.rocker_ratio > 0))
    return "The contour cannot be checked: the rocker ratio is not above 0";
  if (g.kind == FollowerKind::roller &&
      !(r > 0 && (base + r) * (base + r) > g.roller_offset * g.roller_offset))
    return "The contour cannot be checked: the roller cannot reach the base circle on its axis";
  if (is_finger(g.kind)) {
    const double c = g.camcenter_hinge, p = g.rollercenter_hinge;
    const double rest = (p * p + c * c - (base + r) * (base + r)) / (2 * p * c);
    if (!(r > 0 && g.valvepoint_hinge > 0 && std::abs(rest) <= 1))
      return "The contour cannot be checked: the finger cannot rest on the base circle";
  }
  return "";
}

// A few stretches are named one by one; more (a noisy table gives hundreds)
// make one warning that says how many there are, from where to where.
constexpr std::size_t kStretchesNamed = 3;

// "between A and B degrees" for one stretch, "in N stretches between A and B
// degrees" for many, with the tightest radius among them.
struct StretchGroup {
  std::string where;
  double min_radius;
};
std::vector<StretchGroup> stretch_groups(const std::vector<Stretch>& list) {
  std::vector<StretchGroup> out;
  if (list.size() <= kStretchesNamed) {
    for (const Stretch& s : list) out.push_back({between(s), s.min_radius});
    return out;
  }
  double tightest = list.front().min_radius;
  for (const Stretch& s : list) tightest = std::min(tightest, s.min_radius);
  out.push_back({"in " + std::to_string(list.size()) + " stretches " +
                     between({list.front().from_deg, list.back().to_deg, tightest}),
                 tightest});
  return out;
}

void warn_lift(const LiftError& e, const char* which, std::vector<std::string>& w) {
  if (e.max > kLiftTolerance)
    w.push_back(std::string("The ") + which + " contour misses the lift by up to " +
                fixed(e.max, 4) + " mm at " + fixed(e.at_deg, 1) + " degrees");
}

void warn_path(const RollerReport& r, const char* who, double roller_diameter,
               std::vector<std::string>& w) {
  if (r.max_pressure_angle_deg > kPressureLimit)
    w.push_back(std::string(who) + ": pressure angle " + fixed(r.max_pressure_angle_deg, 1) +
                " degrees at " + fixed(r.at_deg, 1) + " degrees (above 30)");
  for (const StretchGroup& s : stretch_groups(r.undercut)) {
    std::string text = std::string(who) + ": the contour is undercut " + s.where +
                       "; the roller centre's path bends with a radius of " +
                       fixed(s.min_radius, 2) + " mm there, tighter than the roller's " +
                       fixed(roller_diameter * 0.5, 2) + " mm";
    if (std::isfinite(r.min_base_circle_diameter))
      text +=
          "; a base circle of at least " + at_least(r.min_base_circle_diameter) + " mm avoids it";
    w.push_back(text);
  }
}

}  // namespace

std::string fixed(double value, int decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
    text.erase(0, 1);  // no "-0.0"
  return text;
}

AnalysisReport analyse(const AnalysisInput& in) {
  AnalysisReport out;
  const FollowerGeometry& g = in.follower;
  out.follower = g.kind;
  out.construction = in.construction;
  if (const std::string why = cannot_judge(in); !why.empty()) {
    out.warnings.push_back(why);
    return out;
  }
  std::vector<std::string>& w = out.warnings;

  // 1. The follower on the contour.
  const Simulation raw = simulate_follower(g, in.contour);
  int missing = 0;
  out.lift_error = compare(raw.lift, in.lift, missing, out.curves.lift_error);
  if (g.kind == FollowerKind::flat_tappet) out.curves.contact_offset = raw.face_offset;
  warn_lift(out.lift_error, "exported", w);
  if (missing > 0)
    w.push_back("The follower finds no contact with the contour at " + std::to_string(missing) +
                " of the " + std::to_string(kLiftSamples) + " lift angles");
  std::vector<double> corrected_angles;
  if (!in.corrected.empty()) {
    if (in.corrected.size() >= 3 && finite_points(in.corrected)) {
      const Simulation cor = simulate_follower(g, in.corrected);
      int corrected_missing = 0;
      out.corrected_lift_error =
          compare(cor.lift, in.lift, corrected_missing, out.curves.corrected_lift_error);
      warn_lift(*out.corrected_lift_error, "corrected", w);
      corrected_angles = angles_of_points(cor.contact, in.corrected.size());
    } else {
      w.push_back("The corrected contour cannot be checked: it has no complete set of points");
    }
  }

  // 2. How the contour bends.
  out.curvature = curvature_of(in.contour, angles_of_points(raw.contact, in.contour.size()));
  if (out.curvature.undercut)
    w.push_back("The contour crosses itself or turns back near " +
                fixed(out.curvature.undercut_at_deg.value_or(0), 1) + " degrees");

  // 3. What the follower kind asks of the lift, and 4. the motion.
  FittedLift fitted;
  try {
    fitted = fit_lift(in.lift);
  } catch (const std::exception& e) {
    w.push_back(std::string("The lift table cannot be fitted: ") + e.what());
    return out;
  }
  {
    Curves motion = motion_curves(fitted);
    out.motion = motion_of(motion, fitted.resolution);
    out.curves.lift = std::move(motion.lift);
    out.curves.velocity = std::move(motion.velocity);
    out.curves.acceleration = std::move(motion.acceleration);
    out.curves.jerk = std::move(motion.jerk);
  }
  if (out.motion.acceleration_sign_changes > kNoisySignChanges)
    w.push_back("The lift table is noisy: its acceleration changes sign " +
                std::to_string(out.motion.acceleration_sign_changes) +
                " times. Import it with conditioning to smooth it (\"File\", \"Import lift "
                "table...\"; --condition with the batch tool)");

  switch (g.kind) {
    case FollowerKind::flat_tappet: {
      out.flat_tappet = flat_tappet_check(g, fitted);
      auto widest = [](const Simulation& s) {
        double d = 0;
        for (double x : s.face_offset)
          if (std::isfinite(x)) d = std::max(d, 2 * std::abs(x));
        return d;
      };
      double on_contour = widest(raw);
      // Riding on its edge, the face says only that it is too narrow; how
      // wide it must be, a face without edges tells.
      if (on_contour >= g.face_diameter) {
        auto unbounded = g;
        unbounded.face_diameter = std::numeric_limits<double>::infinity();
        on_contour = widest(simulate_follower(unbounded, in.contour));
      }
      out.flat_tappet->face_diameter_on_contour = on_contour;
      const FlatTappetReport& f = *out.flat_tappet;
      if (f.face_diameter_needed > f.face_diameter)
        w.push_back("Flat tappet: the face needs a diameter of at least " +
                    at_least(f.face_diameter_needed) + " mm, it has " + fixed(f.face_diameter, 1) +
                    " mm");
      for (const StretchGroup& s : stretch_groups(f.undercut))
        w.push_back("Flat tappet: the contour is undercut " + s.where +
                    "; a base circle of at least " + at_least(f.min_base_circle_diameter) +
                    " mm avoids it");
      break;
    }
    case FollowerKind::roller:
      out.roller = roller_check(g, fitted);
      warn_path(*out.roller, "Roller", g.roller_diameter, w);
      break;
    case FollowerKind::finger_a:
    case FollowerKind::finger_b:
      out.finger = finger_check(g, fitted);
      warn_path(*out.finger, "Finger follower", g.roller_diameter, w);
      break;
    case FollowerKind::knife_edge:
      break;
  }

  // 5. The grinding wheel, on the points that go to the machine.
  if (in.wheel_diameter > 0 && in.wheel_diameter < kSmallestLength)
    w.push_back("The grinding wheel is less than a micrometre across: it is not placed");
  else if (in.wheel_diameter > 0 && in.wheel_step_deg > 0) {
    WheelReport wheel;
    wheel.diameter = in.wheel_diameter;
    const bool use_corrected = !corrected_angles.empty();
    const std::vector<Point>& points = use_corrected ? in.corrected : in.contour;
    const int steps = static_cast<int>(std::lround(360 / in.wheel_step_deg));
    std::vector<double> angles(static_cast<std::size_t>(std::max(steps, 0)));
    for (int k = 0; k < steps; ++k) angles[static_cast<std::size_t>(k)] = k * in.wheel_step_deg;
    const std::vector<double> distances =
        radial_roller_distances(points, in.wheel_diameter * 0.5, angles);
    for (std::size_t k = 0; k < angles.size(); ++k)
      wheel.positions.push_back({angles[k], distances[k]});
    const CurvatureReport bends =
        use_corrected ? curvature_of(points, corrected_angles) : out.curvature;
    for (const Stretch& s : bends.concave)
      if (s.min_radius < in.wheel_diameter * 0.5) wheel.tighter_concave.push_back(s);
    for (const StretchGroup& s : stretch_groups(wheel.tighter_concave))
      w.push_back("Grinding wheel: the contour is concave " + s.where +
                  " and bends with a radius of " + fixed(s.min_radius, 2) +
                  " mm there, tighter than the wheel's " + fixed(in.wheel_diameter * 0.5, 2) +
                  " mm");
    out.wheel = std::move(wheel);
  }
  return out;
}

std::string summary_line(const AnalysisReport& report) {
  const std::size_t n = report.warnings.size();
  const char* check = report.construction == Construction::exact
                          ? "Contour check (exact construction): "
                          : "Contour check: ";
  return check + ("max lift error " + fixed(report.lift_error.max, 4) + " mm, ") +
         (n == 0 ? std::string("no warnings")
                 : std::to_string(n) + (n == 1 ? " warning" : " warnings"));
}

}  // namespace veltrano::analysis
