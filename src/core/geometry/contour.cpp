// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/contour.h"

#include "geometry/finger.h"
#include "geometry/flat_and_knife.h"
#include "geometry/roller.h"

namespace veltrano {

Contour classic_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad) {
  switch (g.kind) {
    case FollowerKind::flat_tappet:
      return flat_tappet_contour(g, lift, rotation_rad);
    case FollowerKind::roller:
      return roller_contour(g, lift, rotation_rad);
    case FollowerKind::finger_a:
    case FollowerKind::finger_b:
      return finger_contour(g, lift, rotation_rad);
    case FollowerKind::knife_edge:
      return knife_edge_contour(g, lift, rotation_rad);
  }
  Contour none;
  none.kind = g.kind;
  none.error = "There is no follower kind " + std::to_string(static_cast<int>(g.kind));
  return none;
}

}  // namespace veltrano
