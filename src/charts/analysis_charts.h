// SPDX-License-Identifier: GPL-3.0-or-later
// The charts of a cam analysis, built from its report's numbers: the motion
// of the lift, the contour's bending with the pressure angle or the flat
// tappet's contact, the lift error of the follower put on the contour, and
// the contour's shape.
#pragma once

#include <QString>

#include "chart_view.h"

namespace veltrano {
struct ContourCheck;
}

namespace charts {

enum class Motion { lift, velocity, acceleration, jerk };

// One of the motion curves over the cam angle: per cam degree, or in metres
// per second (and its powers) at an engine speed of `rpm` (the cam turning
// at half of it) when rpm > 0. Only the lowest chart of a stack shows the
// angle axis's labels and title.
BuiltChart motion_chart(const veltrano::ContourCheck& check, Motion which, double rpm,
                        bool lowest);
// The contour's signed radius of curvature over the lift angle, with the
// roller's and the grinding wheel's radius as lines, the concave stretches
// and those the follower undercuts shaded.
BuiltChart radius_chart(const veltrano::ContourCheck& check, bool lowest);
// The roller's (or finger's) pressure angle with the 30 degree lines, or the
// flat tappet's contact offset with the face's edges. False for the knife
// edge, which has neither.
bool has_follower_chart(const veltrano::ContourCheck& check);
BuiltChart follower_chart(const veltrano::ContourCheck& check, bool lowest);
// The follower's lift on the raw contour (and the corrected points) less
// the prepared lift.
BuiltChart lift_error_chart(const veltrano::ContourCheck& check);
// The contour as it lies round the cam centre, y up as in the CAM export,
// with the base circle, the concave and the undercut stretches.
BuiltChart shape_chart(const veltrano::ContourCheck& check);

// Names for the follower kinds, as the window's "Follower type" has them.
QString follower_caption(int kind);

}  // namespace charts
