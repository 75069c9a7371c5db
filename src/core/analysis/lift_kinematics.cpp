// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/lift_kinematics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "numeric/smoothing_spline.h"

namespace veltrano::analysis {

namespace {

constexpr double kSampleDeg = 0.1;
// Per sample step to per radian.
constexpr double kPerRad = 1800 / std::numbers::pi;

double deg_of(int i) { return kSampleDeg * i; }

// Stretches of consecutive samples where `bad` holds, each with the largest
// `depth` in it.
std::vector<Stretch> stretches(int count, const std::function<bool(int)>& bad,
                               const std::function<double(int)>& depth) {
  std::vector<Stretch> out;
  for (int i = 0; i < count;) {
    if (!bad(i)) {
      ++i;
      continue;
    }
    Stretch s{deg_of(i), deg_of(i), depth(i)};
    for (; i < count && bad(i); ++i) {
      s.to_deg = deg_of(i);
      s.min_radius = std::max(s.min_radius, depth(i));
    }
    out.push_back(s);
  }
  return out;
}

// A point in the follower's frame, its first and second derivative with
// respect to the cam angle.
struct Moving {
  double x, y, dx, dy, ddx, ddy;
};

// The path of a follower point that moves by (x, y) in the follower's frame
// while the cam turns at rate w (+1 or -1 per radian of cam angle), seen from
// the cam and written back in the follower's frame: its velocity and
// acceleration there.
void path_derivatives(const Moving& m, double w, double& vx, double& vy, double& ax, double& ay) {
  // J v = (-v.y, v.x) is the turn of v by a right angle.
  vx = w * -m.y + m.dx;
  vy = w * m.x + m.dy;
  ax = -w * w * m.x + 2 * w * -m.dy + m.ddx;
  ay = -w * w * m.y + 2 * w * m.dx + m.ddy;
}

// Signed radius of curvature of the path (positive where it bends round the
// cam centre as the base circle does).
double path_radius(const Moving& m, double w) {
  double vx, vy, ax, ay;
  path_derivatives(m, w, vx, vy, ax, ay);
  const double speed = std::sqrt(vx * vx + vy * vy);
  const double cross = vx * ay - vy * ax;
  return cross != 0 ? w * speed * speed * speed / cross : std::numeric_limits<double>::infinity();
}

// The same, and the pressure angle against the follower's direction of
// motion (ux, uy), in degrees.
void path_figures(const Moving& m, double w, double ux, double uy, double& radius,
                  double& pressure_deg) {
  double vx, vy, ax, ay;
  path_derivatives(m, w, vx, vy, ax, ay);
  radius = path_radius(m, w);
  const double speed = std::sqrt(vx * vx + vy * vy);
  pressure_deg =
      std::asin(std::clamp((vx * ux + vy * uy) / speed, -1.0, 1.0)) * 180 / std::numbers::pi;
}

// The roller centre of an offset roller follower for cam lift s: at (e,
// -(d0 + s)) in the follower's frame; the cam turns backwards as the sample
// index grows.
Moving roller_centre(double e, double d0, double s, double s1, double s2) {
  return {e, -(d0 + s), 0, -s1, 0, -s2};
}

struct PathScan {
  double min_convex = std::numeric_limits<double>::infinity();
  int min_at = 0;
  double max_pressure = 0;
  int pressure_at = 0;
  std::vector<double> radius, pressure;
};

template <class Centre, class Direction>
PathScan scan_path(const Centre& centre, double w, const Direction& motion_direction) {
  PathScan out;
  out.radius.resize(kLiftSamples);
  out.pressure.resize(kLiftSamples);
  for (int i = 0; i < kLiftSamples; ++i) {
    double ux, uy, radius, pressure;
    motion_direction(i, ux, uy);
    path_figures(centre(i), w, ux, uy, radius, pressure);
    out.radius[static_cast<std::size_t>(i)] = radius;
    out.pressure[static_cast<std::size_t>(i)] = pressure;
    if (radius > 0 && radius < out.min_convex) {
      out.min_convex = radius;
      out.min_at = i;
    }
    if (std::abs(pressure) > out.max_pressure) {
      out.max_pressure = std::abs(pressure);
      out.pressure_at = i;
    }
  }
  return out;
}

// Cam lift per radian from the fitted valve lift.
struct CamLift {
  double s, s1, s2;
};

CamLift cam_lift(const FittedLift& f, int i, double rocker) {
  const auto k = static_cast<std::size_t>(i);
  return {f.value[k] / rocker, f.d1[k] * kPerRad / rocker, f.d2[k] * kPerRad * kPerRad / rocker};
}

PathScan roller_path(double base, double r, double e, const FittedLift& f, double rocker) {
  const double d0 = std::sqrt((base + r) * (base + r) - e * e);
  return scan_path(
      [&](int i) {
        const CamLift c = cam_lift(f, i, rocker);
        return roller_centre(e, d0, c.s, c.s1, c.s2);
      },
      -1, [](int, double& ux, double& uy) { ux = 0, uy = -1; });
}

// Whether the roller centre's path bends nowhere tighter than the roller on
// a base circle of radius `base`, for the cam lifts `lifts`.
bool roller_sound(double base, double r, double e, const std::vector<CamLift>& lifts) {
  if (!((base + r) * (base + r) > e * e)) return false;
  const double d0 = std::sqrt((base + r) * (base + r) - e * e);
  for (const CamLift& c : lifts) {
    const double radius = path_radius(roller_centre(e, d0, c.s, c.s1, c.s2), -1);
    if (radius > 0 && radius < r) return false;
  }
  return true;
}

// Smallest base circle radius for which `sound` holds, when it holds for
// larger ones: doubled until it holds, then halved in between.
double smallest_sound_base(double base, const std::function<bool(double)>& sound) {
  double lo = 0, hi = std::max(base, 1.0);
  if (sound(hi)) {
    lo = 0;
  } else {
    int tries = 0;
    while (!sound(hi)) {
      lo = hi;
      hi *= 2;
      if (++tries > 20) return std::numeric_limits<double>::quiet_NaN();
    }
  }
  for (int k = 0; k < 60 && hi - lo > 1e-4; ++k) {
    const double mid = 0.5 * (lo + hi);
    (sound(mid) ? hi : lo) = mid;
  }
  return hi;
}

}  // namespace

double table_resolution(const std::vector<double>& lift) {
  if (std::all_of(lift.begin(), lift.end(), [](double v) { return v == 0; })) return 0;
  std::vector<double> steps;
  for (int d = 0; d <= 9; ++d) {
    steps.push_back(std::pow(10.0, -d) * 25.4);
    steps.push_back(std::pow(10.0, -d));
  }
  std::sort(steps.rbegin(), steps.rend());
  for (double q : steps) {
    const bool whole = std::all_of(lift.begin(), lift.end(), [q](double v) {
      const double m = v / q;
      return std::abs(m - std::nearbyint(m)) <= 1e-6;
    });
    if (whole) return q;
  }
  return 0;
}

FittedLift fit_lift(const std::vector<double>& lift) {
  FittedLift out;
  out.resolution = table_resolution(lift);
  const std::size_t n = lift.size();
  out.value.assign(lift.begin(), lift.end());
  out.d1.assign(n, 0);
  out.d2.assign(n, 0);
  out.d3.assign(n, 0);
  if (n == 0) return out;
  // The base circle on either side of the lobe stands still: fitting it
  // costs time and says nothing. A margin of it stays in the fit, so that the
  // spline's free ends lie where the lift is flat anyway.
  constexpr std::size_t kMargin = 20;
  std::size_t first = 0, last = n - 1;
  while (first < n && lift[first] == lift[0]) ++first;
  if (first == n) return out;  // no lobe at all
  while (last > 0 && lift[last] == lift[n - 1]) --last;
  first = first > kMargin ? first - kMargin : 0;
  last = std::min(n - 1, last + kMargin);
  const std::vector<double> part(lift.begin() + static_cast<std::ptrdiff_t>(first),
                                 lift.begin() + static_cast<std::ptrdiff_t>(last + 1));
  std::vector<double> x(part.size());
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i);
  CurveFit fit;
  fit.Init();
  for (std::size_t i = 0; i < part.size(); ++i) fit.EnterStatValue(x[i], part[i]);
  // A table rounded to q carries a rounding error spread evenly over
  // (-q/2, q/2): q^2 / 12 per sample. Smoothing by that much takes the
  // rounding out and keeps the lobe.
  set_residual_target(fit, x, part,
                      static_cast<double>(part.size()) * out.resolution * out.resolution / 12);
  for (std::size_t i = 0; i < part.size(); ++i) {
    out.value[first + i] = fit.SmoothedSpline(x[i]);
    bool valid = false;
    fit.SplineDerivatives(x[i], out.d1[first + i], out.d2[first + i], out.d3[first + i], valid);
  }
  return out;
}

