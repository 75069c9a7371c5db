// SPDX-License-Identifier: GPL-3.0-or-later
// The exact construction against answers found without it: the contact
// points on an eccentric disc from circle geometry, and the lift that the
// project's follower simulation finds on the contours of lobes made here.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "fixtures.h"
#include "geometry/contour.h"
#include "test_followers.h"

using namespace veltrano;

namespace {

constexpr double kPi = std::numbers::pi;
using test::follower;
using test::kDeg;

Point turned(Point p, double turn_deg) {
  const double c = std::cos(turn_deg * kDeg), s = std::sin(turn_deg * kDeg);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Where each kind meets the lift sample of contour point k, as the contours
// are laid out: a point of the follower's frame lies in the cam turned by
// 180 + 0.1 k degrees for the flat tappet and the knife edge, 180 - 0.1 k
// for the roller; the finger's point k belongs to sample k + 1 and lies at
// 180 + 0.1 k in its own frame (hinge at (C, 0)).
double turn_of_point(FollowerKind kind, int k) {
  return kind == FollowerKind::roller ? 180 - 0.1 * k : 180 + 0.1 * k;
}
int sample_of_point(FollowerKind kind, int k) { return is_finger(kind) ? k + 1 : k; }

// A disc of radius rho whose centre lies ecc from the cam centre at polar
// angle `at_deg`, and where each follower touches it.
struct Disc {
  double rho, ecc, at_deg;
  Point centre() const { return {ecc * std::cos(at_deg * kDeg), ecc * std::sin(at_deg * kDeg)}; }
};

struct Touch {
  double valve_lift;
  Point contact;  // in the follower's frame
};

// The follower of g on the disc with the cam turned by turn_deg, from circle
// geometry alone.
Touch touch(const FollowerGeometry& g, const Disc& d, double turn_deg) {
  const Point c = turned(d.centre(), -turn_deg);  // the disc centre in the follower's frame
  const double R = g.base_circle_diameter / 2, r = g.roller_diameter / 2;
  // The roller touches the disc on the line between the two centres.
  auto on_the_line = [&](Point q) {
    const double dx = c.x - q.x, dy = c.y - q.y, length = std::hypot(dx, dy);
    return Point{q.x + r * dx / length, q.y + r * dy / length};
  };
  switch (g.kind) {
    case FollowerKind::flat_tappet:
      // The face rests on the top of the disc.
      return {g.rocker_ratio * (d.rho - c.y - R), {c.x, c.y - d.rho}};
    case FollowerKind::knife_edge: {
      const double tip = c.y - std::sqrt(d.rho * d.rho - c.x * c.x);
      return {g.rocker_ratio * (-tip - R), {0, tip}};
    }
    case FollowerKind::roller: {
      const double e = g.roller_offset, reach = d.rho + r;
      const Point q{e, c.y - std::sqrt(reach * reach - (e - c.x) * (e - c.x))};
      const double rest = std::sqrt((R + r) * (R + r) - e * e);
      return {g.rocker_ratio * (-q.y - rest), on_the_line(q)};
    }
    default: {
      // The roller centre on the circle of radius P round the hinge and at
      // rho + r from the disc centre: the triangle hinge, disc centre,
      // roller centre turns the line from the hinge to the disc centre by
      // its angle at the hinge. The lever angle gamma is measured from the
      // line to the cam centre, the roller centre at H + P (-cos, -sin).
      const double C = g.camcenter_hinge, P = g.rollercenter_hinge, V = g.valvepoint_hinge;
      const double ux = c.x - C, uy = c.y, w = std::hypot(ux, uy), reach = d.rho + r;
      const double at_hinge = std::acos((P * P + w * w - reach * reach) / (2 * P * w));
      const double gamma = std::atan2(-uy, -ux) + at_hinge;
      const Point q{C - P * std::cos(gamma), -P * std::sin(gamma)};
      const double gamma0 = std::acos((P * P + C * C - (R + r) * (R + r)) / (2 * P * C));
      return {2 * V * std::sin((gamma - gamma0) / 2), on_the_line(q)};
    }
  }
}

// The table of 5000 entries for the disc under g: sample j is met at the
// turn of the point that belongs to it.
std::vector<double> disc_table(const FollowerGeometry& g, const Disc& d) {
  std::vector<double> table(kTableSize, 0.0);
  for (int j = 0; j < kSweepSteps; ++j) {
    const int k = is_finger(g.kind) ? (j + kSweepSteps - 1) % kSweepSteps : j;
    table[static_cast<std::size_t>(j)] = touch(g, d, turn_of_point(g.kind, k)).valve_lift;
  }
  return table;
}

struct Case {
  std::string name;
  FollowerGeometry g;
};

// Every kind, roller offsets either side, rocker ratios other than 1, and a
// finger of other lengths than the default.
std::vector<Case> cases() {
  std::vector<Case> out;
  FollowerGeometry flat = follower(FollowerKind::flat_tappet);
  flat.rocker_ratio = 1.5;
  out.push_back({"flat tappet, rocker 1.5", flat});
  FollowerGeometry knife = follower(FollowerKind::knife_edge);
  knife.rocker_ratio = 0.8;
  out.push_back({"knife edge, rocker 0.8", knife});
  for (double e : {-5.0, -2.5, 0.0, 3.0, 5.0}) {
    FollowerGeometry roller = follower(FollowerKind::roller);
    roller.roller_offset = e;
    roller.rocker_ratio = e == 5 ? 1.3 : 1;
    out.push_back({"roller, offset " + std::to_string(e), roller});
  }
  out.push_back({"finger A, default lengths", follower(FollowerKind::finger_a)});
  FollowerGeometry finger_b = follower(FollowerKind::finger_b);
  finger_b.base_circle_diameter = 30;
  finger_b.roller_diameter = 40;
  finger_b.camcenter_hinge = 35;
  finger_b.rollercenter_hinge = 22;
  finger_b.valvepoint_hinge = 25;
  out.push_back({"finger B, other lengths", finger_b});
  return out;
}

}  // namespace

// On the lift of an eccentric disc each contact point of the exact contour is
// the point where the follower touches the disc, to the rounding of a double;
// the classic construction misses it by micrometres (the flat tappet and the
// knife edge excepted, whose construction is the same but for the slope).
TEST(ExactContour, TouchesAnEccentricDiscWhereTheFollowerDoes) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const double R = c.g.base_circle_diameter / 2;
    const Disc disc{R + 3, 3, 200};
    const std::vector<double> table = disc_table(c.g, disc);
    const std::vector<double> slope = test::forward_slopes(table);
    const PreparedLift lift{table, slope};
    const Contour exact = exact_contour(c.g, lift);
    ASSERT_TRUE(exact.complete()) << exact.error;
    ASSERT_EQ(exact.points.size(), 3600u);
    EXPECT_EQ(exact.construction, Construction::exact);
    double worst = 0, on_disc = 0;
    for (int k = 0; k < 3600; ++k) {
      const Point want =
          turned(touch(c.g, disc, turn_of_point(c.g.kind, k)).contact, turn_of_point(c.g.kind, k));
      const Point& got = exact.points[static_cast<std::size_t>(k)];
      worst = std::max(worst, std::hypot(got.x - want.x, got.y - want.y));
      on_disc = std::max(
          on_disc,
          std::fabs(std::hypot(got.x - disc.centre().x, got.y - disc.centre().y) - disc.rho));
    }
    EXPECT_LT(worst, 1e-10);
    EXPECT_LT(on_disc, 1e-10);
    EXPECT_EQ(exact.sample(0), sample_of_point(c.g.kind, 0));
  }
}

