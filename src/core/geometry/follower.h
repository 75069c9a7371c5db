// SPDX-License-Identifier: GPL-3.0-or-later
// The followers as values: their kinds, the geometry a construction of the
// cam contour reads, and the two constructions.
#pragma once

namespace veltrano {

// The follower kinds, numbered as the items of "Follower type".
enum class FollowerKind { flat_tappet = 0, roller = 1, finger_a = 2, finger_b = 3, knife_edge = 4 };

// The two finger kinds differ only in how the user enters their lengths; the
// cam is made by one construction for both.
constexpr bool is_finger(FollowerKind kind) {
  return kind == FollowerKind::finger_a || kind == FollowerKind::finger_b;
}

// How the contour is made from the lift: the classic construction, or the
// exact one (geometry/contour.h).
enum class Construction { classic, exact };

// "classic" or "exact", as the batch tool's option and the report name it.
constexpr const char* construction_name(Construction c) {
  return c == Construction::exact ? "exact" : "classic";
}

// A point in cam coordinates: mm, origin at the cam centre, x to the right,
// y downwards (as on the drawing surface).
struct Point {
  double x = 0, y = 0;
};

// The geometry of a follower. The base circle and roller diameters are those
// of the kind: the finger's own for both finger kinds.
struct FollowerGeometry {
  FollowerKind kind = FollowerKind::flat_tappet;
  double base_circle_diameter = 28;
  double face_diameter = 30;       // flat tappet
  double roller_diameter = 20;     // roller and finger
  double rocker_ratio = 1;         // flat tappet, roller, knife edge: valve lift per cam lift
  double roller_offset = 0;        // roller: its axis right of the cam centre, mm
  double camcenter_hinge = 32;     // finger: cam centre to hinge, mm
  double rollercenter_hinge = 20;  // finger: roller centre to hinge, mm
  double valvepoint_hinge = 22;    // finger: valve contact point to hinge, mm

  bool operator==(const FollowerGeometry&) const = default;
};

}  // namespace veltrano
