// SPDX-License-Identifier: GPL-3.0-or-later
// The cam contour as a value: one point per lift sample, made from a follower
// geometry and a prepared lift alone, and the classic construction of it for
// each follower kind.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "geometry/follower.h"
#include "geometry/lift.h"

namespace veltrano {

inline constexpr int kContourPoints = kSweepSteps;

struct Contour {
  FollowerKind kind = FollowerKind::flat_tappet;
  // One point per lift sample in the order of the samples, in cam
  // coordinates, the cam turned by the rotation the construction was asked
  // for. A point may be NaN where the construction met 0/0, which is no error
  // (the window neither draws nor lists such a point); none is infinite.
  std::vector<Point> points;
  // The lift sample of points[0]; points[k] belongs to sample first_sample + k.
  int first_sample = 0;
  // The program's error that stopped the construction before its last point
  // (division by zero, overflow, a geometry the follower cannot take), with
  // the points made before it; empty when the contour is complete. A window
  // that draws while it computes has drawn just those points when it fails.
  std::string error;

  bool complete() const { return error.empty(); }
  int sample(std::size_t k) const { return first_sample + static_cast<int>(k); }
  // The turn of the cam at which the follower meets point k's sample.
  double turn_deg(std::size_t k) const { return sample_angle(kind, sample(k)).turn_deg; }
};

// The classic construction of g.kind's contour (flat_tappet_contour,
// roller_contour, finger_contour, knife_edge_contour), turned by
// `rotation_rad` (0 for the cam as it is cut).
Contour classic_contour(const FollowerGeometry& g, const PreparedLift& lift,
                        double rotation_rad = 0);

// For the constructions: where they put their points, one sample after the
// other.
class ContourOut {
 public:
  explicit ContourOut(std::vector<Point>& points) : points_(points) {}

  // The next sample's point. An infinite coordinate is the overflow error.
  void add(double x, double y) {
    check_overflow(x);
    check_overflow(y);
    points_.push_back({x, y});
  }

 private:
  std::vector<Point>& points_;
};

// Runs `steps(out)`, which adds the points of the samples from
// `first_sample` on and may throw the program's error part way; the error is
// kept in the contour with the points added before it.
template <class Steps>
Contour construct_contour(FollowerKind kind, int first_sample, Steps steps) {
  Contour c;
  c.kind = kind;
  c.first_sample = first_sample;
  c.points.reserve(kContourPoints);
  ContourOut out(c.points);
  try {
    steps(out);
  } catch (const Error& e) {
    c.error = e.what();
  }
  return c;
}

}  // namespace veltrano
