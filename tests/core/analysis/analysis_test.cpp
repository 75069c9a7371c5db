// SPDX-License-Identifier: GPL-3.0-or-later
// The cam analysis against answers found without it: an eccentric disc, whose
// lift under every follower has a closed form; lobes whose undercut and
// smallest base circle follow from a hand calculation; and the classic
// construction's own contours.
#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "analysis/contour_curvature.h"
#include "analysis/follower_simulation.h"
#include "analysis/lift_kinematics.h"
#include "app/handlers.h"
#include "fixtures.h"
#include "model/controls.h"
#include "model/tables.h"
#include "profile/window_state.h"

using namespace veltrano;
using analysis::AnalysisInput;
using analysis::Point;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

// A disc of radius `radius` whose centre lies `ecc` above the cam centre
// (the highest lift at the top, where sample 1800 meets the follower), as
// `count` points round its rim.
struct Disc {
  double radius = 16, ecc = 2;
  Point centre() const { return {0, -ecc}; }
  std::vector<Point> rim(int count) const {
    std::vector<Point> p;
    for (int k = 0; k < count; ++k) {
      const double a = 2 * kPi * k / count;
      p.push_back({radius * std::cos(a), -ecc + radius * std::sin(a)});
    }
    return p;
  }
  double base_radius() const { return radius - ecc; }
};

// Cam point seen from the follower when the cam stands turned by `turn_deg`.
Point turned_back(Point p, double turn_deg) {
  const double c = std::cos(turn_deg * kDeg), s = std::sin(turn_deg * kDeg);
  return {p.x * c + p.y * s, -p.x * s + p.y * c};
}

// Where each kind meets sample i, written out here as the construction lays
// its contours: flat tappet and knife edge put sample i on the polar angle
// 90 + 0.1 i, the roller on 90 - 0.1 i, the finger meets sample i at
// 180 + 0.1 (i - 1) in its own frame.
double turn_of(FollowerKind kind, int i) {
  switch (kind) {
    case FollowerKind::roller:
      return 180 - 0.1 * i;
    case FollowerKind::finger_a:
    case FollowerKind::finger_b:
      return 180 + 0.1 * (i - 1);
    default:
      return 180 + 0.1 * i;
  }
}

// The valve lift of the disc under each follower, from circle geometry alone.
std::vector<double> disc_lift(const Disc& d, const analysis::FollowerGeometry& g) {
  std::vector<double> lift(analysis::kLiftSamples);
  const double r = g.roller_diameter / 2, e = g.roller_offset;
  for (int i = 0; i < analysis::kLiftSamples; ++i) {
    const double theta = 0.1 * i * kDeg;
    const Point c = turned_back(d.centre(), turn_of(g.kind, i));
    double v = 0;
    switch (g.kind) {
      case FollowerKind::flat_tappet:
        v = d.ecc * (1 - std::cos(theta));
        break;
      case FollowerKind::knife_edge:
        // The axis x = 0 leaves the disc at height -c.y + sqrt(R^2 - c.x^2).
        v = -c.y + std::sqrt(d.radius * d.radius - c.x * c.x) - d.base_radius();
        break;
      case FollowerKind::roller: {
        // Roller centre on x = e at distance R + r from the disc's centre.
        const double reach = d.radius + r;
        const double rest = std::sqrt((d.base_radius() + r) * (d.base_radius() + r) - e * e);
        v = -c.y + std::sqrt(reach * reach - (e - c.x) * (e - c.x)) - rest;
        break;
      }
      default: {
        // Roller centre on the circle of radius P round the hinge at distance
        // R + r from the disc's centre: the triangle hinge, roller centre,
        // disc centre gives the lever angle; the valve lift is its chord.
        const double C = g.camcenter_hinge, P = g.rollercenter_hinge, V = g.valvepoint_hinge;
        const double wx = c.x - C, wy = c.y, w = std::hypot(wx, wy);
        const double reach = d.radius + r, base = d.base_radius() + r;
        const double gamma =
            std::atan2(-wy, -wx) + std::acos((P * P + w * w - reach * reach) / (2 * P * w));
        const double gamma0 = std::acos((P * P + C * C - base * base) / (2 * P * C));
        v = 2 * V * std::sin((gamma - gamma0) / 2);
      }
    }
    lift[static_cast<std::size_t>(i)] = v;
  }
  return lift;
}

analysis::FollowerGeometry geometry(FollowerKind kind, const Disc& d) {
  analysis::FollowerGeometry g;
  g.kind = kind;
  g.base_circle_diameter = 2 * d.base_radius();
  g.roller_diameter = kind == FollowerKind::finger_a || kind == FollowerKind::finger_b ? 44 : 20;
  return g;
}