TEST(ExactContour, TurnedByTheRotation) {
  FollowerGeometry g = follower(FollowerKind::roller);
  g.roller_offset = 3;
  const Disc disc{17, 3, 200};
  const std::vector<double> table = disc_table(g, disc), slope = test::forward_slopes(table);
  const Contour still = exact_contour(g, {table, slope});
  const Contour turned_30 = exact_contour(g, {table, slope}, 30 * kDeg);
  for (std::size_t k : {std::size_t{0}, std::size_t{1234}, std::size_t{3599}}) {
    const Point want = turned(still.points[k], 30);
    EXPECT_NEAR(turned_30.points[k].x, want.x, 1e-12);
    EXPECT_NEAR(turned_30.points[k].y, want.y, 1e-12);
  }
}

TEST(ExactContour, KnifeEdgeIsItsClassicContour) {
  FollowerGeometry g = follower(FollowerKind::knife_edge);
  const std::vector<double> table = test::cycloidal_lift(8, 200),
                            slope = test::forward_slopes(table);
  const Contour exact = exact_contour(g, {table, slope}),
                classic = classic_contour(g, {table, slope});
  ASSERT_EQ(exact.points.size(), classic.points.size());
  for (std::size_t k = 0; k < exact.points.size(); ++k) {
    ASSERT_EQ(exact.points[k].x, classic.points[k].x) << k;
    ASSERT_EQ(exact.points[k].y, classic.points[k].y) << k;
  }
}

// The same faults as the classic construction, with the same messages.
TEST(ExactContour, RefusesWhatTheClassicRefuses) {
  const std::vector<double> table = test::cycloidal_lift(8, 200),
                            slope = test::forward_slopes(table);
  FollowerGeometry flat = follower(FollowerKind::flat_tappet);
  flat.rocker_ratio = 0;
  EXPECT_EQ(exact_contour(flat, {table, slope}).error, kDivisionByZero);
  FollowerGeometry roller = follower(FollowerKind::roller);
  roller.roller_offset = 30;
  EXPECT_EQ(exact_contour(roller, {table, slope}).error,
            classic_contour(roller, {table, slope}).error);
  FollowerGeometry finger = follower(FollowerKind::finger_a);
  finger.valvepoint_hinge = 3;  // the 8 mm lift is beyond twice 3 mm
  const Contour reach = exact_contour(finger, {table, slope});
  EXPECT_NE(reach.error.find("the finger cannot reach it"), std::string::npos) << reach.error;
  EXPECT_FALSE(reach.points.empty());
}

