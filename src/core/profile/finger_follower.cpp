// SPDX-License-Identifier: GPL-3.0-or-later
// Finger follower, both kinds: the finger drawn at the lift the "Rotate Cam"
// value points at, the contour of geometry/, and the encirclement.
#include "profile/finger_follower.h"

#include <cmath>

#include "base/numbers.h"
#include "model/controls.h"
#include "model/tables.h"
#include "profile/calculators.h"
#include "profile/sweep.h"
#include "profile/window_state.h"
#include "view/surface.h"

namespace veltrano {

Finger read_finger() { return finger_of(follower_geometry(FollowerKind::finger_a)); }

namespace {

// The roller circle at every whole degree of cam rotation, on a base circle
// of its own; `f` with its gamma0 solved.
void draw_encirclement(const Finger& f, const PreparedLift& lift) {
  draw_base_circle(f.R, 0.1);
  for (double a = 0; a < 360; a += 1) {
    const int index = static_cast<int>(std::trunc(10 * a));
    const Point m = encirclement_centre(solve_position(f, lift.lift_at(index), index), a);
    draw_circle_points(m.x, m.y, f.r, 1, colour::grey);
  }
}

}  // namespace

void calculate_finger_follower() {
  const FollowerGeometry g = follower_geometry(selected_follower_kind());
  const PreparedLift lift = prepared_lift();
  Finger f = finger_of(g);

  // 1. Lift at the displayed "Rotate Cam" value (a whole number, so trunc(10 v)
  // is 10 trunc(v)); a value beyond the table is wrapped by whole turns, like
  // the rotation of the other followers.
  const int display_index = sample_at_degrees(form1.rotate.value());
  const double display_lift = lift.lift_at(display_index);
  form1.liftedit = format_output(display_lift, 4);

  // 2. Base circle.
  draw_base_circle(f.R, 0.1);

  // 3. The finger at the displayed lift.
  solve_gamma0(f);
  const Pixel hinge = cam_to_pixel(f.C, 0);
  const Pixel valve_at_rest = cam_to_pixel(f.C + f.V, 0);
  move_to(to_pixel_coordinate(x_offset), to_pixel_coordinate(y_offset));
  set_pen_colour(colour::green);
  line_to(hinge);
  set_pen_colour(colour::lime);
  line_to(valve_at_rest);
  move_to(hinge);
  const FingerPose pose = finger_pose(f, solve_position(f, display_lift, display_index));
  set_pen_colour(colour::lime);
  line_to(cam_to_pixel(pose.valve_point.x, pose.valve_point.y));
  set_pen_colour(colour::red);
  line_to(valve_at_rest);
  move_to(hinge);
  const Pixel roller_centre = cam_to_pixel(pose.roller_centre.x, pose.roller_centre.y);
  set_pen_colour(colour::blue);
  line_to(roller_centre);
  set_pen_colour(colour::silver);
  line_to(cam_to_pixel(0, 0));
  move_to(roller_centre);
  set_pen_colour(colour::navy);
  line_to(cam_to_pixel(pose.radius_end.x, pose.radius_end.y));
  draw_circle_points(pose.roller_centre.x, pose.roller_centre.y, f.r, 0.1, colour::yellow);

  // 4. and 5. The contour.
  WindowContour contour;
  contour_in_use(g, lift, rotation_rad, contour);

  // 6. The raw count is shown after the equal-step pass, so it stays.
  start_equal_steps(contour);
  show_raw_line_count();

  // 7. Encirclement.
  if (form1.drawencirclement) draw_encirclement(f, lift);
}

}  // namespace veltrano
