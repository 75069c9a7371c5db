// SPDX-License-Identifier: GPL-3.0-or-later
// Cam analysis: checks a computed contour against the lift it was made for,
// and says where the lobe cannot be made with the chosen follower.
//
// Pure: values in, a report out. Nothing here reads the window's tables or
// controls, draws or keeps state between calls, so the window and the batch
// tool can run it after every calculation on whatever contour they hold.
//
// Angles in the report are those of the prepared lift table: sample i at
// 0.1 i degrees, the highest lift at 180. Lengths are millimetres.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/units.h"
#include "geometry/follower.h"

namespace veltrano::analysis {

// The follower as the construction used it, and the points of a contour, are
// the geometry layer's values.
using veltrano::Construction;
using veltrano::FollowerGeometry;
using veltrano::Point;

inline constexpr int kLiftSamples = kSweepSteps;

struct AnalysisInput {
  FollowerGeometry follower;
  // The construction that made the contour: the check is the same for both,
  // the report names it.
  Construction construction = Construction::classic;
  // The prepared valve lift: kLiftSamples values, sample i at 0.1 i degrees.
  std::vector<double> lift;
  // The contour as computed, in the order of its computation, and the
  // corrected (equal-step) points when there are any.
  std::vector<Point> contour;
  std::vector<Point> corrected;
  // Grinding wheel: none when 0. Its centre is listed at every step of
  // wheel_step_deg around the cam.
  double wheel_diameter = 0;
  double wheel_step_deg = 1;
};

struct LiftError {
  double max = 0;  // largest |simulated - prepared| valve lift, mm
  double rms = 0;
  double at_deg = 0;  // where the largest lies
};

struct Stretch {
  double from_deg = 0, to_deg = 0;
  double min_radius = 0;  // tightest radius of curvature in it, mm (positive)
};

struct CurvatureReport {
  // Smallest radius where the contour is convex, and where; 0 and 0 when it
  // is nowhere convex.
  double min_convex_radius = 0;
  double at_deg = 0;
  std::vector<Stretch> concave;
  // The contour crosses itself or turns back.
  bool undercut = false;
  std::optional<double> undercut_at_deg;
  // Along the contour, point by point: the signed radius of curvature
  // (positive where convex, infinite where straight) and the lift angle.
  std::vector<double> radius_along;
  std::vector<double> angle_along;
};

struct FlatTappetReport {
  double face_diameter_needed = 0;  // 2 max |s'|
  double face_diameter = 0;
  // Twice the farthest the simulated tappet is touched from its axis on the
  // raw contour: the face width the contour itself asks for.
  double face_diameter_on_contour = 0;
  // Smallest base circle diameter with R + s + s'' >= 0 everywhere (0 when
  // any would do); the stretches where the present one gives < 0.
  double min_base_circle_diameter = 0;
  std::vector<Stretch> undercut;  // min_radius: the most negative R + s + s'', as |.|
};

struct RollerReport {
  double max_pressure_angle_deg = 0;  // largest |pressure angle|
  double at_deg = 0;
  // Smallest radius of curvature where the roller centre's path is convex.
  double min_path_radius = 0;
  double path_radius_at_deg = 0;
  // Smallest base circle diameter whose path nowhere bends tighter than the
  // roller (0 when any would do, NaN when none the finger reaches does); the
  // stretches where the present one does.
  double min_base_circle_diameter = 0;
  std::vector<Stretch> undercut;
  // Per lift sample: the signed pressure angle (degrees) and the signed
  // radius of curvature of the roller centre's path (mm, positive where it
  // bends round the cam centre; infinite where straight).
  std::vector<double> pressure_angle_along;
  std::vector<double> path_radius_along;
};

struct MotionReport {
  // Of the prepared (valve) lift, per cam degree, from the fitted spline.
  double max_velocity = 0, max_velocity_at_deg = 0;
  double min_velocity = 0, min_velocity_at_deg = 0;
  double max_acceleration = 0, max_acceleration_at_deg = 0;
  double min_acceleration = 0, min_acceleration_at_deg = 0;
  double max_abs_jerk = 0, max_abs_jerk_at_deg = 0;
  int acceleration_sign_changes = 0;
  double resolution = 0;  // the rounding step found in the table (0: none)
};

struct WheelPosition {
  double angle_deg = 0;  // cam angle of the step, as in the corrected list
  double distance = 0;   // cam centre to wheel centre, mm
};

struct WheelReport {
  double diameter = 0;
  std::vector<WheelPosition> positions;
  std::vector<Stretch> tighter_concave;
};

// The curves behind the figures, one value per lift sample (sample i at
// 0.1 i degrees), NaN where there is none. Empty when the check stopped
// before it got to them.
struct Curves {
  // The prepared lift through the fitted spline, and its motion per cam
  // degree: mm, mm/deg, mm/deg2, mm/deg3.
  std::vector<double> lift, velocity, acceleration, jerk;
  // Valve lift of the follower put on the raw contour, less the prepared
  // lift (mm); the same on the corrected points (empty without them).
  std::vector<double> lift_error, corrected_lift_error;
  // Flat tappet: where the face touches the raw contour, signed, from its
  // axis (mm, on the cam's scale); empty for the other kinds.
  std::vector<double> contact_offset;
};

struct AnalysisReport {
  FollowerKind follower = FollowerKind::flat_tappet;
  Construction construction = Construction::classic;
  LiftError lift_error;
  std::optional<LiftError> corrected_lift_error;
  CurvatureReport curvature;
  std::optional<FlatTappetReport> flat_tappet;
  std::optional<RollerReport> roller;  // roller follower
  std::optional<RollerReport> finger;  // either finger kind
  MotionReport motion;
  std::optional<WheelReport> wheel;
  std::vector<std::string> warnings;
  Curves curves;
};

// The whole check. An input it cannot judge (too few points, lift table of
// the wrong length, a geometry without a rest position) gives a report whose
// warnings say so.
AnalysisReport analyse(const AnalysisInput& input);

// One line for a status bar, e.g.
// "Contour check: max lift error 0.0043 mm, no warnings" for a contour of the
// classic construction, "Contour check (exact construction): max lift error
// 0.0000 mm, no warnings" for one of the exact.
std::string summary_line(const AnalysisReport& report);

// Number text with a dot, whatever the process locale.
std::string fixed(double value, int decimals);

}  // namespace veltrano::analysis
