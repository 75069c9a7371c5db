// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/window_state.h"

#include <cmath>

#include "model/controls.h"
#include "model/follower_params.h"
#include "model/tables.h"

namespace veltrano {

// Maps the window's controls and the follower parameters onto the values the geometry layer
// computes with. The follower geometry, the prepared lift tables and the construction choice are
// read from global state on each call, so they reflect the settings at the moment of the
// calculation. The follower sample index ties the drawn follower to the current rotation.
FollowerKind selected_follower_kind() { return static_cast<FollowerKind>(form1.type_select); }

FollowerGeometry follower_geometry(FollowerKind kind) {
  FollowerGeometry g;
  const bool finger = is_finger(kind);
  g.kind = kind;
  // Both finger kinds take the ff_ base circle and roller; every other field is filled the same
  // way for every kind.
  g.base_circle_diameter = finger ? ff_basecircle : basecircle;
  g.roller_diameter = finger ? ff_rollerdiameter : rollerdiameter;
  g.face_diameter = flatfollower;
  g.rocker_ratio = rockerratio;
  g.roller_offset = follower_offset;
  g.camcenter_hinge = ff_camcenter_hinge;
  g.rollercenter_hinge = ff_rollercenter_hinge;
  g.valvepoint_hinge = ff_valvepoint_hinge;
  return g;
}

PreparedLift prepared_lift() {
  return {{lift_table, kTableSize}, {slope_table, kTableSize}};
}

Construction construction_in_use() {
  return form1.exact_construction ? Construction::exact : Construction::classic;
}

Contour contour_in_use(const FollowerGeometry& g, const PreparedLift& lift, double turn_rad) {
  // The construction is read afresh on every call, so a change under "Options" applies from the
  // next contour on.
  return construct_contour(construction_in_use(), g, lift, turn_rad);
}

void contour_in_use(const FollowerGeometry& g, const PreparedLift& lift, double turn_rad,
                    ContourSink& sink, const LiftSlopes* solved) {
  construct_contour(construction_in_use(), g, lift, turn_rad, sink, solved);
}

int follower_sample_index() {
  // For example, peak_index 1800 and rotation_deg 30 give sample_at_degrees(150).
  return sample_at_degrees(std::floor(peak_index / 10) - rotation_deg);
}

}  // namespace veltrano
