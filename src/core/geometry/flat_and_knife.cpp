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

}  // namespace

void flat_tappet_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                         ContourSink& sink) {
  axial_sweep(
      FollowerKind::flat_tappet, g, lift, rotation_rad, sink, [&](int i, double r, double phi) {
        const double v = lift_speed(g, lift, i);
        return Point{r * std::cos(phi) - v * std::sin(phi), r * std::sin(phi) + v * std::cos(phi)};
      });
}

void exact_flat_tappet_contour(const FollowerGeometry& g, const PreparedLift& lift,
                               double rotation_rad, ContourSink& sink) {
  check_rocker_ratio(g);
  const LiftSlopes slopes = lift_slopes(lift);
  axial_sweep(
      FollowerKind::flat_tappet, g, lift, rotation_rad, sink, [&](int i, double r, double phi) {
        const double v = exact_lift_speed(g, slopes, i);
        return Point{r * std::cos(phi) - v * std::sin(phi), r * std::sin(phi) + v * std::cos(phi)};
      });
}

void knife_edge_contour(const FollowerGeometry& g, const PreparedLift& lift, double rotation_rad,
                        ContourSink& sink) {
  axial_sweep(FollowerKind::knife_edge, g, lift, rotation_rad, sink, [](int, double r, double phi) {
    return Point{r * std::cos(phi), r * std::sin(phi)};
  });
}

}  // namespace veltrano