double max_error(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// The current model's follower settings and tables as analysis input, after
// a generate pass with raw spacing (the raw tables then keep the contour).
AnalysisInput input_from_generate_pass(int kind) {
  test::generate(kind, 3);
  AnalysisInput in;
  in.follower = follower_geometry(static_cast<FollowerKind>(kind));
  in.lift.assign(lift_table, lift_table + analysis::kLiftSamples);
  for (int i = 0; i < kSweepSteps; ++i) in.contour.push_back({raw_x[i], raw_y[i]});
  return in;
}

// A lobe of h(1 + cos u)/2, u = pi (theta - 180) / beta, over 180 +- beta
// degrees: its second derivative at the nose, -(h/2)(pi/beta)^2 per radian
// squared, is what the undercut hangs on.
std::vector<double> cosine_lobe(double h, double beta_deg) {
  return test::samples(3600, [=](int i) {
    const double u = kPi * (0.1 * i - 180) / beta_deg;
    return std::abs(u) < kPi ? h / 2 * (1 + std::cos(u)) : 0.0;
  });
}

}  // namespace

TEST(CamAnalysis, EccentricDiscUnderEveryFollower) {
  const Disc disc;
  for (FollowerKind kind : {FollowerKind::flat_tappet, FollowerKind::knife_edge,
                            FollowerKind::roller, FollowerKind::finger_a, FollowerKind::finger_b}) {
    for (double offset : {0.0, 5.0}) {
      if (offset != 0 && kind != FollowerKind::roller) continue;
      for (int points : {3600, 360}) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << " offset " << offset
                                        << " points " << points);
        analysis::FollowerGeometry g = geometry(kind, disc);
        g.roller_offset = offset;
        const std::vector<double> lift = disc_lift(disc, g);
        const analysis::Simulation sim = analysis::simulate_follower(g, disc.rim(points));
        // The simulation's own error: far below what a grinder holds (a
        // tenth of a micrometre is 1e-4 mm).
        EXPECT_LT(max_error(sim.lift, lift), points == 3600 ? 1e-7 : 1e-6);
      }
    }
  }
}

TEST(CamAnalysis, EccentricDiscLiftIsTheCosine) {
  // Flat tappet and knife edge on the rim lift e (1 - cos theta) and nearly
  // that: the same disc through the whole report.
  const Disc disc;
  AnalysisInput in;
  in.follower = geometry(FollowerKind::flat_tappet, disc);
  in.contour = disc.rim(3600);
  in.lift = test::samples(3600, [&](int i) { return disc.ecc * (1 - std::cos(0.1 * i * kDeg)); });
  const analysis::AnalysisReport report = analysis::analyse(in);
  EXPECT_LT(report.lift_error.max, 1e-8);
  // A circle of 16 mm, convex all round.
  EXPECT_NEAR(report.curvature.min_convex_radius, 16, 1e-6);
  ASSERT_EQ(report.curvature.radius_along.size(), 3600u);
  for (double r : report.curvature.radius_along) ASSERT_NEAR(r, 16, 1e-6);
  EXPECT_TRUE(report.curvature.concave.empty());
  EXPECT_FALSE(report.curvature.undercut);
  // s' = e sin theta per radian: the face needs 2e; R + s + s'' = R + e > 0.
  ASSERT_TRUE(report.flat_tappet);
  EXPECT_NEAR(report.flat_tappet->face_diameter_needed, 2 * disc.ecc, 1e-6);
  // On the rim itself: the disc touches the face at its centre's offset
  // from the axis, e sin(theta).
  EXPECT_NEAR(report.flat_tappet->face_diameter_on_contour, 2 * disc.ecc, 1e-6);
  EXPECT_TRUE(report.flat_tappet->undercut.empty());
  // Velocity e sin(theta) per radian, per degree e pi/180 at 90 and 270.
  EXPECT_NEAR(report.motion.max_velocity, disc.ecc * kDeg, 1e-8);
  EXPECT_NEAR(report.motion.max_velocity_at_deg, 90, 0.1);
  EXPECT_NEAR(report.motion.min_velocity_at_deg, 270, 0.1);
  EXPECT_NEAR(report.motion.min_acceleration, -disc.ecc * kDeg * kDeg, 1e-9);
  EXPECT_NEAR(report.motion.min_acceleration_at_deg, 180, 0.1);
  EXPECT_EQ(report.motion.acceleration_sign_changes, 2);
  EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
}

