// SPDX-License-Identifier: GPL-3.0-or-later
// The prepared lift as a value, and the rules that tie a lift sample to the
// cam: where the follower meets it, which sample a cam angle names, and the
// cam lift a follower on a rocker asks for.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "base/errors.h"
#include "base/units.h"
#include "geometry/follower.h"

namespace veltrano {

// Entry i of a table, and 0 beyond what it stores: a lift table holds 0
// beyond its curve.
inline double entry_or_zero(std::span<const double> table, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < table.size() ? table[static_cast<std::size_t>(i)]
                                                              : 0.0;
}

// The lift curve as the constructions read it: sample i at 0.1 i degrees of
// the centred curve, its highest lift at 1800 (kPeakIndex). It views two
// tables that its holder keeps (the window's lift_table and slope_table, or a
// caller's own), so a calculation passes them on without a copy.
struct PreparedLift {
  // Valve lift, mm.
  std::span<const double> lift;
  // The forward difference (lift[i + 1] - lift[i]) x 10, mm per degree, as
  // the preparation made it: 0 just before the curve, not the rise to it.
  std::span<const double> slope;

  double lift_at(int i) const { return entry_or_zero(lift, i); }
  double slope_at(int i) const { return entry_or_zero(slope, i); }
};

// Where the follower of a kind meets lift sample i, as one angle in two forms:
// - turn_deg, the turn of the cam then: a point of the follower's own frame
//   (follower on top, y downwards) lies in cam coordinates at its polar angle
//   plus this turn;
// - polar_deg, the polar angle in the unturned cam of the direction in which
//   the follower meets it (straight up in the follower's frame), which is the
//   turn less 90 degrees.
// Flat tappet and knife edge meet sample i at the turn 180 + 0.1 i, the roller
// at 180 - 0.1 i, and the finger one sample later, at 180 + 0.1 (i - 1): each
// of its contact points comes from three successive samples and belongs to the
// middle one. Within the 3600 samples from the first the finger meets, both
// forms are reached step by step, 0.1 degree at a time from 180 and from 90, as
// the contours have always been laid out, so a construction gets its angles to
// the last bit; beyond, they are computed in one step.
struct SampleAngle {
  double turn_deg;
  double polar_deg;
};

namespace sample_steps {

// An angle stepped 0.1 degree at a time through a turn of samples, worked out
// by the compiler: constants, the same on every call and every thread.
struct Steps {
  double at[kSweepSteps];
};

constexpr Steps stepped(double start, double step) {
  Steps s{};
  double a = start;
  for (int i = 0; i < kSweepSteps; ++i) {
    s.at[i] = a;
    a += step;
  }
  return s;
}

inline constexpr Steps kTurnUp = stepped(180, 0.1);
inline constexpr Steps kPolarUp = stepped(90, 0.1);
inline constexpr Steps kTurnDown = stepped(180, -0.1);
inline constexpr Steps kPolarDown = stepped(90, -0.1);

}  // namespace sample_steps

// The first sample the follower of a kind meets: 1 for the finger, else 0.
constexpr int first_sample(FollowerKind kind) { return is_finger(kind) ? 1 : 0; }

// Inline: every construction asks it once per point.
inline SampleAngle sample_angle(FollowerKind kind, int sample) {
  using namespace sample_steps;
  const bool down = kind == FollowerKind::roller;
  const int step = sample - first_sample(kind);
  if (step >= 0 && step < kSweepSteps)
    return down ? SampleAngle{kTurnDown.at[step], kPolarDown.at[step]}
                : SampleAngle{kTurnUp.at[step], kPolarUp.at[step]};
  const double turned = (down ? -0.1 : 0.1) * step;
  return {180 + turned, 90 + turned};
}

// The entry of a lift table of kTableSize at a cam angle: 10 x trunc(degrees).
// An angle that would take it outside the table is wrapped by whole turns, so
// a follower always stands on the contour.
int sample_at_degrees(double degrees);

// A rocker ratio of 0 divides every lift by zero. A lift of 0 would only give
// 0/0 (no error, no point), so a curve without lift would end without a word
// and with "nan" in the result fields: the division by zero is raised where
// the first lift is divided, whatever the lift.
inline void check_rocker_ratio(const FollowerGeometry& g) {
  if (g.rocker_ratio == 0) throw_division_by_zero();
}

// The cam lift under a follower on a rocker: valve lift over the rocker
// ratio, mm.
inline double cam_lift(const FollowerGeometry& g, const PreparedLift& lift, int sample) {
  return divide(lift.lift_at(sample), g.rocker_ratio);
}

// The speed of that lift: the slope over the rocker ratio, per radian of cam
// rotation (mm per radian).
inline double lift_speed(const FollowerGeometry& g, const PreparedLift& lift, int sample) {
  return divide(divide(lift.slope_at(sample), g.rocker_ratio), pi / 180);
}

// The sample of the turn that sample i comes round to: i less whole turns of
// kSweepSteps samples.
constexpr int sample_in_turn(int sample) {
  const int k = sample % kSweepSteps;
  return k < 0 ? k + kSweepSteps : k;
}

// The valve lift's slope at every sample of the turn, per radian of cam
// angle, from the periodic interpolating cubic spline through lift samples 0
// to kSweepSteps - 1 (0.1 degree apart; sample kSweepSteps is sample 0
// again). The turn closes on itself: a lobe is 0 on both sides of the join,
// a table of a full turn runs on from its last sample into its first, and
// either way the spline has no end to be free or clamped at. Entries beyond
// the turn are not part of the cam the contours make and are not read.
struct LiftSlopes {
  std::vector<double> per_radian;  // kSweepSteps values

  double at(int sample) const {
    return per_radian[static_cast<std::size_t>(sample_in_turn(sample))];
  }
};
LiftSlopes lift_slopes(const PreparedLift& lift);

// `solved` when a caller has solved the slopes of `lift` already, else the
// slopes solved here into `own`.
const LiftSlopes& lift_slopes(const PreparedLift& lift, const LiftSlopes* solved, LiftSlopes& own);

// The cam lift's speed under a follower on a rocker at a sample, from those
// slopes: mm per radian of cam rotation.
inline double exact_lift_speed(const FollowerGeometry& g, const LiftSlopes& slopes, int sample) {
  return divide(slopes.at(sample), g.rocker_ratio);
}

}  // namespace veltrano
