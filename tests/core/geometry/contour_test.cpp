// SPDX-License-Identifier: GPL-3.0-or-later
// The classic contours as values: from a follower geometry and a prepared
// lift alone, checked against circle geometry, the window's own run, and
// against themselves on two threads.
#include "geometry/contour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "model/controls.h"
#include "model/tables.h"
#include "profile/window_state.h"
#include "test_followers.h"

using namespace veltrano;

namespace {

using test::follower;
using test::kDeg;

// A lift table and its slopes, and the prepared lift that views them.
struct Table {
  std::vector<double> lift, slope;
  PreparedLift prepared() const { return {lift, slope}; }
};

// An eccentric disc as a valve lift through a rocker of `rocker`: the cam
// lift e (1 - cos theta) with its exact derivative as the slope, so the flat
// face envelopes the disc itself (centre e above the cam centre, radius
// R + e), not an estimate of it.
Table disc_lift(double e, double rocker) {
  Table t;
  for (int i = 0; i < kTableSize; ++i) {
    const double theta = 0.1 * i * kDeg;
    t.lift.push_back(i < 3600 ? rocker * e * (1 - std::cos(theta)) : 0);
    t.slope.push_back(i < 3600 ? rocker * e * std::sin(theta) * kDeg : 0);
  }
  return t;
}

Table lift_of(std::vector<double> values) {
  Table t;
  t.lift = std::move(values);
  t.slope = test::forward_slopes(t.lift);
  return t;
}

}  // namespace

TEST(ClassicContour, FlatFaceAndKnifeEdgeOnAnEccentricDisc) {
  const double e = 3, R = 14;
  FollowerGeometry g = follower(FollowerKind::flat_tappet);
  g.rocker_ratio = 2;
  const Contour flat = classic_contour(g, disc_lift(e, 2).prepared());
  ASSERT_TRUE(flat.complete()) << flat.error;
  ASSERT_EQ(flat.points.size(), 3600u);
  for (const Point& p : flat.points) ASSERT_NEAR(std::hypot(p.x, p.y + e), R + e, 1e-12);
  EXPECT_NEAR(flat.points[0].y, R, 1e-12);                // sample 0 straight down
  EXPECT_NEAR(flat.points[1800].y, -(R + 2 * e), 1e-12);  // the peak straight up

  g.kind = FollowerKind::knife_edge;
  const Contour knife = classic_contour(g, disc_lift(e, 2).prepared());
  ASSERT_EQ(knife.points.size(), 3600u);
  for (int i : {0, 450, 1800, 3599}) {
    const Point& p = knife.points[static_cast<std::size_t>(i)];
    EXPECT_NEAR(std::hypot(p.x, p.y), R + e * (1 - std::cos(0.1 * i * kDeg)), 1e-12) << i;
    EXPECT_NEAR(std::remainder(std::atan2(p.y, p.x) / kDeg - (90 + 0.1 * i), 360), 0, 1e-9) << i;
  }
}

TEST(ClassicContour, TurnedByTheRotation) {
  const FollowerGeometry g = follower(FollowerKind::knife_edge);
  const Contour turned = classic_contour(g, disc_lift(3, 1).prepared(), 30 * kDeg);
  // Sample 1500 comes to the top, polar angle 270.
  const Point& p = turned.points[1500];
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_LT(p.y, 0);
}

TEST(ClassicContour, FingerOnTheBaseCircleOneSampleLater) {
  // Default lengths, no lift: every contact point on the base circle at the
  // angle -theta0 = -33.5573 of the finger frame, carried round by the turn.
  const Contour c = classic_contour(follower(FollowerKind::finger_b),
                                    lift_of(std::vector<double>(3602)).prepared());
  ASSERT_TRUE(c.complete()) << c.error;
  ASSERT_EQ(c.points.size(), 3600u);
  EXPECT_EQ(c.kind, FollowerKind::finger_b);
  for (int k : {0, 1, 900, 3599}) {
    const std::size_t i = static_cast<std::size_t>(k);
    EXPECT_EQ(c.sample(i), k + 1);
    EXPECT_NEAR(std::hypot(c.points[i].x, c.points[i].y), 14, 1e-9);
    EXPECT_NEAR(
        std::remainder(std::atan2(c.points[i].y, c.points[i].x) / kDeg - (146.4427 + 0.1 * k), 360),
        0, 5e-5);
  }
}

