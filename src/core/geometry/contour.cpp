// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/contour.h"

#include <string>

#include "geometry/finger.h"
#include "geometry/flat_and_knife.h"
#include "geometry/roller.h"

namespace veltrano {

namespace {

[[noreturn]] void no_such_kind(FollowerKind kind) {
  throw Error("There is no follower kind " + std::to_string(static_cast<int>(kind)));
}

}  // namespace

void classic_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                     ContourSink& sink) {
  switch (g.kind) {
    case FollowerKind::flat_tappet:
      return flat_tappet_contour(g, lift, rotation_rad, sink);
    case FollowerKind::roller:
      return roller_contour(g, lift, rotation_rad, sink);
    case FollowerKind::finger_a:
    case FollowerKind::finger_b:
      return finger_contour(g, lift, rotation_rad, sink);
    case FollowerKind::knife_edge:
      return knife_edge_contour(g, lift, rotation_rad, sink);
  }
  no_such_kind(g.kind);
}

void exact_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                   ContourSink& sink) {
  switch (g.kind) {
    case FollowerKind::flat_tappet:
      return exact_flat_tappet_contour(g, lift, rotation_rad, sink);
    case FollowerKind::roller:
      return exact_roller_contour(g, lift, rotation_rad, sink);
    case FollowerKind::finger_a:
    case FollowerKind::finger_b:
      return exact_finger_contour(g, lift, rotation_rad, sink);
    case FollowerKind::knife_edge:
      return knife_edge_contour(g, lift, rotation_rad, sink);
  }
  no_such_kind(g.kind);
}

void construct_contour(Construction c, const FollowerGeometry& g, const PreparedLift& lift,
                       double rotation_rad, ContourSink& sink) {
  if (c == Construction::exact) return exact_contour(g, lift, rotation_rad, sink);
  classic_contour(g, lift, rotation_rad, sink);
}

Contour construct_contour(Construction c, const FollowerGeometry& g, const PreparedLift& lift,
                          double rotation_rad) {
  struct Keep : ContourSink {
    std::vector<Point>& points;
    explicit Keep(std::vector<Point>& kept) : points(kept) {}
    void point(double x, double y) override { points.push_back({x, y}); }
  };
  Contour contour;
  contour.kind = g.kind;
  contour.construction = c;
  contour.first_sample = first_sample(g.kind);
  contour.points.reserve(kContourPoints);
  Keep keep(contour.points);
  try {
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