TEST(CamAnalysis, NarrowFaceRidesOnItsEdge) {
  // A face of 2h < 2e: where the disc's centre stands more than h beside the
  // axis, the face rests on its edge x = +-h, at the height where that line
  // leaves the disc: -c.y + sqrt(R^2 - (h - |c.x|)^2).
  const Disc disc;
  analysis::FollowerGeometry g = geometry(FollowerKind::flat_tappet, disc);
  g.face_diameter = 2;
  const double h = g.face_diameter / 2;
  std::vector<double> lift(analysis::kLiftSamples);
  for (int i = 0; i < analysis::kLiftSamples; ++i) {
    const Point c = turned_back(disc.centre(), turn_of(FollowerKind::flat_tappet, i));
    const double beside = std::max(0.0, std::abs(c.x) - h);
    lift[static_cast<std::size_t>(i)] =
        -c.y + std::sqrt(disc.radius * disc.radius - beside * beside) - disc.base_radius();
  }
  for (int points : {3600, 360}) {
    SCOPED_TRACE(points);
    const analysis::Simulation sim = analysis::simulate_follower(g, disc.rim(points));
    EXPECT_LT(max_error(sim.lift, lift), points == 3600 ? 1e-7 : 1e-6);
    for (double x : sim.face_offset) ASSERT_LE(std::abs(x), h + 1e-9);
  }
  // The face the contour asks for is still the full 2e.
  AnalysisInput in;
  in.follower = g;
  in.contour = disc.rim(3600);
  in.lift = lift;
  const analysis::AnalysisReport report = analysis::analyse(in);
  ASSERT_TRUE(report.flat_tappet);
  EXPECT_NEAR(report.flat_tappet->face_diameter_on_contour, 2 * disc.ecc, 1e-6);
  EXPECT_LT(report.lift_error.max, 1e-7);
}

TEST(CamAnalysis, GrindingWheelOnTheDisc) {
  // A wheel of radius W on the ray at polar angle 90 + A touches the disc
  // when its centre is R + W from the disc's centre c: distance
  // c.u + sqrt((R + W)^2 - (c x u)^2).
  const Disc disc;
  AnalysisInput in;
  in.follower = geometry(FollowerKind::knife_edge, disc);
  in.contour = disc.rim(3600);
  in.lift = disc_lift(disc, in.follower);
  in.wheel_diameter = 300;
  in.wheel_step_deg = 0.5;
  const analysis::AnalysisReport report = analysis::analyse(in);
  ASSERT_TRUE(report.wheel);
  ASSERT_EQ(report.wheel->positions.size(), 720u);
  const Point c = disc.centre();
  const double reach = disc.radius + 150;
  for (const analysis::WheelPosition& w : report.wheel->positions) {
    const double a = (90 + w.angle_deg) * kDeg;
    const double along = c.x * std::cos(a) + c.y * std::sin(a);
    const double across = c.x * std::sin(a) - c.y * std::cos(a);
    ASSERT_NEAR(w.distance, along + std::sqrt(reach * reach - across * across), 1e-8)
        << w.angle_deg;
  }
  EXPECT_TRUE(report.wheel->tighter_concave.empty());
}

TEST(CamAnalysis, WheelBridgingAConcaveFlankCutsIntoNoPoint) {
  // The knife-edge contour of a 10 mm cosine lobe over +-60 degrees is
  // concave at the foot of its flanks (r^2 + 2 r'^2 - r r'' < 0 there), so
  // an 80 mm wheel bridges them and its contact jumps from one lip to the
  // other. For each of its positions the least distance at which no listed
  // point lies inside it is found here point by point; the wheel must stand
  // there, give or take what the curve bulges between points.
  const std::vector<double> lift = cosine_lobe(10, 60);
  std::vector<Point> contour;
  for (int i = 0; i < analysis::kLiftSamples; ++i) {
    const double a = (90 + 0.1 * i) * kDeg, r = 14 + lift[static_cast<std::size_t>(i)];
    contour.push_back({r * std::cos(a), r * std::sin(a)});
  }
  const double w = 40;
  std::vector<double> angles;
  for (int k = 0; k < 720; ++k) angles.push_back(0.5 * k);
  const std::vector<double> distance = analysis::radial_roller_distances(contour, w, angles);
  double worst_cut = 0, worst_gap = 0;
  for (std::size_t k = 0; k < angles.size(); ++k) {
    const double a = (90 + angles[k]) * kDeg, ux = std::cos(a), uy = std::sin(a);
    double least = 0;
    for (const Point& p : contour) {
      const double along = p.x * ux + p.y * uy, across = p.x * uy - p.y * ux;
      if (std::abs(across) <= w)
        least = std::max(least, along + std::sqrt(w * w - across * across));
    }
    worst_cut = std::max(worst_cut, least - distance[k]);
    worst_gap = std::max(worst_gap, distance[k] - least);
  }
  EXPECT_LT(worst_cut, 1e-9);
  EXPECT_LT(worst_gap, 1e-4);
}

