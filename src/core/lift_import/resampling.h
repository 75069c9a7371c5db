// SPDX-License-Identifier: GPL-3.0-or-later
// From the points of a lift table to the lift every 0.1 degree of cam angle
// that the lift memo takes, through the program's own spline (CurveFit):
// interpolating, so the curve passes through every point and has no corner;
// optionally smoothed first, for measured tables that carry noise.
//
// - A lobe (a table that covers less than a turn) stays a lobe: the samples
//   run from its first point to its last, none beyond, so no lift is
//   invented outside the range the table gives.
// - A full turn stays a full turn: 3600 samples, and the curve runs on from
//   the last point into the first as it runs between any two (the spline is
//   fitted over three turns of the points and read on the middle one).
// - Between two neighbouring points of zero lift the lift is zero: the
//   spline would ring there a little on its way into a lobe.
//
// Pure: values in, values out, no state.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lift_import/table_format.h"

namespace veltrano::lift_import {

// Smoothing before resampling, off by default.
struct Conditioning {
  bool enabled = false;
  // Estimate the noise level from the table, or take `noise`.
  bool estimate = true;
  // The noise level: the standard deviation of the readings about the true
  // lift, mm.
  double noise = 0;
};

struct Resampled {
  // Sample k at angle[0] + 0.1 k cam degrees: from the first point to the
  // last for a lobe, 3600 samples for a full turn.
  std::vector<double> curve;
  // The sample the lift memo starts with: 0 for a lobe; for a full turn the
  // one 180 degrees before its highest sample, so that the calculation finds
  // the peak in the middle of the turn with room on either side.
  std::size_t memo_start = 0;
  // The lift at each point that the curve passes through: the point's own,
  // or the smoothed one.
  std::vector<double> fitted;
  // The noise level the smoothing took (0 without conditioning), and whether
  // it was estimated.
  double noise = 0;
  bool noise_estimated = false;
  // How far the smoothing moved the points: largest and root mean square
  // of |fitted - lift|, mm.
  double max_change = 0;
  double rms_change = 0;
};

// The noise level of a table, estimated from the table alone: the level at
// which smoothing leaves residuals that no longer follow each other. Too
// little smoothing leaves residuals that alternate from point to point (the
// curve still chases the noise), too much leaves stretches of one sign (the
// curve cuts through the lobe); the smoothing value where the correlation
// of neighbouring residuals passes zero is searched by halving, and the
// root mean square of the residuals there is the estimate. 0 for fewer than
// five points.
double estimate_noise(const std::vector<double>& angle, const std::vector<double>& lift);

// The points resampled to 0.1 degree, conditioned when asked. Conditioning
// takes the smoothing spline whose residual sum of squares is
// (number of points) x noise^2, the classic choice for readings with that
// scatter; it is fitted against a coordinate that runs at a quarter of the
// angle's pace where the lift is hardly accelerated (below a tenth of its
// largest acceleration, found by a first, heavier smoothing), so that the
// base circle and the middle of the flanks are smoothed harder than ramps
// and nose. The interpolating spline then runs through the smoothed values.
Resampled resample(const LiftPoints& points, const Conditioning& conditioning);

// The samples in the order the lift memo takes them (from memo_start round).
std::vector<double> memo_values(const Resampled& resampled);

// Lift memo lines: 6 decimals with the given decimal separator (a
// nanometre: far below any grinding machine and any rig).
std::vector<std::string> memo_lines(const std::vector<double>& values, char decimal_separator);

// A 0.1 degree lift file as the batch tool writes it: 6 decimals, a point,
// a line feed after each value.
std::string lift_file_bytes(const std::vector<double>& values);

}  // namespace veltrano::lift_import