namespace {

// A lobe peaking at 180 degrees: h over `open_deg` by the 3-4-5 polynomial,
// back over `close_deg` by the 4-5-6-7 one. Smooth (continuous acceleration)
// and not symmetric.
std::vector<double> asymmetric_lobe(double h, double open_deg, double close_deg) {
  return test::samples(3600, [=](int i) {
    const double a = 0.1 * i;
    if (a <= 180 - open_deg || a >= 180 + close_deg) return 0.0;
    if (a <= 180) {
      const double x = (a - (180 - open_deg)) / open_deg;
      return h * x * x * x * (10 - 15 * x + 6 * x * x);
    }
    const double x = (180 + close_deg - a) / close_deg;
    return h * x * x * x * x * (35 - 84 * x + 70 * x * x - 20 * x * x * x);
  });
}

analysis::AnalysisReport check(const FollowerGeometry& g, const std::vector<double>& lift,
                               Construction c) {
  std::vector<double> table(lift);
  table.resize(kTableSize, 0.0);
  const std::vector<double> slope = test::forward_slopes(table);
  const Contour contour = construct_contour(c, g, {table, slope});
  EXPECT_TRUE(contour.complete()) << contour.error;
  analysis::AnalysisInput in;
  in.follower = g;
  in.construction = c;
  in.lift = lift;
  in.contour = contour.points;
  return analysis::analyse(in);
}

}  // namespace

// The follower put back on the exact contour by contact alone (the cam
// analysis's simulation, which knows nothing of the construction) lifts the
// valve as the table says, to 0.01 um, on smooth lobes that no follower here
// undercuts; the classic roller with offset and the finger miss by
// a tenth of a micrometre and more on the same lobes.
TEST(ExactContour, FollowerOnItReproducesTheLift) {
  const std::vector<std::vector<double>> lobes = {test::cycloidal_lift(8, 240),
                                                  asymmetric_lobe(7, 110, 150)};
  for (const Case& c : cases()) {
    FollowerGeometry g = c.g;
    if (g.kind == FollowerKind::flat_tappet) g.base_circle_diameter = 36;
    for (std::size_t l = 0; l < lobes.size(); ++l) {
      SCOPED_TRACE(c.name + ", lobe " + std::to_string(l));
      const analysis::AnalysisReport exact = check(g, lobes[l], Construction::exact);
      EXPECT_EQ(exact.construction, Construction::exact);
      EXPECT_LT(exact.lift_error.max, 1e-5);
      EXPECT_FALSE(exact.curvature.undercut);
      for (const auto& part : {exact.roller, exact.finger}) {
        if (part) {
          EXPECT_TRUE(part->undercut.empty());
        }
      }
      if (exact.flat_tappet) {
        EXPECT_TRUE(exact.flat_tappet->undercut.empty());
      }
      if (is_finger(g.kind) || (g.kind == FollowerKind::roller && g.roller_offset != 0)) {
        EXPECT_GT(check(g, lobes[l], Construction::classic).lift_error.max, 1e-4);
      }
    }
  }
}

// Where the lift cannot be followed the exact contour shows it as the
// classic one does: the cosine lobe of 10 mm over 80 degrees bends the
// roller centre's path at the nose tighter than the roller (radius 8.5 mm
// against 10) and asks the 14 mm base circle of the flat tappet for
// R + s + s'' < 0; both contours turn back on themselves there and the
// follower rides on the loops.
TEST(ExactContour, AnalysisStillWarnsWhereTheLiftCannotBeFollowed) {
  const std::vector<double> lobe = test::samples(3600, [](int i) {
    const double u = kPi * (0.1 * i - 180) / 40;
    return std::fabs(u) < kPi ? 5 * (1 + std::cos(u)) : 0.0;
  });
  for (FollowerKind kind : {FollowerKind::roller, FollowerKind::flat_tappet}) {
    for (Construction c : {Construction::classic, Construction::exact}) {
      SCOPED_TRACE(std::string(construction_name(c)) + " " +
                   std::to_string(static_cast<int>(kind)));
      const analysis::AnalysisReport report = check(follower(kind), lobe, c);
      EXPECT_TRUE(report.curvature.undercut);
      EXPECT_GT(report.lift_error.max, 0.005);
      bool misses = false, undercut = false;
      for (const std::string& w : report.warnings) {
        misses |= w.rfind("The exported contour misses the lift", 0) == 0;
        undercut |= w.find("the contour is undercut") != std::string::npos;
      }
      EXPECT_TRUE(misses);
      EXPECT_TRUE(undercut);
    }
  }
}
