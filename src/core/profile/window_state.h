// SPDX-License-Identifier: GPL-3.0-or-later
// The window's state as the values the geometry layer computes with: the
// follower of the selected kind, the prepared lift of the current run, the
// lift sample the follower is drawn on, and the construction chosen under
// "Options".
#pragma once

#include "geometry/contour.h"
#include "geometry/follower.h"
#include "geometry/lift.h"

namespace veltrano {

// The item of "Follower type" as a follower kind.
FollowerKind selected_follower_kind();

// The follower parameters and this run's roller offset as the geometry of a
// follower of `kind` (the finger's own base circle and roller for both finger
// kinds).
FollowerGeometry follower_geometry(FollowerKind kind);

// lift_table and slope_table as the calculation prepared them.
PreparedLift prepared_lift();

// The construction "Exact contour construction" selects.
Construction construction_in_use();

// The contour of g by the construction in use, as a value and point by point
// (an exact one on the lift's slopes `solved` when the caller has them).
Contour contour_in_use(const FollowerGeometry& g, const PreparedLift& lift,
                       double rotation_rad = 0);
void contour_in_use(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                    ContourSink& sink, const LiftSlopes* solved = nullptr);

// The entry the flat tappet, roller and knife edge stand on at the current
// rotation: sample_at_degrees(floor(peak_index / 10) - rotation_deg).
int follower_sample_index();

}  // namespace veltrano