// A construction that fails part way keeps the points it made before, so the
// window can draw them as it always drew up to the fault.
TEST(ClassicContour, StopsAtItsFaultWithThePointsBefore) {
  std::vector<double> spike = test::cycloidal_lift(8, 240);
  spike[1800] = 1e307;  // the slope up to it, 1e308 per degree, is too steep per radian
  FollowerGeometry no_rocker = follower(FollowerKind::flat_tappet);
  no_rocker.rocker_ratio = 0;
  FollowerGeometry far_out = follower(FollowerKind::roller);
  far_out.roller_offset = 24;
  FollowerGeometry short_valve = follower(FollowerKind::finger_a);
  short_valve.valvepoint_hinge = 2;
  struct Case {
    const char* name;
    FollowerGeometry g;
    std::vector<double> lift;
    std::size_t points;
    const char* error;  // the start of it
  };
  const Case cases[] = {
      {"rocker ratio 0", no_rocker, test::cycloidal_lift(8, 240), 0,
       "Floating point division by zero"},
      {"spike under the flat face", follower(FollowerKind::flat_tappet), spike, 1799,
       "Floating point overflow"},
      {"spike under the knife edge", follower(FollowerKind::knife_edge), spike, 3600, ""},
      {"offset beyond the roller's reach", far_out, test::cycloidal_lift(8, 240), 0,
       "The follower offset 24 mm is too large"},
      {"lift beyond the finger's reach", short_valve, test::cycloidal_lift(8, 240), 0, "The lift "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Contour contour = classic_contour(c.g, lift_of(c.lift).prepared());
    EXPECT_EQ(contour.points.size(), c.points);
    EXPECT_EQ(contour.error.rfind(c.error, 0), 0u) << contour.error;
    EXPECT_EQ(contour.complete(), *c.error == 0);
  }
}

TEST(ClassicContour, TwoAtOnceAsOneAfterTheOther) {
  FollowerGeometry roller = follower(FollowerKind::roller);
  roller.roller_offset = 3;
  const FollowerGeometry finger = follower(FollowerKind::finger_a);
  const Table high = lift_of(test::cycloidal_lift(8, 240)),
              low = lift_of(test::cycloidal_lift(6, 160));
  const PreparedLift a = high.prepared(), b = low.prepared();
  const Contour alone_roller = classic_contour(roller, a),
                alone_finger = classic_contour(finger, b);
  Contour together_roller, together_finger;
  std::thread first([&] { together_roller = classic_contour(roller, a); });
  std::thread second([&] { together_finger = classic_contour(finger, b); });
  first.join();
  second.join();
  ASSERT_EQ(together_roller.points.size(), 3600u);
  ASSERT_EQ(together_finger.points.size(), 3600u);
  for (std::size_t i = 0; i < 3600; ++i) {
    ASSERT_EQ(together_roller.points[i].x, alone_roller.points[i].x) << i;
    ASSERT_EQ(together_roller.points[i].y, alone_roller.points[i].y) << i;
    ASSERT_EQ(together_finger.points[i].x, alone_finger.points[i].x) << i;
    ASSERT_EQ(together_finger.points[i].y, alone_finger.points[i].y) << i;
  }
}

// The window computes through these values: what a generate pass records is
// the contour made from the window's follower and prepared lift.
TEST(ClassicContour, WhatTheWindowRecords) {
  test::set_lift(test::cycloidal_lift(8, 240));
  form5.follower_offset.set_value(-4);
  for (int kind = 0; kind < 5; ++kind) {
    SCOPED_TRACE(kind);
    test::generate(kind, 3);
    const Contour c = classic_contour(follower_geometry(selected_follower_kind()), prepared_lift());
    ASSERT_EQ(c.points.size(), 3600u);
    for (std::size_t i = 0; i < 3600; ++i) {
      ASSERT_EQ(c.points[i].x, raw_x[i]) << i;
      ASSERT_EQ(c.points[i].y, raw_y[i]) << i;
    }
  }
}
