// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/calculate.h"
#include "app/handlers.h"
#include "base/errors.h"
#include "fixtures.h"
#include "model/controls.h"
#include "model/follower_params.h"
#include "model/tables.h"
#include "view/surface.h"

using namespace veltrano;
using veltrano::test::error_of;
using veltrano::test::count_pixels;

namespace {

// A generate pass with raw spacing: the raw tables keep the recorded points.
void generate_raw() { test::generate(form1.type_select, 3); }


}  // namespace

TEST(FlatTappet, RecordsEverySampleAtItsEnvelopePoint) {
  test::set_lift(test::cycloidal_lift());
  generate_raw();
  EXPECT_EQ(form1.XYcoordinates.count(), 3600);
  EXPECT_EQ(form1.calclines, "3600");
  const double R = 14;
  const double deg = pi / 180;
  // Sample 0 straight down, the peak straight up.
  EXPECT_NEAR(raw_x[0], -slope_table[0] / deg, 1e-12);
  EXPECT_NEAR(raw_y[0], R + lift_table[0], 1e-12);
  EXPECT_NEAR(raw_x[1800], slope_table[1800] / deg, 1e-9);
  EXPECT_NEAR(raw_y[1800], -(R + lift_table[1800]), 1e-12);
  EXPECT_EQ(raw_x[3600], 0);
  EXPECT_EQ(generate_mode, 0);
}

TEST(FlatTappet, EccentricCircleGivesACircle) {
  // Lift of an eccentric disc under a flat face: e (1 - cos t). The cam must
  // be the disc itself, radius R + e about a point e from the cam centre.
  const double e = 4;
  test::set_lift(test::samples(3600, [&](int i) { return e * (1 - std::cos(i * 0.1 * pi / 180)); }));
  generate_raw();
  const double R = 14;
  double worst = 0;
  for (int i = 0; i < 3600; ++i)
    worst = std::fmax(worst, std::fabs(std::hypot(raw_x[i], raw_y[i] + e) - (R + e)));
  EXPECT_LT(worst, 1e-3) << worst;
}

// With "Exact contour construction" the same disc comes out round to the
// digits of the lift lines (10 decimals), and the contact radius is the
// lift's own slope e sin t: 2 mm at t = 150 degrees, where the classic
// field's forward difference shows 1.9970.
TEST(FlatTappet, ExactConstructionOnTheEccentricDisc) {
  FormCreate();
  const double e = 4;
  test::set_lift(
      test::samples(3600, [&](int i) { return e * (1 - std::cos(i * 0.1 * pi / 180)); }));
  form1.exact_construction = true;
  generate_raw();
  double worst = 0;
  for (int i = 0; i < 3600; ++i)
    worst = std::fmax(worst, std::fabs(std::hypot(raw_x[i], raw_y[i] + e) - (14 + e)));
  EXPECT_LT(worst, 1e-8) << worst;

  struct Case {
    int rotate;
    const char *radius, *diameter;
  };
  for (const Case c : {Case{150, "2,0000", "4,0000"}, Case{210, "-2,0000", "-4,0000"}}) {
    SCOPED_TRACE(c.rotate);
    form1.rotate.set_value(c.rotate);
    calculate_lobeClick();
    EXPECT_EQ(form1.liftedit, "7,4641");
    EXPECT_EQ(form1.flatdistedit, c.radius);
    EXPECT_EQ(form1.flatdistdiamedit, c.diameter);
  }
  form1.exact_construction = false;
  calculate_lobeClick();
  EXPECT_EQ(form1.flatdistedit, "-2,0030");
}

TEST(FlatTappet, ResultFieldsTappetAndMarker) {
  FormCreate();
  test::set_lift(test::cycloidal_lift(10));
  calculate_lobeClick();
  EXPECT_EQ(form1.liftedit, "10,0000");
  EXPECT_EQ(form1.attackangleedit, "");
  // Tappet face 30 mm wide at 10 px/mm, resting on r = 24 mm above the centre.
  EXPECT_EQ(get_pixel(225, 0), colour::yellow);
  EXPECT_EQ(get_pixel(225, 159), colour::yellow);
  EXPECT_EQ(get_pixel(300, 160), colour::yellow);
  EXPECT_EQ(get_pixel(525, 10), colour::yellow);
  EXPECT_EQ(count_pixels(colour::magenta), 30);
}

