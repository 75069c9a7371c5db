// SPDX-License-Identifier: GPL-3.0-or-later
// The curves table: its columns by name, its numbers with a dot whatever the
// locale, empty fields where a curve has no value.
#include "analysis/curves_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace veltrano::analysis;
using veltrano::FollowerKind;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Splits at each '\n'; getline yields no empty piece after a final line break, so a text of
// "angle_deg\n" gives one line and the line count is the header plus the rows.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
}  // namespace

TEST(CurvesCsv, ColumnsOfARollerReport) {
  AnalysisReport r;
  r.follower = FollowerKind::roller;
  r.curves.lift = {0, 0.5, 1.25};
  r.curves.velocity = {0, 0.0125, -0.000003};
  r.curves.acceleration = {1e-7, 0, 0};
  r.curves.jerk = {0, 0, 0};
  r.curves.lift_error = {0.0001, kNaN, -0.002};
  r.roller = RollerReport{};
  r.roller->pressure_angle_along = {0, 12.5, -30.25};
  r.roller->path_radius_along = {24, kInf, -kInf};
  // The curvature lists have four points and the curves three, so there are four rows. The fourth
  // row fills only the two angle columns and the contour radius, leaving the curve fields empty.
  r.curvature.angle_along = {0, 0.1, 0.2, 0.3};
  r.curvature.radius_along = {14, 13.5, 13, 12.5};
  const std::vector<std::string> lines = lines_of(curves_csv(r));
  ASSERT_EQ(lines.size(), 5u);  // the header, then one row per contour point
  EXPECT_EQ(lines[0],
            "angle_deg,lift_mm,velocity_mm_per_deg,acceleration_mm_per_deg2,jerk_mm_per_deg3,"
            "lift_error_mm,pressure_angle_deg,path_radius_of_curvature_mm,"
            "contour_point_angle_deg,contour_radius_of_curvature_mm");
  // Plain values are written in shortest form, so 1e-7 becomes "1e-07", -0.000003 becomes "-3e-06"
  // and 24 becomes "24". Both angle columns keep one decimal, so 0 is written as "0.0".
  EXPECT_EQ(lines[1], "0.0,0,0,1e-07,0,0.0001,0,24,0.0,14");
  EXPECT_EQ(lines[2], "0.1,0.5,0.0125,0,0,,12.5,inf,0.1,13.5");
  EXPECT_EQ(lines[3], "0.2,1.25,-3e-06,0,0,-0.002,-30.25,-inf,0.2,13");
  EXPECT_EQ(lines[4], "0.3,,,,,,,,0.3,12.5");
}

// A flat tappet report swaps the roller's pressure angle and path radius columns for
// corrected_lift_error and contact_offset. With the curvature lists empty, there are no contour
// columns.
TEST(CurvesCsv, FlatTappetHasItsContactOffsetAndTheCorrectedError) {
  AnalysisReport r;
  r.flat_tappet = FlatTappetReport{};
  r.curves.lift = {2};
  r.curves.velocity = r.curves.acceleration = r.curves.jerk = {0};
  r.curves.lift_error = {0};
  r.curves.corrected_lift_error = {0.125};
  r.curves.contact_offset = {-7.5};
  const std::vector<std::string> lines = lines_of(curves_csv(r));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "angle_deg,lift_mm,velocity_mm_per_deg,acceleration_mm_per_deg2,jerk_mm_per_deg3,"
            "lift_error_mm,corrected_lift_error_mm,contact_offset_mm");
  EXPECT_EQ(lines[1], "0.0,2,0,0,0,0,0.125,-7.5");
}

TEST(CurvesCsv, AReportWithoutCurvesIsAHeaderAlone) {
  // A default report has no rows, and only the angle column is named.
  EXPECT_EQ(curves_csv(AnalysisReport{}), "angle_deg\n");
}
