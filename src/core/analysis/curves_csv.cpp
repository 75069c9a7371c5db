// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/curves_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace veltrano::analysis {

namespace {

struct Column {
  const char* name;
  const std::vector<double>* values;
  bool angle = false;  // written with the one decimal of the sample angles
};

void append_number(std::string& out, double value, bool angle) {
  if (std::isnan(value)) return;  // an empty field
  if (std::isinf(value)) {
    out += value > 0 ? "inf" : "-inf";
    return;
  }
  if (angle) {
    out += fixed(value, 1);
    return;
  }
  char buffer[64];
  // Ten significant digits: far below any tolerance, and short enough to read.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
  out.append(buffer, result.ptr);
}

}  // namespace

std::string curves_csv(const AnalysisReport& r) {
  const Curves& c = r.curves;
  std::vector<double> angles(static_cast<std::size_t>(kLiftSamples));
  for (int i = 0; i < kLiftSamples; ++i) angles[static_cast<std::size_t>(i)] = 0.1 * i;
  std::vector<Column> columns = {{"angle_deg", &angles, true},
                                 {"lift_mm", &c.lift},
                                 {"velocity_mm_per_deg", &c.velocity},
                                 {"acceleration_mm_per_deg2", &c.acceleration},
                                 {"jerk_mm_per_deg3", &c.jerk},
                                 {"lift_error_mm", &c.lift_error},
                                 {"corrected_lift_error_mm", &c.corrected_lift_error}};
  if (r.flat_tappet) columns.push_back({"contact_offset_mm", &c.contact_offset});
  const RollerReport* path = r.roller ? &*r.roller : r.finger ? &*r.finger : nullptr;
  if (path) {
    columns.push_back({"pressure_angle_deg", &path->pressure_angle_along});
    columns.push_back({"path_radius_of_curvature_mm", &path->path_radius_along});
  }
  columns.push_back({"contour_point_angle_deg", &r.curvature.angle_along, true});
  columns.push_back({"contour_radius_of_curvature_mm", &r.curvature.radius_along});
  // A curve the report does not hold gets no column at all.
  std::erase_if(columns, [&](const Column& col) {
    return col.values != &angles && col.values->empty();
  });

  // A report without curves is a header alone, not a column of bare angles.
  std::size_t rows = 0;
  for (const Column& col : columns)
    if (col.values != &angles) rows = std::max(rows, col.values->size());
  std::string out;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (k > 0) out += ',';
    out += columns[k].name;
  }
  out += '\n';
  for (std::size_t row = 0; row < rows; ++row) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (k > 0) out += ',';
      const std::vector<double>& v = *columns[k].values;
      if (row < v.size()) append_number(out, v[row], columns[k].angle);
    }
    out += '\n';
  }
  return out;
}

}  // namespace veltrano::analysis
