// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/finger.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/numbers.h"

namespace veltrano {

namespace {

double cos_deg(double degrees) { return std::cos(deg_to_rad(degrees)); }
double sin_deg(double degrees) { return std::sin(deg_to_rad(degrees)); }

// Arccosine, in degrees, of a ratio that stays within [-1, 1] in exact
// arithmetic; rounding may push it a hair beyond, which is clamped. NaN stays
// NaN.
double acos_deg(double ratio) {
  if (std::isnan(ratio)) return ratio;
  return rad_to_deg(std::acos(std::clamp(ratio, -1.0, 1.0)));
}

}  // namespace

Finger finger_of(const FollowerGeometry& g) {
  return {g.base_circle_diameter * 0.5, g.roller_diameter * 0.5, g.camcenter_hinge,
          g.rollercenter_hinge, g.valvepoint_hinge, 0};
}

void solve_gamma0(Finger& f) {
  const double ratio = divide(check_overflow(f.P * f.P + f.C * f.C - (f.R + f.r) * (f.R + f.r)),
                              check_overflow(2 * f.P * f.C));
  if (!std::isnan(ratio) && !(std::fabs(f.P - f.C) <= f.R + f.r && f.R + f.r <= f.P + f.C))
    throw Error(
        "The finger follower cannot touch the base circle: base circle radius plus "
        "roller radius (" +
        format_general(f.R + f.r) + " mm) must lie between the difference (" +
        format_general(std::fabs(f.P - f.C)) + " mm) and the sum (" + format_general(f.P + f.C) +
        " mm) of the roller centre and cam centre distances to the hinge");
  f.gamma0 = acos_deg(ratio);
}

namespace {

// The swing's cosine for valve lift L, refused where the chord is longer
// than the valve point's circle allows.
double swing_cosine(const Finger& f, double L, int sample) {
  const double ratio =
      divide(check_overflow(f.V * f.V + f.V * f.V - L * L), check_overflow(2 * f.V * f.V));
  if (!std::isnan(ratio) && !(std::fabs(L) <= 2 * std::fabs(f.V)))
    throw Error("The lift " + format_general(L) + " mm at sample " + std::to_string(sample) +
                " is more than twice the distance from the valve point to the hinge (" +
                format_general(2 * std::fabs(f.V)) + " mm): the finger cannot reach it");
  return ratio;
}

}  // namespace

Position solve_position(const Finger& f, double L, int sample) {
  Position p;
  p.psi = acos_deg(swing_cosine(f, L, sample));
  p.gamma = f.gamma0 + p.psi;
  // Never below 0 but by rounding (it is (P - C)^2 at the least); NaN stays.
  const double D2 = check_overflow(f.P * f.P + f.C * f.C - 2 * f.P * f.C * cos_deg(p.gamma));
  p.D = std::sqrt(D2 < 0 ? 0.0 : D2);
  p.Q = acos_deg(divide(f.P * f.P + p.D * p.D - f.C * f.C, 2 * f.P * p.D));
  p.theta = (180 - p.Q) - p.gamma;
  return p;
}

FingerPose finger_pose(const Finger& f, const Position& p) {
  FingerPose pose;
  pose.valve_point = {f.C + f.V * cos_deg(p.psi), f.V * sin_deg(p.psi)};
  const double qx = p.D * cos_deg(p.theta), qy = -p.D * sin_deg(p.theta);
  pose.roller_centre = {qx, qy};
  pose.lever_deg = rad_to_deg(std::atan2(qy, qx - f.C));
  pose.radius_end = {qx + f.r * cos_deg(pose.lever_deg + 270),
                     qy + f.r * sin_deg(pose.lever_deg + 270)};
  return pose;
}

Point encirclement_centre(const Position& p, double a) {
  return {-p.D * cos_deg(p.theta + a), p.D * sin_deg(p.theta + a)};
}

double contact_angle_deg(double x, double y) {
  // At x = 0 the arctangent is taken at its limit from the side of positive
  // x, where the contact points lie: +-90 degrees by the sign of y, and 0 for
  // the cam centre itself.
  if (x == 0) return y > 0 ? 90 : y < 0 ? -90 : 0;
  return rad_to_deg(std::atan(y / x));
}

void finger_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                    ContourSink& sink) {
  const FollowerKind kind = is_finger(g.kind) ? g.kind : FollowerKind::finger_a;
  Finger f = finger_of(g);
  solve_gamma0(f);
  // The finger solved once per lift sample (each step uses three successive
  // ones). Both the position and the contact point depend on their lifts
  // only, and runs of equal lifts (the base circle above all) are common:
  // an unchanged input takes the previous result.
  struct Centre {
    double D, theta;
  };
  std::vector<Centre> solved(kContourPoints + 2);
  for (int i = 0; i < kContourPoints + 2; ++i) {
    if (i > 0 && lift.lift_at(i) == lift.lift_at(i - 1)) {
      solved[i] = solved[i - 1];
      continue;
    }
    const Position p = solve_position(f, lift.lift_at(i), i);
    solved[i] = {p.D, p.theta};
  }
  // First pass: the contact point of step i from samples i, i+1, i+2, whose
  // roller centres lie 0.1 degree of cam rotation apart.
  std::vector<double> contact_angle(kContourPoints), contact_radius(kContourPoints);
  const double cos01 = cos_deg(0.1), cos02 = cos_deg(0.2);
  for (int i = 0; i < kContourPoints; ++i) {
    if (i > 0 && lift.lift_at(i) == lift.lift_at(i - 1) && lift.lift_at(i + 1) == lift.lift_at(i) &&
        lift.lift_at(i + 2) == lift.lift_at(i + 1)) {
      contact_angle[i] = contact_angle[i - 1];
      contact_radius[i] = contact_radius[i - 1];
      continue;
    }
    const double D0 = solved[i].D, D1 = solved[i + 1].D, D2 = solved[i + 2].D;
    const double theta1 = solved[i + 1].theta;
    const double s01 = std::sqrt(D0 * D0 + D1 * D1 - 2 * D0 * D1 * cos01);
    const double s02 = std::sqrt(D0 * D0 + D2 * D2 - 2 * D0 * D2 * cos02);
    const double a = acos_deg(divide(D0 * D0 + s01 * s01 - D1 * D1, 2 * D0 * s01));
    const double b = acos_deg(divide(D1 * D1 + s01 * s01 - D0 * D0, 2 * D1 * s01));
    const double c = acos_deg(divide(D0 * D0 + s02 * s02 - D2 * D2, 2 * D0 * s02));
    const double delta = (90 - (a - c)) - b;
    const double beta = (90 - theta1) - delta;
    const double x = D1 * cos_deg(theta1) - f.r * sin_deg(beta);
    const double y = -D1 * sin_deg(theta1) + f.r * cos_deg(beta);
    contact_angle[i] = contact_angle_deg(x, y);
    contact_radius[i] = std::sqrt(x * x + y * y);
  }
  // Second pass: each direction found in the fixed finger frame carried
  // into the turning cam by adding the cam's turn.
  for (int i = 0; i < kContourPoints; ++i) {
    const SampleAngle angle = sample_angle(kind, i + 1);
    const double Phi = deg_to_rad(angle.turn_deg + contact_angle[i]) + rotation_rad;
    emit(sink, std::cos(Phi) * contact_radius[i], std::sin(Phi) * contact_radius[i]);
  }
}

