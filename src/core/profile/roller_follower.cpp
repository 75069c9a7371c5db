// SPDX-License-Identifier: GPL-3.0-or-later
// Roller follower: the roller drawn on the follower sample with its contact
// line and pressure angle, then the contour of geometry/.
#include "profile/roller_follower.h"

#include "base/numbers.h"
#include "geometry/roller.h"
#include "model/controls.h"
#include "model/tables.h"
#include "profile/calculators.h"
#include "profile/sweep.h"
#include "profile/window_state.h"

namespace veltrano {

Colour contact_line_colour(double pressure_angle) {
  return pressure_angle < -30 || pressure_angle > 30 ? colour::red : colour::lime;
}

void calculate_roller_follower() {
  const FollowerGeometry g = follower_geometry(FollowerKind::roller);
  const RollerAxis axis = roller_axis(g);
  const PreparedLift lift = prepared_lift();

  draw_base_circle(axis.base_radius, 0.2);

  set_pen_colour(colour::grey);
  move_to(to_pixel_coordinate(x_offset), 0);
  line_to(to_pixel_coordinate(x_offset), kSurfaceSize);
  set_pen_colour(colour::black);

  const int k10 = follower_sample_index();
  check_rocker_ratio(g);
  const double s = cam_lift(g, lift, k10);
  form1.liftedit = format_output(s, 4);

  // The roller, always drawn at the top whatever the rotation.
  const double e = axis.offset;
  const double Y = roller_height(axis, s);
  draw_circle_points(e, -Y, axis.roller_radius, 0.2, colour::yellow);
  move_to(cam_to_pixel(e, -Y));
  // The pressure angle of the construction in use. The drawing turns the
  // roller's contour the other way round from the order of its samples: the
  // sample under the drawn roller is the follower sample mirrored about the
  // peak, and the classic field, delta - w / Rp, leans the contact by the
  // slope the other way from the contour's own lean at the follower sample,
  // so that for a lobe symmetric about its peak the line ends where the
  // drawn roller touches the drawn cam. The exact field keeps that meaning:
  // the exact lean with the slope's sign turned. The exact contour below
  // stands on the same slopes.
  const bool exact = construction_in_use() == Construction::exact;
  const LiftSlopes slopes = exact ? lift_slopes(lift) : LiftSlopes{};
  const double P =
      exact ? rad_to_deg(exact_pressure_angle(axis, Y, -exact_lift_speed(g, slopes, k10)))
            : pressure_angle_deg(roller_lean(axis, Y, lift_speed(g, lift, k10)));
  set_pen_colour(contact_line_colour(P));
  const Point contact = roller_contact(axis, Y, deg_to_rad(P));
  line_to(cam_to_pixel(contact.x, contact.y));
  set_pen_colour(colour::black);
  form1.attackangleedit = format_output(P, 4);

  WindowContour contour;
  contour_in_use(g, lift, rotation_rad, contour, exact ? &slopes : nullptr);
  finish_sweep(contour);
}

}  // namespace veltrano
