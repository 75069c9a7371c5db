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

bool not_a_number(const Point& p) { return std::isnan(p.x) || std::isnan(p.y); }

void equal_steps_where_due() {
  spacing_mode = form1.XYspacing;
  if (generate_mode == 1 && spacing_mode != 3) generate_equal_steps();
}

}  // namespace

void draw_contour(const Contour& contour) {
  const int n = static_cast<int>(contour.points.size());
  for (sweep_index = 0; sweep_index < n; ++sweep_index) {
    const Point& p = contour.points[static_cast<std::size_t>(sweep_index)];
    if (not_a_number(p)) continue;
    set_pixel(cam_to_pixel(p.x, p.y), colour::white);
    if (generate_mode == 1) record_raw_point(p.x, p.y);
  }
  if (!contour.complete()) throw Error(contour.error);
}

void check_sweep_complete(const Contour& contour) {
  // A generate pass with holes in its contour would hand the spline fits and
  // the files points that were never computed.
  if (generate_mode != 1) return;
  int missing = 0, first = -1;
  for (std::size_t k = 0; k < contour.points.size(); ++k) {
    if (!not_a_number(contour.points[k])) continue;
    if (missing++ == 0) first = static_cast<int>(k);
  }
  if (missing > 0)
    throw Error(std::to_string(missing) + " contour points are not numbers (the first at step " +
                std::to_string(first) +
                "); check the follower settings. No coordinates were generated");
}

void show_raw_line_count() { form1.calclines = format_int(form1.XYcoordinates.count()); }

void start_equal_steps(const Contour& contour) {
  check_sweep_complete(contour);
  equal_steps_where_due();
}

void finish_sweep(const Contour& contour) {
  check_sweep_complete(contour);
  show_raw_line_count();
  equal_steps_where_due();
}

AxialRun run_axial_follower(FollowerKind kind) {
  AxialRun run{follower_geometry(kind), prepared_lift(), 0, 0, 0};
  draw_base_circle(run.g.base_circle_diameter * 0.5, 0.1);
  const Contour contour = classic_contour(run.g, run.lift, rotation_rad);
  draw_contour(contour);
  finish_sweep(contour);
  run.sample = follower_sample_index();
  run.cam_lift = cam_lift(run.g, run.lift, run.sample);
  run.distance = face_distance(run.g, run.cam_lift);
  return run;
}

}  // namespace veltrano
