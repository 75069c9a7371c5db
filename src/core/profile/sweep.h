// SPDX-License-Identifier: GPL-3.0-or-later
// What every calculator does with the contour it computes: draw and record
// each point as it is made, and end the sweep.
#pragma once

#include <optional>

#include "geometry/contour.h"
#include "geometry/follower.h"
#include "geometry/lift.h"

namespace veltrano {

// Takes the contour into the window: each point drawn white and, in a
// generate pass, recorded under its step (sweep_index, 0 for the first). A
// point that is not a number (0/0 in the construction) is neither drawn nor
// recorded, but counted.
class WindowContour : public ContourSink {
 public:
  WindowContour();
  void point(double x, double y) override;

  // In a generate pass, a contour with points that are not numbers is
  // refused with a message.
  void check_complete() const;

 private:
  int missing_ = 0;
  int first_missing_ = -1;
};

// spacing_mode from "X - Y coords / Radius degree steps", then the equal-step
// pass when this is a generate pass and raw spacing is not chosen.
void start_equal_steps(const WindowContour& contour);

// The raw line count into "Lines calculated".
void show_raw_line_count();

// End of a sweep as the flat tappet, roller and knife edge have it: the raw
// line count, then spacing_mode and the equal-step pass where one is due.
void finish_sweep(const WindowContour& contour);

// The flat tappet's and the knife edge's run up to their follower: the base
// circle, the contour, the end of the sweep; then the follower sample with
// the cam lift there and how far from the cam centre the face or tip stands;
// for the exact flat tappet also the lift's slopes its contour stood on.
struct AxialRun {
  FollowerGeometry g;
  PreparedLift lift;
  int sample;
  double cam_lift;
  double distance;
  std::optional<LiftSlopes> slopes;
};
AxialRun run_axial_follower(FollowerKind kind);

}  // namespace veltrano
