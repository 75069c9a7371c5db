// SPDX-License-Identifier: GPL-3.0-or-later
// How a contour bends, from its own points alone.
#pragma once

#include <vector>

#include "analysis/analysis.h"

namespace veltrano::analysis {

// Points closer than this along the contour are not used to judge its
// bending: a contour made from a rounded lift table carries points shifted
// along the curve by tens of micrometres (the flat tappet's contact moves by
// the slope, a difference of rounded lifts), which only move the points on
// the curve, not off it. At this distance the bending is read from where the
// curve is, not from the order of its points.
inline constexpr double kBendingScale = 0.2;  // mm

// Signed radius of curvature at every point (positive where convex, that is
// bending the way the whole contour turns; infinite where straight), from the
// circle through the point and its neighbours kBendingScale away on either
// side.
std::vector<double> signed_radii(const std::vector<Point>& points);

// The curvature figures, with `angle_of_point` giving the lift angle of each
// point (degrees).
CurvatureReport curvature_of(const std::vector<Point>& points,
                             const std::vector<double>& angle_of_point);

}  // namespace veltrano::analysis
