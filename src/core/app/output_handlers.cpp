// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/output_handlers.h"

#include <cmath>
#include <string>

#include "app/calculate.h"
#include "app/handlers.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "geometry/three_point_circle.h"
#include "model/controls.h"
#include "model/tables.h"
#include "output/cam_dxf.h"
#include "output/coordinate_files.h"
#include "view/surface.h"

namespace veltrano {

void drawcorrectedcoordsClick() {
  // The points come from the corrected copies, which survive the calculations
  // that clear the raw tables; a list extended by hand has no points behind
  // its extra lines, so the drawing stops at the last point there is.
  const int count = corrected_point_count();
  for (int k = 0; k < count; ++k)
    set_pixel(cam_to_pixel(corrected_x[k], corrected_y[k]), colour::dark_green);
}

void findcircleClick() {
  const double value = std::trunc(form1.findcirclespin.value());
  const int n = corrected_count;
  // Before any equal-step pass every corrected point is 0: no circle.
  if (n == 0) throw_division_by_zero();
  if (!(value >= 0 && value < n))
    throw Error("There is no corrected point " + format_general(value) +
                ": the corrected list has points 0 to " + std::to_string(n - 1));
  const int a = static_cast<int>(value);
  // The contour is closed: the neighbours wrap around.
  const int before = (a + n - 1) % n, after = (a + 1) % n;
  form1.circleradius = format_general(
      three_point_circle_radius(corrected_x[before], corrected_y[before], corrected_x[a],
                                corrected_y[a], corrected_x[after], corrected_y[after]));
  const std::string old_text = form1.rotate.text;
  form1.rotate.set_value(a);
  if (form1.rotate.text != old_text) rotateChange();
  calculate_lobeClick();
}

void saverawClick(const std::string& chosen) {
  save_file(file_name_for(chosen, ".txt"), list_file_bytes(form1.XYcoordinates));
}

bool savecorClick(const std::string& chosen) {
  save_file(file_name_for(chosen, ".txt"), list_file_bytes(form1.XYequalcoordinates));
  if (!form1.savedxf) return true;
  try {
    save_file(file_name_for(chosen, ".dxf"), dxf_file_bytes(corrected_point_count()));
  } catch (const Error&) {
    return false;
  }
  return true;
}

void export_cam_contourClick(const std::string& chosen) {
  save_file(cam_dxf_file_name(chosen), cam_dxf_file_bytes());
}

}  // namespace veltrano
