// SPDX-License-Identifier: GPL-3.0-or-later
// The prepared lift as a smooth curve, and what each follower kind asks of
// it: motion, face width, pressure angle, the bending of the roller centre's
// path, and the base circle that avoids undercut.
#pragma once

#include <vector>

#include "analysis/analysis.h"

namespace veltrano::analysis {

// The lift through a smoothing spline whose residual matches the table's
// rounding: value and derivatives per sample step (0.1 degree) at every
// sample.
struct FittedLift {
  std::vector<double> value, d1, d2, d3;
  double resolution = 0;  // rounding step of the table, 0 when none was found
};

// The rounding step of a table: the largest of 10^-d and 25.4 x 10^-d
// (d = 0 to 9; the second for tables converted from inches) of which every
// value is a whole multiple; 0 when there is none or every value is 0.
double table_resolution(const std::vector<double>& lift);

FittedLift fit_lift(const std::vector<double>& lift);

// Lift, velocity, acceleration and jerk per cam degree, sample by sample;
// the other curves are left empty.
Curves motion_curves(const FittedLift& fitted);
// The extremes of those curves, for a table rounded to `resolution`.
MotionReport motion_of(const Curves& curves, double resolution);

FlatTappetReport flat_tappet_check(const FollowerGeometry& g, const FittedLift& fitted);
RollerReport roller_check(const FollowerGeometry& g, const FittedLift& fitted);
RollerReport finger_check(const FollowerGeometry& g, const FittedLift& fitted);

}  // namespace veltrano::analysis
