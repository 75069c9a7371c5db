// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/lift.h"

#include <cmath>

#include "numeric/periodic_spline.h"

namespace veltrano {

int sample_at_degrees(double degrees) {
  double k = std::trunc(degrees);
  // Angles whose entry already lies in the table are kept; others wrap into 0 to 359, e.g. -5.7
  // truncates to -5, fmod gives -5, plus 360 is 355, entry 3550.
  if (!(k * 10 >= 0 && k * 10 < kTableSize)) {
    k = std::fmod(k, 360.0);
    if (k < 0) k += 360;
  }
  return static_cast<int>(k) * 10;
}

LiftSlopes lift_slopes(const PreparedLift& lift) {
  std::vector<double> turn(kSweepSteps);
  for (int i = 0; i < kSweepSteps; ++i) turn[static_cast<std::size_t>(i)] = lift.lift_at(i);
  // Knots 0.1 degree apart, given in radians, so the slopes come out per radian.
  return {periodic_spline_knots(turn, deg_to_rad(0.1)).slope};
}

const LiftSlopes& lift_slopes(const PreparedLift& lift, const LiftSlopes* solved, LiftSlopes& own) {
  // A caller's slopes are taken as they are; `own` is left untouched then.
  if (solved) return *solved;
  own = lift_slopes(lift);
  return own;
}

}  // namespace veltrano
