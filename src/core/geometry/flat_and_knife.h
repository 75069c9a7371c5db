// SPDX-License-Identifier: GPL-3.0-or-later
// The two followers that move on the axis through the cam centre, driven
// through a rocker: the flat-faced tappet, whose contour is the envelope of
// its face, and the knife edge (point follower), whose contour is the lift
// curve laid around the base circle.
#pragma once

#include "geometry/contour.h"

namespace veltrano {

// How far from the cam centre the tappet's face or the knife edge stands at a
// cam lift: base radius plus that lift, mm.
inline double face_distance(const FollowerGeometry& g, double cam_lift) {
  return check_overflow(g.base_circle_diameter * 0.5 + cam_lift);
}

// Sample i lies on the polar angle of sample_angle, 90 + 0.1 i degrees, plus
// the rotation: the face's foot at face_distance, moved along the face by the
// lift speed (which is also how far from the tappet axis the face is
// touched, the flat tappet's contact radius).
void flat_tappet_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                         ContourSink& sink);

// The face of the tappet, seen from the cam, is the line p . n(phi) = h(phi),
// with n(phi) = (cos phi, sin phi) the direction in which the tappet meets
// the cam at polar angle phi and h = base radius + cam lift its distance
// from the cam centre. The contour is the envelope of these lines: with
// n'(phi) = (-sin phi, cos phi) it holds p . n = h and p . n' = dh/dphi, so
// p = h n + (dh/dphi) n'. Sample i stands at phi = 90 + 0.1 i degrees, which
// grows with the cam angle theta of the lift, so dh/dphi = ds/dtheta: the
// face's foot moved along the face by the cam lift's speed per radian. That
// speed is taken from the periodic spline through the lift (lift_slopes, or
// `solved` when given), at the sample itself, and is also the contact radius
// on the face.
void exact_flat_tappet_contour(const FollowerGeometry& g, const PreparedLift& lift,
                               double rotation_rad, ContourSink& sink,
                               const LiftSlopes* solved = nullptr);

// The flat tappet's sweep without the slope term: each point on its sample's
// own radius, at face_distance.
void knife_edge_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                        ContourSink& sink);

}  // namespace veltrano