TEST(CamAnalysis, FlatTappetUndercutAndItsBaseCircle) {
  // Cosine lobe h = 10 over +-40 degrees: k = pi / beta = 4.5 per radian.
  // R + s + s'' = R + h/2 + (h/2)(1 - k^2) cos u is least at the nose, so the
  // base circle radius must reach h (k^2/2 - 1) = 91.25 mm: 182.5 mm across.
  // With R = 14 it goes below 0 where cos u > 19 / (5 (k^2 - 1)) = 0.19740,
  // |u| < 78.62 degrees of u, that is 180 -+ 17.47 degrees.
  AnalysisInput in;
  in.follower.kind = FollowerKind::flat_tappet;
  in.follower.base_circle_diameter = 28;
  in.lift = cosine_lobe(10, 40);
  in.contour = Disc().rim(3600);  // any contour: the verdict comes from the lift
  const analysis::AnalysisReport report = analysis::analyse(in);
  ASSERT_TRUE(report.flat_tappet);
  EXPECT_NEAR(report.flat_tappet->min_base_circle_diameter, 182.5, 0.01);
  ASSERT_EQ(report.flat_tappet->undercut.size(), 1u);
  EXPECT_NEAR(report.flat_tappet->undercut[0].from_deg, 162.53, 0.11);
  EXPECT_NEAR(report.flat_tappet->undercut[0].to_deg, 197.47, 0.11);
  // The face must reach 2 max |s'| = h k = 45 mm across.
  EXPECT_NEAR(report.flat_tappet->face_diameter_needed, 45, 0.01);
  bool said = false;
  for (const std::string& w : report.warnings)
    said |= w ==
            "Flat tappet: the contour is undercut between 162.6 and 197.4 degrees; a base "
            "circle of at least 182.5 mm avoids it";
  EXPECT_TRUE(said) << testing::PrintToString(report.warnings);
}

TEST(CamAnalysis, FlatTappetUndercutShowsOnTheConstructedContour) {
  // The construction lays the face envelope regardless: where R + s + s'' < 0
  // it runs backwards and crosses itself; here so far (s' reaches 22 mm) that
  // the tappet rides on the loops thrown out sideways, millimetres off.
  test::set_lift(cosine_lobe(10, 40));
  const analysis::AnalysisReport report = analysis::analyse(input_from_generate_pass(0));
  EXPECT_TRUE(report.curvature.undercut);
  EXPECT_GT(report.lift_error.max, 1.0);
}

TEST(CamAnalysis, RollerUndercutAndItsBaseCircle) {
  // Same lobe, roller of r = 10 on the centre line. The roller centre's path
  // rho = R + r + s bends tightest at the nose (rho' = 0) with radius
  // rho^2 / (rho - s''), s'' = -(h/2) k^2. It equals r when
  // X = R + r + h solves X^2 - r X - r (h/2) k^2 = 0:
  // X = (10 + sqrt(100 + 4050)) / 2 = 37.2102, R = 17.2102, 34.4205 mm across.
  // At R = 14 the nose radius is 34^2 / (34 + 101.25) = 8.547 mm < 10.
  AnalysisInput in;
  in.follower.kind = FollowerKind::roller;
  in.follower.base_circle_diameter = 28;
  in.follower.roller_diameter = 20;
  in.lift = cosine_lobe(10, 40);
  in.contour = Disc().rim(3600);
  const analysis::AnalysisReport report = analysis::analyse(in);
  ASSERT_TRUE(report.roller);
  EXPECT_NEAR(report.roller->min_base_circle_diameter, 34.4205, 0.002);
  EXPECT_NEAR(report.roller->min_path_radius, 34.0 * 34.0 / (34 + 101.25), 0.01);
  EXPECT_NEAR(report.roller->path_radius_at_deg, 180, 0.1);
  ASSERT_EQ(report.roller->undercut.size(), 1u);
  EXPECT_LT(report.roller->undercut[0].from_deg, 180);
  EXPECT_GT(report.roller->undercut[0].to_deg, 180);
  // Pressure angle without offset: atan(s' / (R + r + s)), largest on the
  // flanks; here it passes 30 degrees.
  EXPECT_GT(report.roller->max_pressure_angle_deg, 30);
  int roller_warnings = 0;
  for (const std::string& w : report.warnings) roller_warnings += w.rfind("Roller: ", 0) == 0;
  EXPECT_EQ(roller_warnings, 2);
}

