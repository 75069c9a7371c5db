// SPDX-License-Identifier: GPL-3.0-or-later
// The contour check of the current state: the contour of the last
// calculation, made once for each contour and wheel, with the settings the
// contour was made for; after a generate pass its lists, gone with them.
#include "app/contour_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/calculate.h"
#include "app/handlers.h"
#include "fixtures.h"
#include "model/controls.h"
#include "profile/window_state.h"

using namespace veltrano;

TEST(ContourCheck, MadeOnceForEachContourAndWheel) {
  EXPECT_EQ(current_contour_check(0), nullptr);
  test::set_lift(test::cycloidal_lift(8, 240));
  calculate_lobeClick();
  const auto calculated = current_contour_check(0);
  ASSERT_NE(calculated, nullptr);
  EXPECT_EQ(calculated->input.contour.size(), 3600u);
  EXPECT_FALSE(calculated->from_generate_pass);
  EXPECT_TRUE(calculated->input.corrected.empty());
  EXPECT_FALSE(calculated->report.corrected_lift_error);
  // A turn of the cam changes neither contour nor wheel.
  form1.rotate.set_value(30);
  calculate_lobeClick();
  EXPECT_EQ(current_contour_check(0), calculated);

  genXYcoordClick();
  const auto first = current_contour_check(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, calculated);
  EXPECT_EQ(first->input.contour.size(), 3600u);
  EXPECT_EQ(first->input.corrected.size(), 360u);
  EXPECT_TRUE(first->from_generate_pass);
  EXPECT_FALSE(first->report.wheel);
  // The listed contour is the calculated one to its eight decimals.
  EXPECT_NEAR(first->report.lift_error.max, calculated->report.lift_error.max, 1e-7);
  // A calculation after the pass, of the same cam: still the pass's check.
  form1.rotate.set_value(180);
  calculate_lobeClick();
  EXPECT_EQ(current_contour_check(0), first);

  const auto wheel = current_contour_check(300);
  ASSERT_NE(wheel, first);
  ASSERT_TRUE(wheel->report.wheel);
  EXPECT_EQ(wheel->report.wheel->positions.size(), 360u);
  EXPECT_EQ(current_contour_check(300), wheel);

  // Another follower chosen and calculated: its contour is checked, without
  // the flat tappet's corrected points.
  form1.type_select = 1;
  calculate_lobeClick();
  EXPECT_EQ(current_contour_check(300)->input.follower.kind, FollowerKind::roller);
  EXPECT_TRUE(current_contour_check(300)->input.corrected.empty());
  genXYcoordClick();
  EXPECT_EQ(current_contour_check(300)->input.follower.kind, FollowerKind::roller);
  EXPECT_EQ(current_contour_check(300)->input.corrected.size(), 360u);

  XYclearClick();
  EXPECT_EQ(current_contour_check(300), nullptr);
}

// The check names the construction that made the contour it checks, and a
// contour of the other construction is a new one to check.
TEST(ContourCheck, FollowsTheConstructionInUse) {
  test::set_lift(test::cycloidal_lift(8, 240));
  form1.type_select = 1;
  form5.follower_offset.set_value(3);
  calculate_lobeClick();
  const auto classic = current_contour_check(0);
  ASSERT_NE(classic, nullptr);
  EXPECT_EQ(classic->report.construction, Construction::classic);
  EXPECT_GT(classic->report.lift_error.max, 1e-3);

  form1.exact_construction = true;
  calculate_lobeClick();
  const auto exact = current_contour_check(0);
  ASSERT_NE(exact, classic);
  EXPECT_EQ(exact->report.construction, Construction::exact);
  EXPECT_LT(exact->report.lift_error.max, 1e-8);
  EXPECT_EQ(analysis::summary_line(exact->report),
            "Contour check (exact construction): max lift error 0.0000 mm, no warnings");

  genXYcoordClick();
  const auto listed = current_contour_check(0);
  ASSERT_NE(listed, exact);
  EXPECT_TRUE(listed->from_generate_pass);
  EXPECT_EQ(listed->report.construction, Construction::exact);
  // The raw list's eight decimals are what is left of the error.
  EXPECT_LT(listed->report.lift_error.max, 1e-6);

  form1.exact_construction = false;
  calculate_lobeClick();
  EXPECT_EQ(current_contour_check(0)->report.construction, Construction::classic);
}

// Tables whose lift samples come out alike but whose contours differ: a line
// put in front of a table that starts on the lobe moves its first slope, and
// a line past the turn its last. Each calculation is checked on the contour
// it draws.
TEST(ContourCheck, FollowsEveryLineOfTheMemo) {
  const auto check_is_of_the_drawn_contour = [] {
    const auto check = current_contour_check(0);
    EXPECT_NE(check, nullptr);
    if (!check) return check;
    const std::vector<Point> drawn =
        contour_in_use(follower_geometry(selected_follower_kind()), prepared_lift()).points;
    EXPECT_EQ(check->input.contour.size(), drawn.size());
    for (std::size_t i = 0; i < std::min(drawn.size(), check->input.contour.size()); ++i)
      if (check->input.contour[i].x != drawn[i].x || check->input.contour[i].y != drawn[i].y) {
        ADD_FAILURE() << "point " << i << " is not the drawn one";
        break;
      }
    return check;
  };
  std::vector<double> on_the_lobe = test::cycloidal_lift(8, 240);
  on_the_lobe.erase(on_the_lobe.begin(), on_the_lobe.begin() + 1000);
  std::vector<double> longer = test::cycloidal_lift(8, 240);
  longer.resize(3700, 0.0);
  std::vector<double> longer_other_end = longer;
  longer_other_end[3600] = 0.5;

  struct Case {
    const char* what;
    std::vector<double> before, after;
    int kind;
  };
  std::vector<double> behind_a_zero = on_the_lobe;
  behind_a_zero.insert(behind_a_zero.begin(), 0.0);
  const Case cases[] = {
      {"a zero in front, flat tappet", on_the_lobe, behind_a_zero, 0},
      {"a zero in front, roller", on_the_lobe, behind_a_zero, 1},
      {"line 3601 changed, finger A", longer, longer_other_end, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form1.type_select = c.kind;
    test::set_lift(c.before);
    calculate_lobeClick();
    const auto before = check_is_of_the_drawn_contour();
    test::set_lift(c.after);
    calculate_lobeClick();
    const auto after = check_is_of_the_drawn_contour();
    EXPECT_NE(before, after);
  }
}

// A calculation that fails draws something other than a contour: nothing is
// checked until the next one goes through.
TEST(ContourCheck, NothingAfterAFailedCalculation) {
  test::set_lift(test::cycloidal_lift(8, 240));
  calculate_lobeClick();
  ASSERT_NE(current_contour_check(0), nullptr);
  std::vector<std::string> lines = form1.inputdata.lines();
  lines[5] = "abc";
  form1.inputdata.assign(lines);
  EXPECT_NE(test::error_of(calculate_lobeClick), "");
  EXPECT_EQ(current_contour_check(0), nullptr);
  lines[5] = "0";
  form1.inputdata.assign(lines);
  calculate_lobeClick();
  EXPECT_NE(current_contour_check(0), nullptr);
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
