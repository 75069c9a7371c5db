// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/sweep.h"

#include <cmath>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"
#include "geometry/flat_and_knife.h"
#include "model/controls.h"
#include "model/tables.h"
#include "output/equal_steps.h"
#include "output/raw_recorder.h"
#include "profile/window_state.h"
#include "view/surface.h"

namespace veltrano {

namespace {

void equal_steps_where_due() {
  spacing_mode = form1.XYspacing;
  if (generate_mode == 1 && spacing_mode != 3) generate_equal_steps();
}

}  // namespace

WindowContour::WindowContour() { sweep_index = 0; }

void WindowContour::point(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) {
    if (missing_++ == 0) first_missing_ = sweep_index;
  } else {
    set_pixel(cam_to_pixel(x, y), colour::white);
    if (generate_mode == 1) record_raw_point(x, y);
  }
  ++sweep_index;
}

void WindowContour::check_complete() const {
  // A generate pass with holes in its contour would hand the spline fits and
  // the files points that were never computed.
  if (generate_mode == 1 && missing_ > 0)
    throw Error(std::to_string(missing_) + " contour points are not numbers (the first at step " +
                std::to_string(first_missing_) +
                "); check the follower settings. No coordinates were generated");
}

void show_raw_line_count() { form1.calclines = format_int(form1.XYcoordinates.count()); }

void start_equal_steps(const WindowContour& contour) {
  contour.check_complete();
  equal_steps_where_due();
}

void finish_sweep(const WindowContour& contour) {
  contour.check_complete();
  show_raw_line_count();
  equal_steps_where_due();
}

AxialRun run_axial_follower(FollowerKind kind) {
  AxialRun run{follower_geometry(kind), prepared_lift(), 0, 0, 0, std::nullopt};
  draw_base_circle(run.g.base_circle_diameter * 0.5, 0.1);
  WindowContour contour;
  // The exact flat tappet's contact radius is read off the same slopes as its
  // contour: solved once, after the check the construction makes first.
  if (kind == FollowerKind::flat_tappet && construction_in_use() == Construction::exact) {
    check_rocker_ratio(run.g);
    run.slopes = lift_slopes(run.lift);
  }
  contour_in_use(run.g, run.lift, rotation_rad, contour, run.slopes ? &*run.slopes : nullptr);
  finish_sweep(contour);
  run.sample = follower_sample_index();
  run.cam_lift = cam_lift(run.g, run.lift, run.sample);
  run.distance = face_distance(run.g, run.cam_lift);
  return run;
}

}  // namespace veltrano
