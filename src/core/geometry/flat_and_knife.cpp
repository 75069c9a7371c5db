// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/flat_and_knife.h"

#include <cmath>

namespace veltrano {

namespace {

// The sweep both share: sample i at its polar angle, turned, at face_distance;
// point_at(i, r, phi) gives the point.
template <class PointAt>
void axial_sweep(FollowerKind kind, const FollowerGeometry& g, const PreparedLift& lift,
                 double rotation_rad, ContourSink& sink, PointAt point_at) {
  check_rocker_ratio(g);
  for (int i = 0; i < kContourPoints; ++i) {
    const double t = sample_angle(kind, i).polar_deg * pi / 180;
    const double r = face_distance(g, cam_lift(g, lift, i));
    const Point p = point_at(i, r, t + rotation_rad);
    emit(sink, p.x, p.y);
  }
}

// The face's foot at distance r on polar angle phi, moved along the face by
// the lift speed v.
Point along_face(double r, double phi, double v) {
  return {r * std::cos(phi) - v * std::sin(phi), r * std::sin(phi) + v * std::cos(phi)};
}

}  // namespace

void flat_tappet_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                         ContourSink& sink) {
  axial_sweep(
      FollowerKind::flat_tappet, g, lift, rotation_rad, sink,
      [&](int i, double r, double phi) { return along_face(r, phi, lift_speed(g, lift, i)); });
}

void exact_flat_tappet_contour(const FollowerGeometry& g, const PreparedLift& lift,
                               double rotation_rad, ContourSink& sink, const LiftSlopes* solved) {
  check_rocker_ratio(g);
  LiftSlopes own;
  const LiftSlopes& slopes = lift_slopes(lift, solved, own);
  axial_sweep(FollowerKind::flat_tappet, g, lift, rotation_rad, sink,
              [&](int i, double r, double phi) {
                return along_face(r, phi, exact_lift_speed(g, slopes, i));
              });
}

void knife_edge_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                        ContourSink& sink) {
  axial_sweep(FollowerKind::knife_edge, g, lift, rotation_rad, sink, [](int, double r, double phi) {
    return Point{r * std::cos(phi), r * std::sin(phi)};
  });
}

}  // namespace veltrano
