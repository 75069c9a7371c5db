// SPDX-License-Identifier: GPL-3.0-or-later
// The follower placed on a contour by contact alone: for every lift sample
// the cam is turned as the follower meets that sample, and the follower is
// moved along its own path until it touches the contour and nowhere cuts
// into it. Nothing of how the contour was built is used, so a contour from
// any construction (or a measured one) can be checked with it.
#pragma once

#include <vector>

#include "analysis/analysis.h"

namespace veltrano::analysis {

struct Simulation {
  // Valve lift per lift sample, NaN where the follower finds no contact.
  std::vector<double> lift;
  // Index of the contour point touched (fractional between two points), -1
  // where there is none.
  std::vector<double> contact;
  // Flat tappet: how far from its axis the face is touched (signed, mm, on
  // the cam's scale), NaN where there is no contact.
  std::vector<double> face_offset;
};

// The follower of `geometry` on the closed contour `points`, at the turn of
// each of the kLiftSamples samples (sample_angle).
Simulation simulate_follower(const FollowerGeometry& geometry, const std::vector<Point>& points);

// A circle of `radius` whose centre moves on the ray from the cam centre at
// polar angle 90 + angle (angle as the corrected list counts it), brought
// down onto the contour: the distance of its centre from the cam centre, for
// each angle. NaN where it never touches.
std::vector<double> radial_roller_distances(const std::vector<Point>& points, double radius,
                                            const std::vector<double>& angles_deg);

}  // namespace veltrano::analysis
