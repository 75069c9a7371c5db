// SPDX-License-Identifier: GPL-3.0-or-later
// The strongest check of a contour: put the follower back on it. For each
// lift sample the cam is turned to where that sample belongs, the follower is
// lowered onto the contour points by its own geometry (independently of the
// calculators' formulas), and the lift it comes to rest at must be the lift of
// the table.
//
// The flat face and the knife edge are exact up to the sampling. The roller and
// finger contours lean their contact normal by estimates (the lift speed over
// the roller-centre distance; three successive roller centres taken 0.1 degree
// apart), which costs a few micrometres on a steep flank; the bounds below sit
// just above what this lift shows, so a real fault (millimetres) cannot hide.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/handlers.h"
#include "fixtures.h"
#include "model/controls.h"
#include "model/follower_params.h"
#include "model/tables.h"

using namespace veltrano;

namespace {

struct Point {
  double x, y;
};

// The raw contour of a generate pass at rotation 0 (raw spacing keeps it).
std::vector<Point> generate_contour(int follower) {
  test::generate(follower, 3);
  std::vector<Point> points(kSweepSteps);
  for (int i = 0; i < kSweepSteps; ++i) points[i] = {raw_x[i], raw_y[i]};
  return points;
}

// The points near `centre` turned by -angle degrees: cam frame to follower
// frame.
std::vector<Point> turned_window(const std::vector<Point>& contour, int centre, double angle) {
  const double a = -angle * 3.141592653589793 / 180;
  std::vector<Point> out;
  for (int k = -300; k <= 300; ++k) {
    const Point p = contour[static_cast<std::size_t>((centre + k + 3600) % 3600)];
    out.push_back({p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)});
  }
  return out;
}

// Gentle enough that no follower of the default geometry undercuts the cam.
const std::vector<double> kLift = test::cycloidal_lift(8, 240);

}  // namespace

TEST(FollowerSimulation, FlatFaceRestsOnTheTableLift) {
  test::set_lift(kLift);
  const auto contour = generate_contour(0);
  double worst = 0;
  for (int i = 0; i < 3600; i += 10) {
    // Sample i lies at polar angle 90 + 0.1 i; the face is on top (270).
    double top = -1e9;
    for (const Point& p : turned_window(contour, i, -(180 - 0.1 * i))) top = std::fmax(top, -p.y);
    worst = std::fmax(worst, std::fabs(top - 14 - lift_table[i]));
  }
  EXPECT_LT(worst, 1e-5);
}

TEST(FollowerSimulation, RollerRestsOnTheTableLift) {
  for (double offset : {0.0, 6.5, -4.0}) {
    SCOPED_TRACE(offset);
    reset_all();
    test::set_lift(kLift);
    form5.follower_offset.set_value(offset);
    const auto contour = generate_contour(1);
    const double R = 14, rr = 10;
    const double D0 = std::sqrt((R + rr) * (R + rr) - offset * offset);
    double worst = 0;
    for (int i = 0; i < 3600; i += 10) {
      // The cam stands turned by 180 - 0.1 i for sample i; the roller centre
      // sits on the axis x = offset, as low as the contour lets it.
      double centre = -1e9;
      for (const Point& p : turned_window(contour, i, 180 - 0.1 * i)) {
        const double dx = p.x - offset;
        if (std::fabs(dx) <= rr) centre = std::fmax(centre, -p.y + std::sqrt(rr * rr - dx * dx));
      }
      worst = std::fmax(worst, std::fabs(centre - D0 - lift_table[i]));
    }
    // Measured: 0.36 um without offset, 7.6 um at 6.5 mm, 3.1 um at -4 mm.
    EXPECT_LT(worst, offset == 0 ? 1e-3 : 1e-2);
  }
}

TEST(FollowerSimulation, FingerRestsOnTheTableLift) {
  test::set_lift(kLift);
  const auto contour = generate_contour(2);
  const double r = 22, C = 32, P = 20, V = 22;
  const double gamma0 = std::acos((P * P + C * C - 36.0 * 36.0) / (2 * P * C));
  double worst = 0;
  for (int i = 0; i < 3600; i += 10) {
    // Step i stands at cam angle 180 + 0.1 i and belongs to sample i + 1.
    const auto points = turned_window(contour, i, 180 + 0.1 * i);
    // Swing the lever about the hinge until the roller just clears the cam.
    auto clearance = [&](double gamma) {
      const double cx = C - P * std::cos(gamma), cy = -P * std::sin(gamma);
      double nearest = 1e9;
      for (const Point& p : points) nearest = std::fmin(nearest, std::hypot(p.x - cx, p.y - cy));
      return nearest - r;
    };
    double lo = gamma0 - 0.5, hi = gamma0 + 1.5;
    for (int k = 0; k < 60; ++k) {
      const double mid = 0.5 * (lo + hi);
      (clearance(mid) < 0 ? lo : hi) = mid;
    }
    const double lift = 2 * V * std::sin(0.5 * (hi - gamma0));
    worst = std::fmax(worst, std::fabs(lift - lift_table[i + 1]));
  }
  EXPECT_LT(worst, 1e-2);  // measured: 8.7 um
}

TEST(FollowerSimulation, KnifeEdgeTipOnTheTableLift) {
  test::set_lift(kLift);
  const auto contour = generate_contour(4);
  double worst = 0;
  for (int i = 0; i < 3600; ++i)
    worst = std::fmax(worst, std::fabs(std::hypot(contour[i].x, contour[i].y) - 14 - lift_table[i]));
  EXPECT_LT(worst, 1e-12);
}
