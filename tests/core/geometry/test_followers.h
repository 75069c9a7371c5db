// SPDX-License-Identifier: GPL-3.0-or-later
// The followers the contour tests start from; kept out of fixtures.h, which
// would bring the geometry's names (Point above all) into every core test.
#pragma once

#include <numbers>

#include "geometry/follower.h"

namespace veltrano::test {

inline constexpr double kDeg = std::numbers::pi / 180;  // one degree in radians

// A follower of `kind` with the default settings, the finger kinds with the
// finger's own default roller of 44 mm.
inline FollowerGeometry follower(FollowerKind kind) {
  FollowerGeometry g;
  g.kind = kind;
  if (is_finger(kind)) g.roller_diameter = 44;
  return g;
}

}  // namespace veltrano::test
