// SPDX-License-Identifier: GPL-3.0-or-later
// Flat-faced tappet driven through a rocker: the contour of geometry/, then
// the tappet hanging from the top edge onto the follower sample, its contact
// marker and the result fields.
#include "base/numbers.h"
#include "model/controls.h"
#include "model/tables.h"
#include "profile/calculators.h"
#include "profile/sweep.h"
#include "profile/window_state.h"
#include "view/surface.h"

namespace veltrano {

void calculate_flat_tappet() {
  const AxialRun run = run_axial_follower(FollowerKind::flat_tappet);

  set_pen_colour(colour::yellow);
  const double xL = x_offset + zoom * (-run.g.face_diameter * 0.5);
  const double xR = x_offset + zoom * (run.g.face_diameter * 0.5);
  const double yF = y_offset + zoom * (-run.distance);
  move_to(to_pixel_coordinate(xL), 0);
  line_to(to_pixel_coordinate(xL), to_pixel_coordinate(yF));
  line_to(to_pixel_coordinate(xR), to_pixel_coordinate(yF));
  line_to(to_pixel_coordinate(xR), 0);
  set_pen_colour(colour::black);

  form1.liftedit = format_output(run.cam_lift, 4);

  // The lift speed is also how far from its axis the face is touched: the
  // construction's own (the exact one ran on run.slopes).
  const double v = run.slopes ? exact_lift_speed(run.g, *run.slopes, run.sample)
                              : lift_speed(run.g, run.lift, run.sample);
  const double xM = x_offset + zoom * v;
  set_pen_colour(colour::magenta);
  move_to(to_pixel_coordinate(xM), to_pixel_coordinate(yF - 15));
  line_to(to_pixel_coordinate(xM), to_pixel_coordinate(yF + 15));
  set_pen_colour(colour::black);

  form1.flatdistedit = format_output(v, 4);
  form1.flatdistdiamedit = format_output(v * 2, 4);
}

}  // namespace veltrano
