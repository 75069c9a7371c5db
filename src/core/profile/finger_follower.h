// SPDX-License-Identifier: GPL-3.0-or-later
// The finger follower's lengths from the parameter set, for the finger
// drawing, the contour and the encirclement.
#pragma once

#include "geometry/finger.h"

namespace veltrano {

// The five lengths of the parameter set.
Finger read_finger();

}  // namespace veltrano