TEST(CamAnalysis, PressureAngleOfTheDiscWithOffset) {
  // Roller centre path of the disc: a circle of radius R + r round the disc
  // centre. The normal at the roller centre points at the disc centre; the
  // pressure angle is its lean from the axis. At the peak (sample 1800) the
  // disc centre lies straight below on the cam's axis, the roller centre at
  // x = e: the lean is asin(e / (R + r)).
  const Disc disc;
  analysis::FollowerGeometry g = geometry(FollowerKind::roller, disc);
  g.roller_offset = 5;
  AnalysisInput in;
  in.follower = g;
  in.contour = disc.rim(3600);
  in.lift = disc_lift(disc, g);
  const analysis::AnalysisReport report = analysis::analyse(in);
  ASSERT_TRUE(report.roller);
  // Largest where the centre-to-centre line leans most from the axis: the
  // lean is asin((e - c'.x) / (R + r)) with c'.x = e sin(theta) here, at
  // most asin((5 + 2) / 26).
  EXPECT_NEAR(report.roller->max_pressure_angle_deg, std::asin(7.0 / 26) / kDeg, 0.01);
  EXPECT_LT(report.lift_error.max, 1e-7);
  // And sample by sample, with the disc centre turned into the follower's
  // frame as the roller meets that sample.
  ASSERT_EQ(report.roller->pressure_angle_along.size(), 3600u);
  const double reach = disc.radius + g.roller_diameter / 2;
  for (int i = 0; i < 3600; i += 7) {
    const Point c = turned_back(disc.centre(), turn_of(FollowerKind::roller, i));
    const double lean = std::asin((g.roller_offset - c.x) / reach) / kDeg;
    ASSERT_NEAR(std::abs(report.roller->pressure_angle_along[static_cast<std::size_t>(i)]),
                std::abs(lean), 0.01)
        << i;
  }
}

TEST(CamAnalysis, ClassicConstructionsOnASoundLobe) {
  // The contours of the classic construction for a gentle lobe: the flat
  // face and the knife edge reproduce the lift to the table's rounding, the
  // roller without offset to a micrometre; none gives a warning.
  for (int kind : {0, 1, 4}) {
    SCOPED_TRACE(kind);
    reset_all();
    std::vector<double> lift = test::cycloidal_lift(8, 240);
    for (double& v : lift) v = std::round(v * 1e4) / 1e4;
    test::set_lift(lift);
    const analysis::AnalysisReport report = analysis::analyse(input_from_generate_pass(kind));
    EXPECT_LT(report.lift_error.max, kind == 1 ? 1e-3 : 5e-4);
    EXPECT_FALSE(report.curvature.undercut);
    EXPECT_TRUE(report.curvature.concave.empty());
    EXPECT_LE(report.motion.acceleration_sign_changes, 4);
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    EXPECT_EQ(analysis::summary_line(report).substr(0, 32), "Contour check: max lift error 0.");
    EXPECT_NE(analysis::summary_line(report).find(" mm, no warnings"), std::string::npos);
  }
}

TEST(CamAnalysis, ClassicFingerAndOffsetRollerMissByMicrometres) {
  // The roller with offset and the finger lean their contact by estimates;
  // what that costs must show, and stay at the micrometre scale a wrong
  // convention (millimetres) would not.
  const std::vector<double> lift = test::cycloidal_lift(8, 240);
  for (int kind : {1, 2, 3}) {
    SCOPED_TRACE(kind);
    reset_all();
    test::set_lift(lift);
    if (kind == 1) form5.follower_offset.set_value(6.5);
    const analysis::AnalysisReport report = analysis::analyse(input_from_generate_pass(kind));
    EXPECT_GT(report.lift_error.max, 1e-3);
    EXPECT_LT(report.lift_error.max, 2e-2);
  }
}

TEST(CamAnalysis, NoisyTableIsCalledNoisy) {
  // A dial gauge read to 0.01 mm with its own scatter of a few hundredths.
  std::mt19937 random(7);
  std::normal_distribution<double> scatter(0, 0.01);
  std::vector<double> lift = test::cycloidal_lift(8, 240);
  for (double& v : lift)
    if (v > 0) v = std::round((v + scatter(random)) * 100) / 100;
  AnalysisInput in;
  in.follower.kind = FollowerKind::knife_edge;
  in.lift = lift;
  in.contour = Disc().rim(360);
  const analysis::AnalysisReport report = analysis::analyse(in);
  EXPECT_NEAR(report.motion.resolution, 0.01, 1e-12);
  EXPECT_GT(report.motion.acceleration_sign_changes, 12);
  const std::string expected =
      "The lift table is noisy: its acceleration changes sign " +
      std::to_string(report.motion.acceleration_sign_changes) +
      " times. Import it with conditioning to smooth it (\"File\", \"Import lift table...\"; "
      "--condition with the batch tool)";
  EXPECT_NE(std::find(report.warnings.begin(), report.warnings.end(), expected),
            report.warnings.end());
}