Curves motion_curves(const FittedLift& f) {
  Curves c;
  c.lift = f.value;
  const std::size_t n = f.value.size();
  c.velocity.resize(n);
  c.acceleration.resize(n);
  c.jerk.resize(n);
  // Per sample step (0.1 degree) to per degree.
  for (std::size_t i = 0; i < n; ++i) {
    c.velocity[i] = f.d1[i] * 10;
    c.acceleration[i] = f.d2[i] * 100;
    c.jerk[i] = f.d3[i] * 1000;
  }
  return c;
}

MotionReport motion_of(const Curves& c, double resolution) {
  MotionReport m;
  m.resolution = resolution;
  const int n = static_cast<int>(c.lift.size());
  if (n == 0) return m;
  auto v = [&](int i) { return c.velocity[static_cast<std::size_t>(i)]; };
  auto a = [&](int i) { return c.acceleration[static_cast<std::size_t>(i)]; };
  auto j = [&](int i) { return c.jerk[static_cast<std::size_t>(i)]; };
  m.max_velocity = m.min_velocity = v(0);
  m.max_acceleration = m.min_acceleration = a(0);
  double peak_a = 0;
  for (int i = 0; i < n; ++i) {
    if (v(i) > m.max_velocity) m.max_velocity = v(i), m.max_velocity_at_deg = deg_of(i);
    if (v(i) < m.min_velocity) m.min_velocity = v(i), m.min_velocity_at_deg = deg_of(i);
    if (a(i) > m.max_acceleration) m.max_acceleration = a(i), m.max_acceleration_at_deg = deg_of(i);
    if (a(i) < m.min_acceleration) m.min_acceleration = a(i), m.min_acceleration_at_deg = deg_of(i);
    if (std::abs(j(i)) > m.max_abs_jerk)
      m.max_abs_jerk = std::abs(j(i)), m.max_abs_jerk_at_deg = deg_of(i);
    peak_a = std::max(peak_a, std::abs(a(i)));
  }
  // A change of sign counts once the acceleration has left a band of 1 % of
  // its peak on the other side: the ripple the smoothing leaves of the
  // rounding, and the slow crawl through zero on the base circle, stay
  // inside it, while every real phase of a lobe's acceleration reaches far
  // beyond.
  const double band = 0.01 * peak_a;
  int sign = 0;
  for (int i = 0; i < n && band > 0; ++i) {
    const int now = a(i) > band ? 1 : a(i) < -band ? -1 : 0;
    if (now != 0 && sign != 0 && now != sign) ++m.acceleration_sign_changes;
    if (now != 0) sign = now;
  }
  return m;
}

