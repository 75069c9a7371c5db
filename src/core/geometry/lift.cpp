// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/lift.h"

#include <cmath>

namespace veltrano {

int sample_at_degrees(double degrees) {
  double k = std::trunc(degrees);
  if (!(k * 10 >= 0 && k * 10 < kTableSize)) {
    k = std::fmod(k, 360.0);
    if (k < 0) k += 360;
  }
  return static_cast<int>(k) * 10;
}

}  // namespace veltrano