TEST(CamAnalysis, ManyUndercutStretchesMakeOneWarningEach) {
  // A sound lobe with a ripple of 0.01 mm, 60 waves a turn: s'' swings by
  // 0.01 x 60^2 = 36 mm per radian squared, so R + s + s'' and the roller
  // centre's path go below the follower's reach at every crest, dozens of
  // stretches. Each follower says so once, with how many and where.
  std::vector<double> lift = cosine_lobe(6, 80);
  for (int i = 0; i < 3600; ++i)
    lift[static_cast<std::size_t>(i)] += 0.01 * (1 + std::sin(60 * 0.1 * i * kPi / 180));
  for (FollowerKind kind : {FollowerKind::flat_tappet, FollowerKind::roller}) {
    SCOPED_TRACE(static_cast<int>(kind));
    AnalysisInput in;
    in.follower.kind = kind;
    in.lift = lift;
    in.contour = Disc().rim(3600);
    const analysis::AnalysisReport report = analysis::analyse(in);
    const std::vector<analysis::Stretch>& stretches =
        kind == FollowerKind::flat_tappet ? report.flat_tappet->undercut : report.roller->undercut;
    ASSERT_GT(stretches.size(), 30u);
    const std::string head =
        std::string(kind == FollowerKind::flat_tappet ? "Flat tappet" : "Roller") +
        ": the contour is undercut";
    std::vector<std::string> said;
    for (const std::string& w : report.warnings)
      if (w.rfind(head, 0) == 0) said.push_back(w);
    ASSERT_EQ(said.size(), 1u) << testing::PrintToString(report.warnings);
    EXPECT_EQ(
        said[0].rfind(head + " in " + std::to_string(stretches.size()) + " stretches between " +
                          analysis::fixed(stretches.front().from_deg, 1) + " and " +
                          analysis::fixed(stretches.back().to_deg, 1) + " degrees",
                      0),
        0u)
        << said[0];
  }
}

TEST(CamAnalysis, TableResolution) {
  struct Case {
    std::vector<double> values;
    double q;
  };
  const Case cases[] = {{{0, 1.25, 3.5}, 0.01}, {{0, 0.0001, 7.1234}, 0.0001},
                        {{0, 2, 7}, 1},         {{0, 0.000123 * 25.4, 0.5 * 25.4}, 25.4e-6},
                        {{0, 0.1 / 3}, 0},      {{0, 0}, 0}};
  for (const Case& c : cases) EXPECT_NEAR(analysis::table_resolution(c.values), c.q, 1e-15);
}

TEST(CamAnalysis, ConcaveStretchAndWheelTighterThanIt) {
  // A disc of 16 mm with a shallow dent: an arc of radius 5 mm cut inwards
  // at the bottom. The dent is concave with radius 5 mm; a wheel of 20 mm
  // diameter (radius 10) cannot follow it.
  std::vector<Point> p;
  // The dent spans 143 points either side of the bottom, so that its rims
  // are points of the contour.
  const double R = 16, r = 5, half = 2 * kPi * 143 / 3600;
  const Point a{R * std::cos(kPi / 2 - half), R * std::sin(kPi / 2 - half)};
  // Centre of the dent's arc outside the disc, below it on the y axis.
  const double cy = a.y + std::sqrt(r * r - a.x * a.x);
  for (int k = 0; k < 3600; ++k) {
    const double t = 2 * kPi * k / 3600;
    Point q{R * std::cos(t), R * std::sin(t)};
    if (std::abs(k - 900) < 143) {
      const double x = q.x;
      q = {x, cy - std::sqrt(r * r - x * x)};
    }
    p.push_back(q);
  }
  std::vector<double> angles(p.size(), 0);
  const analysis::CurvatureReport c = analysis::curvature_of(p, angles);
  ASSERT_EQ(c.concave.size(), 1u);
  EXPECT_NEAR(c.concave[0].min_radius, 5, 0.05);
  EXPECT_FALSE(c.undercut);
  AnalysisInput in;
  in.follower.kind = FollowerKind::knife_edge;
  in.follower.base_circle_diameter = 2 * (cy - r);
  in.lift.assign(3600, 0);
  in.contour = p;
  in.wheel_diameter = 20;
  const analysis::AnalysisReport report = analysis::analyse(in);
  ASSERT_TRUE(report.wheel);
  ASSERT_EQ(report.wheel->tighter_concave.size(), 1u);
  // Straight down (angle 0) the wheel bridges the dent, resting on its rims
  // at (+-a.x, a.y): centre at a.y + sqrt(100 - a.x^2).
  EXPECT_NEAR(report.wheel->positions[0].distance, a.y + std::sqrt(100 - a.x * a.x), 1e-3);
}

