// SPDX-License-Identifier: GPL-3.0-or-later
// The roller follower on a straight axis that may stand beside the cam centre
// by the follower offset, driven through a rocker. Its centre rides at height
// rest height + cam lift; the contact point leans from straight below the
// centre by the pressure angle.
#pragma once

#include <cmath>

#include "geometry/contour.h"

namespace veltrano {

struct RollerAxis {
  double base_radius;    // R
  double roller_radius;  // r
  double offset;         // e: the axis right of the cam centre, mm
  double rest_height;    // sqrt((R + r)^2 - e^2): the centre with the roller on the base circle
};

// The axis of g's roller. Refused with a message when base circle and roller
// have no size together, or when the offset is so large that the roller
// cannot touch the base circle from its axis.
RollerAxis roller_axis(const FollowerGeometry& g);

// The height of the roller centre above the cam centre at a cam lift.
inline double roller_height(const RollerAxis& a, double cam_lift) {
  return check_overflow(a.rest_height + cam_lift);
}

// The roller centre at a height, for a lift speed (mm per radian): its
// distance from the cam centre, the angle delta between the vertical and the
// line from the cam centre to it, and the lean beta of the contact normal
// away from that line (radians). The pressure angle is delta - beta.
struct RollerLean {
  double distance;
  double delta;
  double beta;
};
RollerLean roller_lean(const RollerAxis& a, double height, double lift_speed);

// The pressure angle in degrees, as the window shows it.
inline double pressure_angle_deg(const RollerLean& lean) {
  return rad_to_deg(lean.delta) - rad_to_deg(lean.beta);
}

// The contact point, in the follower's frame, of the roller whose centre
// stands at `height` on its axis, with the pressure angle in radians: the
// point of the roller circle that leans from straight below the centre by
// that angle (towards -x for a positive one).
inline Point roller_contact(const RollerAxis& a, double height, double pressure_rad) {
  return {a.offset - a.roller_radius * std::sin(pressure_rad),
          -height + a.roller_radius * std::cos(pressure_rad)};
}

// The exact pressure angle in radians of the roller whose centre stands at
// `height` on its axis while the cam lift moves at `lift_speed` (mm per
// radian, as the cam turns the way the contour's samples run): the lean, from
// straight below the centre, of the contact normal that the envelope
// condition gives (exact_roller_contour), atan2(e + s', Y); positive towards
// -x, as roller_contact takes it.
inline double exact_pressure_angle(const RollerAxis& a, double height, double lift_speed) {
  return std::atan2(check_overflow(a.offset + lift_speed), height);
}

// Sample i lies at about 90 - 0.1 i degrees plus the rotation: the cam
// stands turned by sample_angle's turn, the contact point found in the
// follower's frame is carried into the cam.
void roller_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                    ContourSink& sink);

// The same samples and turns, each contact point where the roller circle
// touches the envelope of its positions. In the follower's frame the centre
// stands at q = (e, -Y), Y = rest height + s; a point p of that frame lies in
// the cam at Rot(T) p, and the roller meets sample i at the turn T = 180 -
// 0.1 i degrees, so dT/dtheta = -1 with theta the cam angle of the lift. The
// centre's path in the cam, c(theta) = Rot(T) q(theta), has the derivative
// Rot(T) (-J q + q') with J the quarter turn (x, y) -> (-y, x) and q' = (0,
// -s'): written back in the follower's frame the path runs along
// t = (-Y, -(e + s')). The roller circle touches the envelope of its
// positions where its radius is normal to t, on the side of the cam: along
// n = (-(e + s'), Y) / |n|, the contact point q + r n. That is the roller
// leaning from straight below its centre by atan2(e + s', Y), the pressure
// angle; s' is the cam lift's speed from the periodic spline (lift_slopes, or
// `solved` when given).
void exact_roller_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                          ContourSink& sink, const LiftSlopes* solved = nullptr);

}  // namespace veltrano
