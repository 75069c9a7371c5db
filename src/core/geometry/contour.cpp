// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/contour.h"

#include <string>

#include "geometry/finger.h"
#include "geometry/flat_and_knife.h"
#include "geometry/roller.h"

namespace veltrano {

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
  throw Error("There is no follower kind " + std::to_string(static_cast<int>(g.kind)));
}

Contour classic_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad) {
  struct Keep : ContourSink {
    std::vector<Point>& points;
    explicit Keep(std::vector<Point>& kept) : points(kept) {}
    void point(double x, double y) override { points.push_back({x, y}); }
  };
  Contour c;
  c.kind = g.kind;
  c.first_sample = first_sample(g.kind);
  c.points.reserve(kContourPoints);
  Keep keep(c.points);
  try {
    classic_contour(g, lift, rotation_rad, keep);
  } catch (const Error& e) {
    c.error = e.what();
  }
  return c;
}

}  // namespace veltrano