TEST(FlatTappet, ContactRadiusOnAnEccentricDisc) {
  // A disc of eccentricity e gives the lift e (1 - cos t), and a flat face
  // touches it e sin t from its axis. The field shows the forward difference
  // over 0.1 degree: where cos t = 0 it differs from e sin t by 2e-6 mm; at
  // the peak it is e (cos h - 1) / h with h = 0.1 degree, -0.00349 mm.
  FormCreate();
  const double e = 4;
  test::set_lift(test::samples(3600, [&](int i) { return e * (1 - std::cos(i * 0.1 * pi / 180)); }));
  struct Case {
    int rotate;  // brings sample 10 * rotate under the tappet
    const char *lift, *radius, *diameter;
  };
  for (const Case c : {Case{180, "8,0000", "-0,0035", "-0,0070"},  // the peak
                       Case{90, "4,0000", "4,0000", "8,0000"},     // opening flank
                       Case{270, "4,0000", "-4,0000", "-8,0000"}}) {
    SCOPED_TRACE(c.rotate);
    form1.rotate.set_value(c.rotate);
    calculate_lobeClick();
    EXPECT_EQ(form1.liftedit, c.lift);
    EXPECT_EQ(form1.flatdistedit, c.radius);
    EXPECT_EQ(form1.flatdistdiamedit, c.diameter);
  }
  // The marker crosses the face (row 400 - 10 * 18 = 220) at the contact,
  // 4 mm right of the axis: column 415, or 414 as 3.999998 mm truncates.
  form1.rotate.set_value(90);
  calculate_lobeClick();
  int marker = 0;
  for (int row = 200; row < 240; ++row)
    marker += get_pixel(414, row) == colour::magenta || get_pixel(415, row) == colour::magenta;
  EXPECT_EQ(marker, 30);

  // Through a rocker of ratio 2 the cam sees half of everything.
  rockerratio = 2;
  calculate_lobeClick();
  EXPECT_EQ(form1.liftedit, "2,0000");
  EXPECT_EQ(form1.flatdistedit, "2,0000");
}

TEST(FlatTappet, RockerRatioScalesTheCamLift) {
  test::set_lift(test::cycloidal_lift(10));
  rockerratio = 2;
  generate_raw();
  EXPECT_NEAR(raw_y[1800], -(14 + 5), 1e-12);
  EXPECT_EQ(form1.liftedit, "5.0000");
}

TEST(FlatTappet, ZeroRockerRatioIsADivisionByZeroAfterTheBaseCircle) {
  test::set_lift(test::cycloidal_lift(10));
  rockerratio = 0;
  EXPECT_EQ(error_of(calculate_lobeClick), "Floating point division by zero");
  EXPECT_GT(count_pixels(colour::red), 700);  // the base circle stays
  EXPECT_EQ(count_pixels(colour::yellow), 0);
  // A curve without lift divides only 0 by 0, which is no error by itself;
  // the rocker ratio of 0 is the division by zero all the same, and no "nan"
  // reaches a result field.
  for (int kind : {0, 1, 4}) {
    form1.type_select = kind;
    form1.inputdata.clear();
    EXPECT_EQ(error_of(calculate_lobeClick), "Floating point division by zero") << kind;
    EXPECT_EQ(form1.liftedit, "") << kind;
    EXPECT_EQ(error_of(generate_raw), "Floating point division by zero") << kind;
    EXPECT_EQ(form1.XYcoordinates.count(), 0);
  }
}

TEST(FlatTappet, HugeLiftIsAnOverflow) {
  test::set_lift({0, 1e300, 0});
  rockerratio = 1e-10;
  EXPECT_EQ(error_of(calculate_lobeClick), "Floating point overflow");
}

TEST(KnifeEdge, EveryPointOnItsOwnRadius) {
  form1.type_select = 4;
  test::set_lift(test::cycloidal_lift(8));
  generate_raw();
  ASSERT_EQ(form1.XYcoordinates.count(), 3600);
  for (int i = 0; i < 3600; ++i) {
    const double a = (90 + 0.1 * i) * pi / 180;
    ASSERT_NEAR(std::hypot(raw_x[i], raw_y[i]), 14 + lift_table[i], 1e-12) << i;
    ASSERT_NEAR(std::atan2(raw_y[i], raw_x[i]), std::remainder(a, 2 * pi), 1e-9) << i;
  }
  EXPECT_NEAR(raw_x[0], 0, 1e-12);
  EXPECT_NEAR(raw_y[0], 14, 1e-12);
  EXPECT_NEAR(raw_y[1800], -22, 1e-12);
}

TEST(KnifeEdge, FollowerLineAndLiftField) {
  form1.type_select = 4;
  test::set_lift(test::cycloidal_lift(8));
  rockerratio = 2;
  calculate_lobeClick();
  EXPECT_EQ(form1.liftedit, "4.0000");
  // From row 5 down to the tip at 18 mm above the centre (row 220).
  EXPECT_EQ(get_pixel(375, 4), colour::black);
  EXPECT_EQ(get_pixel(375, 5), colour::yellow);
  EXPECT_EQ(get_pixel(375, 219), colour::yellow);
  EXPECT_EQ(form1.flatdistedit, "");
  // 30 degrees on, sample 1500 is 40 degrees into the 140-degree lobe,
  // u = 2/7: 8 (4/7 - sin(8 pi / 7) / (2 pi)) = 5.12387 mm of valve lift,
  // half of it at the cam.
  form1.rotate.set_value(150);
  calculate_lobeClick();
  EXPECT_EQ(form1.liftedit, "2.5619");
}
