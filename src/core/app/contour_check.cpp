// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/contour_check.h"

#include "base/numbers.h"
#include "model/controls.h"
#include "model/tables.h"
#include "output/coordinate_files.h"
#include "profile/window_state.h"

namespace veltrano {

namespace {

// A field written through "%.8f": digits, one separator, eight digits.
bool eight_decimals(const std::string& field, std::string& plain) {
  const std::size_t sep = field.find_first_of(".,");
  if (sep == std::string::npos || field.size() - sep - 1 != 8) return false;
  plain = field;
  plain[sep] = '.';
  return true;
}

}  // namespace

bool raw_line_point(const std::string& line, double& x, double& y) {
  double found[2];
  int count = 0;
  std::size_t start = 0;
  while (count < 2 && start <= line.size()) {
    std::size_t end = line.find("   ", start);
    if (end == std::string::npos) end = line.size();
    std::string plain;
    if (eight_decimals(line.substr(start, end - start), plain)) {
      const auto value = parse_float(plain, '.');
      if (!value) return false;
      found[count++] = *value;
    }
    start = end + 3;
  }
  if (count < 2) return false;
  x = found[0];
  y = found[1];
  return true;
}

analysis::AnalysisInput analysis_input_of_generate_pass(double wheel_diameter) {
  analysis::AnalysisInput in;
  in.follower = follower_geometry(selected_follower_kind());
  in.lift.assign(lift_table, lift_table + analysis::kLiftSamples);
  for (const std::string& line : form1.XYcoordinates.lines()) {
    double x = 0, y = 0;
    if (raw_line_point(line, x, y)) in.contour.push_back({x, y});
  }
  if (spacing_mode != 3)
    for (int k = 0; k < corrected_point_count(); ++k)
      in.corrected.push_back({corrected_x[k], corrected_y[k]});
  in.wheel_diameter = wheel_diameter;
  in.wheel_step_deg = spacing_mode == 0 ? 1 : spacing_mode == 1 ? 0.5 : 0.1;
  return in;
}

std::string wheel_list_bytes(const analysis::WheelReport& wheel) {
  std::string out;
  for (const analysis::WheelPosition& p : wheel.positions) {
    append_output(out, p.angle_deg, 3);
    out += "   ";
    append_output(out, p.distance, 8);
    out += "\r\n";
  }
  return out;
}

}  // namespace veltrano