void exact_finger_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                          ContourSink& sink, const LiftSlopes* solved) {
  const FollowerKind kind = is_finger(g.kind) ? g.kind : FollowerKind::finger_a;
  Finger f = finger_of(g);
  solve_gamma0(f);
  LiftSlopes own;
  const LiftSlopes& slopes = lift_slopes(lift, solved, own);
  // The contact point depends on the lift and its slope alone, and runs of
  // equal ones (the base circle above all) are common: an unchanged pair
  // takes the previous point.
  double last_lift = 0, last_slope = 0;
  Point last{0, 0};
  bool have_last = false;
  for (int i = 0; i < kContourPoints; ++i) {
    const int sample = i + first_sample(kind);
    const double L = lift.lift_at(sample_in_turn(sample)), L1 = slopes.at(sample);
    if (!(have_last && L == last_lift && L1 == last_slope)) {
      // The swing of solve_position, by the arcsine of the half chord: the
      // arccosine of its cosine loses half the digits of a small lift.
      swing_cosine(f, L, sample_in_turn(sample));
      const double half_swing = std::asin(std::min(1.0, std::fabs(L) / (2 * std::fabs(f.V))));
      const double gamma = deg_to_rad(f.gamma0) + 2 * half_swing;
      const double swing_speed = divide(L < 0 ? -L1 : L1, std::fabs(f.V) * std::cos(half_swing));
      const double cg = std::cos(gamma), sg = std::sin(gamma);
      const Point q{f.C - f.P * cg, -f.P * sg};
      const double nx = f.P * (1 + swing_speed) * cg - f.C, ny = f.P * (1 + swing_speed) * sg;
      const double length = std::sqrt(check_overflow(nx * nx + ny * ny));
      last = {q.x + f.r * divide(nx, length), q.y + f.r * divide(ny, length)};
      last_lift = L;
      last_slope = L1;
      have_last = true;
    }
    emit_turned(sink, last, deg_to_rad(sample_angle(kind, sample).turn_deg) + rotation_rad);
  }
}

}  // namespace veltrano
