// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/roller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numbers.h"

namespace veltrano {

namespace {

// asin of a ratio that can exceed 1 only by rounding (|e| <= distance always).
double asin_clamped(double v) { return std::asin(std::clamp(v, -1.0, 1.0)); }

}  // namespace

RollerAxis roller_axis(const FollowerGeometry& g) {
  const double R = g.base_circle_diameter * 0.5;
  const double rr = g.roller_diameter * 0.5;
  const double e = g.roller_offset;
  // Without a positive reach no offset is small enough, and the message below
  // would read "between --4 and -4".
  if (!(R + rr > 0))
    throw Error("The base circle radius plus the roller radius (" + format_general(R + rr) +
                " mm) must be greater than 0");
  // The roller cannot touch the base circle from an axis this far out.
  if (!(std::fabs(e) < R + rr))
    throw Error("The follower offset " + format_general(e) +
                " mm is too large: it must lie strictly between -" + format_general(R + rr) +
                " and " + format_general(R + rr) + " mm (base circle radius plus roller radius)");
  return {R, rr, e, std::sqrt((R + rr) * (R + rr) - e * e)};
}

RollerLean roller_lean(const RollerAxis& a, double height, double lift_speed) {
  const double distance = std::sqrt(check_overflow(height * height + a.offset * a.offset));
  const double delta = asin_clamped(divide(a.offset, distance));
  return {distance, delta, divide(lift_speed, distance)};
}

void roller_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                    ContourSink& sink) {
  const RollerAxis a = roller_axis(g);
  check_rocker_ratio(g);
  // First pass: the distance of each contact point from the cam centre, and
  // what the second pass needs of its roller centre.
  struct Step {
    double height, distance, beta, contact_distance;
  };
  std::vector<Step> steps(kContourPoints);
  for (int i = 0; i < kContourPoints; ++i) {
    const double s = cam_lift(g, lift, i);
    const double w = lift_speed(g, lift, i);
    const double height = roller_height(a, s);
    const RollerLean lean = roller_lean(a, height, w);
    const Point contact = roller_contact(a, height, lean.delta - lean.beta);
    steps[i] = {height, lean.distance, lean.beta,
                std::sqrt(check_overflow(contact.x * contact.x + contact.y * contact.y))};
  }
  // Second pass: the contact points carried into the turning cam. The cam
  // stands turned by phi for sample i; the roller centre lies at polar angle
  // phi - 90 + delta, the contact point psi short of it.
  const double e = a.offset, rr = a.roller_radius;
  for (int i = 0; i < kContourPoints; ++i) {
    const Step& step = steps[i];
    const SampleAngle angle = sample_angle(FollowerKind::roller, i);
    const double phi = angle.turn_deg;
    const double delta_deg = rad_to_deg(std::atan(divide(e, step.height)));
    const double b = step.beta;
    const double psi =
        rad_to_deg(std::atan(divide(rr * std::sin(b), step.distance - rr * std::cos(b))));
    const double theta = deg_to_rad(phi - psi - (90 - delta_deg));
    emit(sink, step.contact_distance * std::cos(theta + rotation_rad),
         step.contact_distance * std::sin(theta + rotation_rad));
  }
}

void exact_roller_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                          ContourSink& sink, const LiftSlopes* solved) {
  const RollerAxis a = roller_axis(g);
  check_rocker_ratio(g);
  LiftSlopes own;
  const LiftSlopes& slopes = lift_slopes(lift, solved, own);
  for (int i = 0; i < kContourPoints; ++i) {
    const double height = roller_height(a, cam_lift(g, lift, i));
    const Point contact =
        roller_contact(a, height, exact_pressure_angle(a, height, exact_lift_speed(g, slopes, i)));
    emit_turned(sink, contact,
                deg_to_rad(sample_angle(FollowerKind::roller, i).turn_deg) + rotation_rad);
  }
}

}  // namespace veltrano
