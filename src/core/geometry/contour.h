// SPDX-License-Identifier: GPL-3.0-or-later
// The cam contour as a value: one point per lift sample, made from a follower
// geometry and a prepared lift alone, by one of two constructions for each
// follower kind: the classic one, and the exact one, which takes each contact
// point from the envelope condition with the lift's slope from a periodic
// spline. Both lay the same samples on the same turns of the cam, in the same
// order, with the same lift under the follower.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "geometry/follower.h"
#include "geometry/lift.h"

namespace veltrano {

inline constexpr int kContourPoints = kSweepSteps;

// Takes the points of a construction one by one, in sample order, as they
// are made: a window draws and lists them at once, the contour value keeps
// them.
class ContourSink {
 public:
  virtual void point(double x, double y) = 0;

 protected:
  ~ContourSink() = default;
};

// For the constructions: hands the next point on. An infinite coordinate is
// the overflow error.
inline void emit(ContourSink& sink, double x, double y) {
  check_overflow(x);
  check_overflow(y);
  sink.point(x, y);
}

// For the constructions that find a contact point in the follower's frame:
// hands on `p` as it lies in the cam turned by `turn_rad`.
inline void emit_turned(ContourSink& sink, Point p, double turn_rad) {
  const double c = std::cos(turn_rad), s = std::sin(turn_rad);
  emit(sink, c * p.x - s * p.y, s * p.x + c * p.y);
}

struct Contour {
  FollowerKind kind = FollowerKind::flat_tappet;
  Construction construction = Construction::classic;
  // One point per lift sample in the order of the samples, in cam
  // coordinates, the cam turned by the rotation the construction was asked
  // for. A point may be NaN where the construction met 0/0, which is no error
  // (the window neither draws nor lists such a point); none is infinite.
  std::vector<Point> points;
  // The lift sample of points[0]; points[k] belongs to sample first_sample + k.
  int first_sample = 0;
  // The program's error that stopped the construction before its last point
  // (division by zero, overflow, a geometry the follower cannot take), with
  // the points made before it; empty when the contour is complete.
  std::string error;

  bool complete() const { return error.empty(); }
  int sample(std::size_t k) const { return first_sample + static_cast<int>(k); }
};

// The classic construction of g.kind's contour (flat_tappet_contour,
// roller_contour, finger_contour, knife_edge_contour), the cam turned by
// `rotation_rad` (0 for the cam as it is cut), as a value.
Contour classic_contour(const FollowerGeometry& g, const PreparedLift& lift,
                        double rotation_rad = 0);

// The exact construction of g.kind's contour (exact_flat_tappet_contour,
// exact_roller_contour, exact_finger_contour; the knife edge's classic
// contour is exact already), as a value.
Contour exact_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad = 0);

// The contour of construction `c`, as a value and point by point. Point by
// point, a fault part way throws the program's error after the points before
// it were handed on: the picture of a window that draws while it computes.
// An exact construction takes the lift's slopes from `solved` when the caller
// has solved them already for a field of its own (lift_slopes(lift)), else
// solves them itself.
Contour construct_contour(Construction c, const FollowerGeometry& g, const PreparedLift& lift,
                          double rotation_rad = 0);
void construct_contour(Construction c, const FollowerGeometry& g, const PreparedLift& lift,
                       double rotation_rad, ContourSink& sink, const LiftSlopes* solved = nullptr);

}  // namespace veltrano