FlatTappetReport flat_tappet_check(const FollowerGeometry& g, const FittedLift& f) {
  FlatTappetReport out;
  const double base = g.base_circle_diameter * 0.5;
  out.face_diameter = g.face_diameter;
  double worst = 0;  // largest -(s + s'')
  std::vector<double> curvature(kLiftSamples);
  for (int i = 0; i < kLiftSamples; ++i) {
    const CamLift c = cam_lift(f, i, g.rocker_ratio);
    out.face_diameter_needed = std::max(out.face_diameter_needed, 2 * std::abs(c.s1));
    worst = std::max(worst, -(c.s + c.s2));
    curvature[static_cast<std::size_t>(i)] = base + c.s + c.s2;
  }
  out.min_base_circle_diameter = 2 * worst;
  out.undercut = stretches(
      kLiftSamples, [&](int i) { return curvature[static_cast<std::size_t>(i)] < 0; },
      [&](int i) { return -curvature[static_cast<std::size_t>(i)]; });
  return out;
}

namespace {

// What the roller and the finger both report of the roller centre's path:
// the largest pressure angle, the tightest convex bend, and the stretches
// where the path bends tighter than the roller of radius r.
RollerReport path_report(PathScan p, double r) {
  RollerReport out;
  out.max_pressure_angle_deg = p.max_pressure;
  out.at_deg = deg_of(p.pressure_at);
  out.min_path_radius = std::isfinite(p.min_convex) ? p.min_convex : 0;
  out.path_radius_at_deg = deg_of(p.min_at);
  out.pressure_angle_along = std::move(p.pressure);
  out.path_radius_along = std::move(p.radius);
  const std::vector<double>& radius = out.path_radius_along;
  auto tight = [&](int i) {
    const double rho = radius[static_cast<std::size_t>(i)];
    return rho > 0 && rho < r;
  };
  out.undercut = stretches(kLiftSamples, tight, [&](int i) {
    return tight(i) ? r - radius[static_cast<std::size_t>(i)] : 0.0;
  });
  // The stretch reports how far the path's radius falls short of the roller.
  for (Stretch& s : out.undercut) s.min_radius = r - s.min_radius;
  return out;
}

}  // namespace

RollerReport roller_check(const FollowerGeometry& g, const FittedLift& f) {
  RollerReport out;
  const double base = g.base_circle_diameter * 0.5, r = g.roller_diameter * 0.5;
  const double e = g.roller_offset, rocker = g.rocker_ratio;
  if (!((base + r) * (base + r) > e * e)) return out;
  out = path_report(roller_path(base, r, e, f, rocker), r);
  // Where the lift stands still the path is a circle round the cam centre,
  // which never bends tighter than the roller's own base circle allows.
  std::vector<CamLift> moving;
  for (int i = 0; i < kLiftSamples; ++i) {
    const CamLift c = cam_lift(f, i, rocker);
    if (c.s1 != 0 || c.s2 != 0) moving.push_back(c);
  }
  out.min_base_circle_diameter =
      2 * smallest_sound_base(base, [&](double b) { return roller_sound(b, r, e, moving); });
  return out;
}

