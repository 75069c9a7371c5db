// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/lift.h"

#include <cmath>

namespace veltrano {

namespace {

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

constexpr Steps kTurnUp = stepped(180, 0.1);
constexpr Steps kPolarUp = stepped(90, 0.1);
constexpr Steps kTurnDown = stepped(180, -0.1);
constexpr Steps kPolarDown = stepped(90, -0.1);

}  // namespace

SampleAngle sample_angle(FollowerKind kind, int sample) {
  const bool down = kind == FollowerKind::roller;
  const int step = is_finger(kind) ? sample - 1 : sample;
  if (step >= 0 && step < kSweepSteps)
    return down ? SampleAngle{kTurnDown.at[step], kPolarDown.at[step]}
                : SampleAngle{kTurnUp.at[step], kPolarUp.at[step]};
  const double turned = (down ? -0.1 : 0.1) * step;
  return {180 + turned, 90 + turned};
}

int sample_at_degrees(double degrees) {
  double k = std::trunc(degrees);
  if (!(k * 10 >= 0 && k * 10 < kTableSize)) {
    k = std::fmod(k, 360.0);
    if (k < 0) k += 360;
  }
  return static_cast<int>(k) * 10;
}

}  // namespace veltrano
