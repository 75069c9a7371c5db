// SPDX-License-Identifier: GPL-3.0-or-later
// Knife-edge (point) follower on the axis through the cam centre: the contour
// of geometry/, then the follower as a line down to the follower sample and
// the lift field.
#include "base/numbers.h"
#include "model/controls.h"
#include "model/tables.h"
#include "profile/calculators.h"
#include "profile/sweep.h"
#include "view/surface.h"

namespace veltrano {

void calculate_knife_edge() {
  const AxialRun run = run_axial_follower(FollowerKind::knife_edge);

  set_pen_colour(colour::yellow);
  move_to(to_pixel_coordinate(x_offset), 5);
  line_to(to_pixel_coordinate(x_offset), to_pixel_coordinate(y_offset + zoom * (-run.distance)));
  set_pen_colour(colour::black);

  form1.liftedit = format_output(run.cam_lift, 4);
}

}  // namespace veltrano
