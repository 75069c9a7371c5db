// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/contour.h"

#include <string>

#include "geometry/finger.h"
#include "geometry/flat_and_knife.h"
#include "geometry/roller.h"

namespace veltrano {

namespace {

// Reached only when g.kind matches no case, as an enum can hold a value cast from any integer; the
// message gives that number.
[[noreturn]] void no_such_kind(FollowerKind kind) {
  throw Error("There is no follower kind " + std::to_string(static_cast<int>(kind)));
}

}  // namespace

void construct_contour(Construction c, const FollowerGeometry& g, const PreparedLift& lift,
                       double rotation_rad, ContourSink& sink, const LiftSlopes* solved) {
  const bool exact = c == Construction::exact;
  // Each case returns. The knife edge has one construction for both choices and never uses `exact`
  // or `solved`.
  switch (g.kind) {
    case FollowerKind::flat_tappet:
      if (exact) return exact_flat_tappet_contour(g, lift, rotation_rad, sink, solved);
      return flat_tappet_contour(g, lift, rotation_rad, sink);
    case FollowerKind::roller:
      if (exact) return exact_roller_contour(g, lift, rotation_rad, sink, solved);
      return roller_contour(g, lift, rotation_rad, sink);
    case FollowerKind::finger_a:
    case FollowerKind::finger_b:
      if (exact) return exact_finger_contour(g, lift, rotation_rad, sink, solved);
      return finger_contour(g, lift, rotation_rad, sink);
    case FollowerKind::knife_edge:
      return knife_edge_contour(g, lift, rotation_rad, sink);
  }
  no_such_kind(g.kind);
}

Contour construct_contour(Construction c, const FollowerGeometry& g, const PreparedLift& lift,
                          double rotation_rad) {
  // Appends each point as the construction emits it, into the contour's own vector, so every point
  // made before a fault is kept.
  struct Keep : ContourSink {
    std::vector<Point>& points;
    explicit Keep(std::vector<Point>& kept) : points(kept) {}
    void point(double x, double y) override { points.push_back({x, y}); }
  };
  Contour contour;
  contour.kind = g.kind;
  contour.construction = c;
  contour.first_sample = first_sample(g.kind);
  // Room for one point per sample of the turn; a construction stopped by an error leaves fewer.
  contour.points.reserve(kContourPoints);
  Keep keep(contour.points);
  try {
    // No slopes are passed, so an exact construction solves them itself.
    construct_contour(c, g, lift, rotation_rad, keep);
  } catch (const Error& e) {
    contour.error = e.what();
  }
  return contour;
}

Contour classic_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad) {
  return construct_contour(Construction::classic, g, lift, rotation_rad);
}

Contour exact_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad) {
  return construct_contour(Construction::exact, g, lift, rotation_rad);
}

}  // namespace veltrano