TEST(CamAnalysis, InputItCannotJudge) {
  AnalysisInput in;
  in.lift.assign(100, 0);
  in.contour = Disc().rim(360);
  analysis::AnalysisReport report = analysis::analyse(in);
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_EQ(report.warnings[0],
            "The contour cannot be checked: the lift table has 100 samples, not 3600");
  EXPECT_EQ(analysis::summary_line(report), "Contour check: max lift error 0.0000 mm, 1 warning");
  in.lift.assign(3600, 0);
  in.follower.kind = FollowerKind::roller;
  in.follower.roller_offset = 40;
  EXPECT_EQ(analysis::analyse(in).warnings.at(0),
            "The contour cannot be checked: the roller cannot reach the base circle on its axis");

  // Lengths far below a micrometre: nothing to grind, and subnormal numbers
  // that made one check run for seconds.
  in.follower.roller_offset = 0;
  in.follower.roller_diameter = 4e-320;
  EXPECT_EQ(analysis::analyse(in).warnings.at(0),
            "The contour cannot be checked: the follower has a length of less than a micrometre");
  in.follower = {};
  in.follower.base_circle_diameter = 8e-320;
  std::vector<Point> tiny = in.contour;
  for (Point& p : tiny) p = {p.x * 1e-320, p.y * 1e-320};
  for (const std::vector<Point>& contour : {tiny, in.contour}) {
    in.contour = contour;
    const std::vector<std::string> w = analysis::analyse(in).warnings;
    EXPECT_TRUE(w.size() == 1 && w[0].find("less than a micrometre") != std::string::npos)
        << testing::PrintToString(w);
  }
  in.follower = {};
  in.wheel_diameter = 1e-310;
  const analysis::AnalysisReport no_wheel = analysis::analyse(in);
  EXPECT_FALSE(no_wheel.wheel);
  EXPECT_NE(std::find(no_wheel.warnings.begin(), no_wheel.warnings.end(),
                      "The grinding wheel is less than a micrometre across: it is not placed"),
            no_wheel.warnings.end());
}

TEST(CamAnalysis, TwoAtOnceAsOneAfterTheOther) {
  // Nothing is kept between calls: two different checks on two threads give
  // what each gives alone.
  const Disc disc;
  AnalysisInput a, b;
  a.follower = geometry(FollowerKind::roller, disc);
  a.follower.roller_offset = 4;
  a.contour = disc.rim(3600);
  a.lift = disc_lift(disc, a.follower);
  a.wheel_diameter = 200;
  b.follower = geometry(FollowerKind::finger_a, disc);
  b.contour = disc.rim(720);
  b.lift = cosine_lobe(6, 70);
  const analysis::AnalysisReport alone_a = analysis::analyse(a), alone_b = analysis::analyse(b);
  analysis::AnalysisReport together_a, together_b;
  std::thread first([&] { together_a = analysis::analyse(a); });
  std::thread second([&] { together_b = analysis::analyse(b); });
  first.join();
  second.join();
  EXPECT_EQ(together_a.lift_error.max, alone_a.lift_error.max);
  EXPECT_EQ(together_a.roller->max_pressure_angle_deg, alone_a.roller->max_pressure_angle_deg);
  EXPECT_EQ(together_a.wheel->positions.back().distance, alone_a.wheel->positions.back().distance);
  EXPECT_EQ(together_b.lift_error.max, alone_b.lift_error.max);
  EXPECT_EQ(together_b.motion.max_abs_jerk, alone_b.motion.max_abs_jerk);
  EXPECT_EQ(together_b.warnings, alone_b.warnings);
}

TEST(CamAnalysis, CornerOfTheContourIsNotRoundedOff) {
  // A spike on the disc: one point 0.5 mm outside the rim at the top. While
  // it is the highest point under the flat face or the knife edge's axis
  // passes it, the follower stands on it: lift from the spike's projection,
  // never above it, and elsewhere the disc's.
  const Disc disc;
  std::vector<Point> rim = disc.rim(3600);
  rim[2700] = {0, -disc.ecc - disc.radius - 0.5};  // straight up: angle 270
  AnalysisInput in;
  in.follower = geometry(FollowerKind::flat_tappet, disc);
  in.contour = rim;
  const Point spike = rim[2700];
  in.lift = test::samples(3600, [&](int i) {
    const double theta = 0.1 * i * kDeg;
    const Point d = turned_back(spike, turn_of(FollowerKind::flat_tappet, i));
    return std::max(disc.ecc * (1 - std::cos(theta)), -d.y - disc.base_radius());
  });
  const analysis::Simulation sim = analysis::simulate_follower(in.follower, in.contour);
  EXPECT_LT(max_error(sim.lift, in.lift), 1e-6);
}

