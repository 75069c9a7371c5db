// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/raw_recorder.h"

#include <cmath>
#include <string>

#include "base/numbers.h"
#include "model/controls.h"
#include "model/tables.h"

namespace veltrano {

void reset_first_angle() {
  first_angle = 0;
  first_angle_set = 0;
}

void record_raw_point(double x, double y) {
  // atan2 gives degrees in (-180, 180]. The first point of a pass fixes first_angle, so its listed
  // angle is 0 and later angles range over (-360, 360).
  double a = std::atan2(y, x) * 180 / pi;
  if (first_angle_set == 0) {
    first_angle_set = 1;
    first_angle = a;
  }
  a -= first_angle;
  // The slot is overwritten at whatever sweep_index the caller has set.
  raw_angle[sweep_index] = a;
  raw_x[sweep_index] = x;
  raw_y[sweep_index] = y;
  std::string line;
  if (add_degree_numbers == 1) {
    append_output(line, a, 3);
    line += "   ";
  }
  append_output(line, x, 8);
  line += "   ";
  append_output(line, y, 8);
  if (add_z == 1) {
    line += "   ";
    append_output(line, 0.0, 2);
  }
  form1.XYcoordinates.append(std::move(line));
}

}  // namespace veltrano
