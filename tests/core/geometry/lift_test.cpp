// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/lift.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltrano;

// The angle of each sample is what a loop gets that starts at 180 (turn) or
// 90 (polar angle) and adds or subtracts 0.1 once per sample: the same bits,
// which is what keeps every contour point where it always was.
TEST(SampleAngle, SteppedATenthOfADegreeAtATime) {
  struct Case {
    FollowerKind kind;
    double direction;
    int first;  // the first sample the follower meets
  };
  const Case cases[] = {{FollowerKind::flat_tappet, 1, 0},
                        {FollowerKind::knife_edge, 1, 0},
                        {FollowerKind::roller, -1, 0},
                        {FollowerKind::finger_a, 1, 1},
                        {FollowerKind::finger_b, 1, 1}};
  // volatile: the loop below runs as written, not folded by the compiler.
  volatile double tenth = 0.1;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    double turn = 180, polar = 90;
    for (int i = 0; i < 3600; ++i) {
      const SampleAngle a = sample_angle(c.kind, c.first + i);
      ASSERT_EQ(a.turn_deg, turn) << i;
      ASSERT_EQ(a.polar_deg, polar) << i;
      turn += c.direction * tenth;
      polar += c.direction * tenth;
    }
  }
}

TEST(SampleAngle, OutsideATurnInOneStep) {
  EXPECT_NEAR(sample_angle(FollowerKind::flat_tappet, 3600).turn_deg, 540, 1e-12);
  EXPECT_NEAR(sample_angle(FollowerKind::flat_tappet, -10).polar_deg, 89, 1e-12);
  EXPECT_NEAR(sample_angle(FollowerKind::roller, 4000).turn_deg, -220, 1e-12);
  // The finger's sample 0 lies one step before its first.
  EXPECT_NEAR(sample_angle(FollowerKind::finger_a, 0).turn_deg, 179.9, 1e-12);
  EXPECT_NEAR(sample_angle(FollowerKind::finger_b, 0).polar_deg, 89.9, 1e-12);
}
