// SPDX-License-Identifier: GPL-3.0-or-later
// The finger follower: a lever swinging about a fixed hinge H = (C, 0),
// carrying a roller at distance P from the hinge and pressing on the valve at
// distance V. A valve lift is the chord through which the valve point moves;
// from it follow the swing of the lever, the roller centre and, from three
// successive roller centres, the normal of the roller-centre path and the
// contact point. Both finger kinds have this one geometry. Angles in degrees.
#pragma once

#include "geometry/contour.h"

namespace veltrano {

struct Finger {
  double R, r, C, P, V;  // base circle radius, roller radius, hinge distances
  double gamma0;         // angle at the hinge with the roller on the base circle
};

// The lever swung for one valve lift: swing psi, hinge angle gamma, distance
// D of the roller centre from the cam centre, angle Q at the roller centre and
// angle theta at the cam centre.
struct Position {
  double psi, gamma, D, Q, theta;
};

// The five lengths of g; gamma0 is left to solve_gamma0.
Finger finger_of(const FollowerGeometry& g);

// gamma0 of `f`. Zero hinge distances are a division by zero; lengths that
// cannot form the triangle with the roller on the base circle are refused.
void solve_gamma0(Finger& f);

// The position for valve lift L; a lift beyond twice the valve point distance
// is refused, naming its `sample` in the message.
Position solve_position(const Finger& f, double L, int sample);

// Where the finger drawn at a position stands, in the finger frame: the
// valve point swung by psi, the roller centre, the direction of the lever
// from the hinge to the roller centre, and the end of the roller radius
// square to the lever.
struct FingerPose {
  Point valve_point, roller_centre;
  double lever_deg;
  Point radius_end;
};
FingerPose finger_pose(const Finger& f, const Position& p);

// The roller centre of a position with the cam turned by `a` degrees the way
// the encirclement turns it: polar angle 180 - theta - a.
Point encirclement_centre(const Position& p, double a);

// Polar angle in degrees of a contact point by the one-argument arctangent of
// y / x, so within [-90, 90].
double contact_angle_deg(double x, double y);

// Step i takes samples i, i + 1 and i + 2 and belongs to the middle one; it
// lies at the polar angle found in the finger frame plus the cam's turn for
// that sample (sample_angle) plus the rotation.
void finger_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                    ContourSink& sink);

// The same samples and turns (step i belongs to sample i + 1, taken round the
// turn), each contact point where the roller circle touches the envelope of
// its positions. In the finger frame the lever at hinge angle gamma = gamma0
// + psi carries the roller centre at q = H + P (-cos gamma, -sin gamma), the
// point solve_position gives. The valve lift is the chord L = 2 V sin(psi /
// 2), so dpsi/dtheta = L' / (V cos(psi / 2)) with theta the cam angle of the
// lift (for a negative lift the swing is that of |L|, and the sign of L'
// turns), and q' = P psi' (sin gamma, -cos gamma). A point p of the finger
// frame lies in the cam at Rot(T) p, with T = 180 + 0.1 (j - 1) degrees for
// sample j, so dT/dtheta = +1: the centre's path Rot(T) q has the derivative
// Rot(T) (J q + q'), J the quarter turn (x, y) -> (-y, x). Written back in
// the finger frame the path runs along t = J q + q', and the roller touches
// the envelope along its normal on the side of the cam, J t = -q + J q' =
// (P (1 + psi') cos gamma - C, P (1 + psi') sin gamma): the contact point is
// q + r J t / |t|. L' comes from the periodic spline through the lift
// (lift_slopes, or `solved` when given).
void exact_finger_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                          ContourSink& sink, const LiftSlopes* solved = nullptr);

}  // namespace veltrano