namespace {

// The lever's swing beyond rest for each sample, as the valve lift L (the
// chord, 2 V sin(psi / 2)) asks: psi and its first two derivatives per
// radian of cam angle. None of it depends on the base circle.
struct Swing {
  double cos_psi, sin_psi, g1, g2;
};

std::vector<Swing> finger_swings(const FittedLift& f, double v) {
  std::vector<Swing> out(f.value.size());
  for (std::size_t k = 0; k < f.value.size(); ++k) {
    const double u = f.value[k] / (2 * v), u1 = f.d1[k] * kPerRad / (2 * v),
                 u2 = f.d2[k] * kPerRad * kPerRad / (2 * v);
    const double root = std::sqrt(std::max(1e-300, 1 - u * u));
    const double psi = 2 * std::asin(std::clamp(u, -1.0, 1.0));
    out[k] = {std::cos(psi), std::sin(psi), 2 * u1 / root,
              2 * u2 / root + 2 * u1 * u1 * u / (root * root * root)};
  }
  return out;
}

// The roller centre H + P (-cos g, -sin g) at lever angle g = rest + psi,
// moving with the cam angle; d/dg = P (sin g, -cos g).
Moving finger_centre(double c, double p, double sin_g, double cos_g, double g1, double g2) {
  return {c - p * cos_g,
          -p * sin_g,
          p * sin_g * g1,
          -p * cos_g * g1,
          p * cos_g * g1 * g1 + p * sin_g * g2,
          p * sin_g * g1 * g1 - p * cos_g * g2};
}

// The lever angle at rest on a base circle of radius `base`, NaN where the
// finger cannot reach it.
double finger_rest(double base, double r, double c, double p) {
  const double cosine = (p * p + c * c - (base + r) * (base + r)) / (2 * p * c);
  return std::abs(cosine) <= 1 ? std::acos(cosine) : std::numeric_limits<double>::quiet_NaN();
}

bool finger_sound(double base, double r, double c, double p, const std::vector<Swing>& swings) {
  const double rest = finger_rest(base, r, c, p);
  if (!std::isfinite(rest)) return false;
  const double sr = std::sin(rest), cr = std::cos(rest);
  for (const Swing& w : swings) {
    if (w.g1 == 0 && w.g2 == 0) continue;  // at rest: a circle round the cam centre
    const double sin_g = sr * w.cos_psi + cr * w.sin_psi, cos_g = cr * w.cos_psi - sr * w.sin_psi;
    const double radius = path_radius(finger_centre(c, p, sin_g, cos_g, w.g1, w.g2), 1);
    if (radius > 0 && radius < r) return false;
  }
  return true;
}

}  // namespace

RollerReport finger_check(const FollowerGeometry& g, const FittedLift& f) {
  RollerReport out;
  const double base = g.base_circle_diameter * 0.5, r = g.roller_diameter * 0.5;
  const double c = g.camcenter_hinge, p = g.rollercenter_hinge, v = g.valvepoint_hinge;
  const double rest = finger_rest(base, r, c, p);
  if (!std::isfinite(rest) || !(v > 0)) return out;
  const std::vector<Swing> swings = finger_swings(f, v);
  const double sr = std::sin(rest), cr = std::cos(rest);
  auto lever = [&](int i, double& sin_g, double& cos_g) {
    const Swing& w = swings[static_cast<std::size_t>(i)];
    sin_g = sr * w.cos_psi + cr * w.sin_psi;
    cos_g = cr * w.cos_psi - sr * w.sin_psi;
  };
  PathScan path = scan_path(
      [&](int i) {
        double sin_g, cos_g;
        lever(i, sin_g, cos_g);
        const Swing& w = swings[static_cast<std::size_t>(i)];
        return finger_centre(c, p, sin_g, cos_g, w.g1, w.g2);
      },
      1,
      [&](int i, double& ux, double& uy) {
        double sin_g, cos_g;
        lever(i, sin_g, cos_g);
        ux = sin_g;
        uy = -cos_g;
      });
  out = path_report(std::move(path), r);
  // Only the samples where the lever moves can bend the path.
  std::vector<Swing> moving;
  for (const Swing& w : swings)
    if (w.g1 != 0 || w.g2 != 0) moving.push_back(w);
  out.min_base_circle_diameter =
      2 * smallest_sound_base(base, [&](double b) { return finger_sound(b, r, c, p, moving); });
  return out;
}

}  // namespace veltrano::analysis