TEST(CamAnalysis, MotionCurvesOfACycloidInClosedForm) {
  // s = h (2u - sin(4 pi u) / (2 pi)) on the rise, u = (theta - 110) / 140
  // up to 0.5, and its mirror on the return: velocity h (2 - 2 cos 4 pi u) /
  // D, acceleration 8 pi h sin(4 pi u) / D^2, jerk 32 pi^2 h cos(4 pi u) /
  // D^3 per degree (D = 140 degrees), the signs turned on the return.
  const double h = 10, D = 140, start = 110;
  test::set_lift(test::cycloidal_lift(h, D));
  const analysis::AnalysisReport report = analysis::analyse(input_from_generate_pass(4));
  const analysis::Curves& c = report.curves;
  ASSERT_EQ(c.velocity.size(), 3600u);
  ASSERT_EQ(c.acceleration.size(), 3600u);
  ASSERT_EQ(c.jerk.size(), 3600u);
  const double v_peak = 4 * h / D, a_peak = 8 * kPi * h / (D * D),
               j_peak = 32 * kPi * kPi * h / (D * D * D);
  for (int i = 0; i < 3600; ++i) {
    const double u = (0.1 * i - start) / D;
    const double w = 4 * kPi * u, turn = u <= 0.5 ? 1 : -1;
    const bool lobe = u > 0 && u < 1;
    const double v = lobe ? turn * h * (2 - 2 * std::cos(w)) / D : 0;
    const double a = lobe ? turn * 8 * kPi * h * std::sin(w) / (D * D) : 0;
    const double j = lobe ? turn * 32 * kPi * kPi * h * std::cos(w) / (D * D * D) : 0;
    const auto k = static_cast<std::size_t>(i);
    ASSERT_NEAR(c.lift[k],
                lobe ? (u <= 0.5 ? h * (2 * u - std::sin(w) / (2 * kPi))
                                 : h * (2 - 2 * u + std::sin(w) / (2 * kPi)))
                     : 0,
                1e-6)
        << i;
    ASSERT_NEAR(c.velocity[k], v, 1e-5 * v_peak) << i;
    ASSERT_NEAR(c.acceleration[k], a, 2e-3 * a_peak) << i;
    // The jerk jumps at both ends and at the nose; elsewhere it follows.
    if (std::abs(u) > 0.01 && std::abs(u - 0.5) > 0.01 && std::abs(u - 1) > 0.01) {
      ASSERT_NEAR(c.jerk[k], j, 2e-2 * j_peak) << i;
    }
  }
}

TEST(CamAnalysis, LiftErrorCurveIsTheFollowerLessTheTable) {
  // The disc under the flat tappet lifts e (1 - cos theta) exactly; a table
  // that asks 0.02 mm more between 100 and 101 degrees is missed by that
  // much there and nowhere else.
  const Disc disc;
  AnalysisInput in;
  in.follower = geometry(FollowerKind::flat_tappet, disc);
  in.contour = disc.rim(3600);
  in.lift = test::samples(3600, [&](int i) {
    return disc.ecc * (1 - std::cos(0.1 * i * kDeg)) + (i >= 1000 && i <= 1010 ? 0.02 : 0);
  });
  const analysis::AnalysisReport report = analysis::analyse(in);
  const analysis::Curves& c = report.curves;
  ASSERT_EQ(c.lift_error.size(), 3600u);
  EXPECT_TRUE(c.corrected_lift_error.empty());
  for (int i = 0; i < 3600; ++i)
    ASSERT_NEAR(c.lift_error[static_cast<std::size_t>(i)], i >= 1000 && i <= 1010 ? -0.02 : 0, 1e-8)
        << i;
  EXPECT_NEAR(report.lift_error.max, 0.02, 1e-8);
  EXPECT_GE(report.lift_error.at_deg, 100);
  EXPECT_LE(report.lift_error.at_deg, 101);
  // The face is touched where the disc centre stands off the axis:
  // e sin(theta) to one side, then the other.
  ASSERT_EQ(c.contact_offset.size(), 3600u);
  const double side = c.contact_offset[900] > 0 ? 1 : -1;
  for (int i = 0; i < 3600; i += 5)
    ASSERT_NEAR(side * c.contact_offset[static_cast<std::size_t>(i)],
                disc.ecc * std::sin(0.1 * i * kDeg), 1e-6)
        << i;
}

TEST(CamAnalysis, CurvesOnlyOfTheFollowerKind) {
  const Disc disc;
  for (FollowerKind kind : {FollowerKind::flat_tappet, FollowerKind::roller, FollowerKind::finger_a,
                            FollowerKind::knife_edge}) {
    SCOPED_TRACE(static_cast<int>(kind));
    AnalysisInput in;
    in.follower = geometry(kind, disc);
    in.contour = disc.rim(3600);
    in.lift = disc_lift(disc, in.follower);
    in.corrected = disc.rim(360);
    const analysis::AnalysisReport report = analysis::analyse(in);
    EXPECT_EQ(report.curves.corrected_lift_error.size(), 3600u);
    EXPECT_EQ(report.curves.contact_offset.size(), kind == FollowerKind::flat_tappet ? 3600u : 0u);
    const analysis::RollerReport* path = report.roller   ? &*report.roller
                                         : report.finger ? &*report.finger
                                                         : nullptr;
    const bool rolls = kind == FollowerKind::roller || kind == FollowerKind::finger_a;
    EXPECT_EQ(path != nullptr, rolls);
    if (path) {
      EXPECT_EQ(path->pressure_angle_along.size(), 3600u);
      EXPECT_EQ(path->path_radius_along.size(), 3600u);
    }
  }
  // A report that stopped before the curves has none.
  AnalysisInput none;
  EXPECT_TRUE(analysis::analyse(none).curves.lift.empty());
}
