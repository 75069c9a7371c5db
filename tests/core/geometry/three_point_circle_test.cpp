// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/three_point_circle.h"

#include <gtest/gtest.h>

#include "fixtures.h"

using namespace veltrano;
using veltrano::test::error_of;

TEST(ThreePointCircle, NoCircleThroughPointsOnALine) {
  EXPECT_EQ(error_of([] { three_point_circle_radius(0, 0, 1, 1, 2, 2); }),
            "Floating point division by zero");
  EXPECT_EQ(three_point_circle_radius(1, 0, 0, 1, -1, 0), 1);
}

// The unit circle through (1, 0), (0, 1), (-1, 0) blown up and shrunk: the
// squares of the coordinates leave the range of a double, the radius does not.
TEST(ThreePointCircle, CircleOfAnySizeHasItsRadius) {
  for (double size : {1e200, 3e-200, 1.5e154, 28.0}) {
    SCOPED_TRACE(size);
    EXPECT_NEAR(three_point_circle_radius(size, 0, 0, size, -size, 0) / size, 1, 1e-14);
  }
  // Nearly on a line: a radius of about 5e315, beyond the range of a double.
  EXPECT_EQ(error_of([] { three_point_circle_radius(-1e308, 0, 0, 1e300, 1e308, 0); }),
            "Floating point overflow");
}
