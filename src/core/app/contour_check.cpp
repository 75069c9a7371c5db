// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/contour_check.h"

#include <algorithm>
#include <memory>

#include "base/numbers.h"
#include "geometry/contour.h"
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

namespace {

// Everything of the analysis input but the raw contour, as the window holds
// it now.
analysis::AnalysisInput settings_now() {
  analysis::AnalysisInput in;
  in.follower = follower_geometry(selected_follower_kind());
  in.construction = construction_in_use();
  in.lift.assign(lift_table, lift_table + analysis::kLiftSamples);
  if (spacing_mode != 3)
    for (int k = 0; k < corrected_point_count(); ++k)
      in.corrected.push_back({corrected_x[k], corrected_y[k]});
  in.wheel_step_deg = spacing_mode == 0 ? 1 : spacing_mode == 1 ? 0.5 : 0.1;
  return in;
}

std::vector<analysis::Point> raw_list_points() {
  std::vector<analysis::Point> points;
  points.reserve(static_cast<std::size_t>(form1.XYcoordinates.count()));
  for (const std::string& line : form1.XYcoordinates.lines()) {
    double x = 0, y = 0;
    if (raw_line_point(line, x, y)) points.push_back({x, y});
  }
  return points;
}

// The settings of the last calculation that went through. After a generate
// pass the contour is its raw list, read back only when someone asks for the
// check (that costs more than the whole pass); after any other calculation it
// is made here, once, as the cam is cut.
struct Kept {
  bool present = false;
  bool from_generate_pass = false;
  unsigned long generation = 0;  // grows with every new contour
  analysis::AnalysisInput settings;
  // Everything of the prepared lift that the constructions read. The lift
  // samples alone are not enough: the slopes and the samples past the turn
  // change with lines the samples do not show (a line put in front of a
  // table that starts on the lobe leaves the samples as they were).
  std::vector<double> lift, slope;
};
Kept kept;

struct Cached {
  unsigned long generation = 0, raw_revision = 0;
  double wheel_diameter = 0;
  std::shared_ptr<const ContourCheck> check;
};
Cached cached;

}  // namespace

analysis::AnalysisInput analysis_input_of_generate_pass(double wheel_diameter) {
  analysis::AnalysisInput in = settings_now();
  in.contour = raw_list_points();
  in.wheel_diameter = wheel_diameter;
  return in;
}

void keep_prepared_lift(const PreparedLift& lift) {
  kept.lift.assign(lift.lift.begin(), lift.lift.end());
  kept.slope.assign(lift.slope.begin(), lift.slope.end());
}

void keep_checked_contour() {
  kept.present = true;
  kept.from_generate_pass = true;
  ++kept.generation;
  kept.settings = settings_now();
  keep_prepared_lift(prepared_lift());
}

void keep_calculated_contour() {
  const PreparedLift lift = prepared_lift();
  const FollowerGeometry follower = follower_geometry(selected_follower_kind());
  if (kept.present && kept.settings.follower == follower &&
      kept.settings.construction == construction_in_use() &&
      std::ranges::equal(kept.lift, lift.lift) && std::ranges::equal(kept.slope, lift.slope))
    return;
  analysis::AnalysisInput settings = settings_now();
  // The corrected points belong to the generate pass that made them.
  settings.corrected.clear();
  settings.contour = contour_in_use(follower, lift).points;
  kept.present = true;
  kept.from_generate_pass = false;
  ++kept.generation;
  kept.settings = std::move(settings);
  keep_prepared_lift(lift);
}

void forget_checked_contour() {
  kept.present = false;
  cached.check.reset();
}

void reset_contour_check() {
  kept = Kept{};
  cached = Cached{};
}

std::shared_ptr<const ContourCheck> current_contour_check(double wheel_diameter) {
  if (!kept.present) return nullptr;
  // A calculated contour does not depend on the lists.
  const unsigned long revision = kept.from_generate_pass ? form1.XYcoordinates.revision() : 0;
  if (cached.check && cached.generation == kept.generation && cached.raw_revision == revision &&
      cached.wheel_diameter == wheel_diameter)
    return cached.check;
  auto check = std::make_shared<ContourCheck>();
  check->input = kept.settings;
  // Lines typed into the raw list by hand since the pass are checked as they
  // stand: they are what "Save raw coordinates" writes.
  if (kept.from_generate_pass)
    check->input.contour = cached.check && cached.generation == kept.generation &&
                                   cached.raw_revision == revision
                               ? cached.check->input.contour
                               : raw_list_points();
  check->input.wheel_diameter = wheel_diameter;
  check->from_generate_pass = kept.from_generate_pass;
  check->report = analysis::analyse(check->input);
  cached = {kept.generation, revision, wheel_diameter, check};
  return check;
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
