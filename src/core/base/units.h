// SPDX-License-Identifier: GPL-3.0-or-later
// What every layer measures with: pi as every angle conversion of the program
// uses it, degrees and radians, and the sampling of a lift curve, one sample
// per 0.1 degree of cam rotation.
#pragma once

namespace veltrano {

inline constexpr double pi = 3.141592653589793;

// d x pi / 180 and r x 180 / pi, in that order of operations.
inline double deg_to_rad(double degrees) { return degrees * pi / 180; }
inline double rad_to_deg(double radians) { return radians * 180 / pi; }

inline constexpr int kSweepSteps = 3600;  // lift samples in a turn: one contour point each
inline constexpr int kTableSize = 5000;   // lift, slope and raw point tables
inline constexpr int kPeakIndex = 1800;   // where centring puts the highest lift

}  // namespace veltrano
