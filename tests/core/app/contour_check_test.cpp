// SPDX-License-Identifier: GPL-3.0-or-later
// The contour check of the current state: there only after a generate pass,
// made once for each contour and wheel, with the settings the contour was
// made for, gone with the lists.
#include "app/contour_check.h"

#include <gtest/gtest.h>

#include "app/calculate.h"
#include "app/handlers.h"
#include "fixtures.h"
#include "model/controls.h"

using namespace veltrano;

TEST(ContourCheck, MadeOnceForEachContourAndWheel) {
  EXPECT_EQ(current_contour_check(0), nullptr);
  test::set_lift(test::cycloidal_lift(8, 240));
  calculate_lobeClick();
  EXPECT_EQ(current_contour_check(0), nullptr);  // a plain calculation records no contour

  genXYcoordClick();
  const auto first = current_contour_check(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->input.contour.size(), 3600u);
  EXPECT_EQ(first->input.corrected.size(), 360u);
  EXPECT_FALSE(first->report.wheel);
  // A turn of the cam changes neither contour nor wheel.
  form1.rotate.set_value(30);
  calculate_lobeClick();
  EXPECT_EQ(current_contour_check(0), first);

  const auto wheel = current_contour_check(300);
  ASSERT_NE(wheel, first);
  ASSERT_TRUE(wheel->report.wheel);
  EXPECT_EQ(wheel->report.wheel->positions.size(), 360u);
  EXPECT_EQ(current_contour_check(300), wheel);

  // Another follower chosen and calculated: the lists still hold the flat
  // tappet's contour, and it is checked as such.
  form1.type_select = 1;
  calculate_lobeClick();
  EXPECT_EQ(current_contour_check(300)->input.follower.kind, FollowerKind::flat_tappet);
  genXYcoordClick();
  EXPECT_EQ(current_contour_check(300)->input.follower.kind, FollowerKind::roller);

  XYclearClick();
  EXPECT_EQ(current_contour_check(300), nullptr);
}

// The check names the construction that made the contour it checks: the
// one in use at the generate pass, whatever was chosen since.
TEST(ContourCheck, NamesTheConstructionOfItsContour) {
  test::set_lift(test::cycloidal_lift(8, 240));
  form1.type_select = 1;
  form5.follower_offset.set_value(3);
  genXYcoordClick();
  const auto classic = current_contour_check(0);
  ASSERT_NE(classic, nullptr);
  EXPECT_EQ(classic->report.construction, Construction::classic);
  EXPECT_GT(classic->report.lift_error.max, 1e-3);

  form1.exact_construction = true;
  calculate_lobeClick();
  EXPECT_EQ(current_contour_check(0), classic);
  genXYcoordClick();
  const auto exact = current_contour_check(0);
  ASSERT_NE(exact, classic);
  EXPECT_EQ(exact->report.construction, Construction::exact);
  // The raw list's eight decimals are what is left of the error.
  EXPECT_LT(exact->report.lift_error.max, 1e-6);
  EXPECT_EQ(analysis::summary_line(exact->report),
            "Contour check (exact construction): max lift error 0.0000 mm, no warnings");
}

TEST(ContourCheck, RawListEditedByHandIsCheckedAsItStands) {
  test::set_lift(test::cycloidal_lift(8, 240));
  form1.XYspacing = 3;  // raw spacing: no corrected points
  genXYcoordClick();
  const auto before = current_contour_check(0);
  ASSERT_NE(before, nullptr);
  EXPECT_TRUE(before->input.corrected.empty());
  EXPECT_FALSE(before->report.corrected_lift_error);
  std::vector<std::string> lines = form1.XYcoordinates.lines();
  lines.resize(100);
  form1.XYcoordinates.assign(lines);
  const auto after = current_contour_check(0);
  ASSERT_NE(after, before);
  EXPECT_EQ(after->input.contour.size(), 100u);
  reset_all();
  EXPECT_EQ(current_contour_check(0), nullptr);
}
