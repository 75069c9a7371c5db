// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/contour_curvature.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrano::analysis {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Below this curvature (a radius of 10 m) a stretch counts as straight.
constexpr double kStraight = 1e-4;

// Squared distance, so the neighbour search can compare against kScale2 without a square root.
double distance2(const Point& a, const Point& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}
double distance(const Point& a, const Point& b) { return std::sqrt(distance2(a, b)); }
constexpr double kScale2 = kBendingScale * kBendingScale;

double cross(const Point& o, const Point& a, const Point& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// +1 when the contour runs the way of growing polar angles, -1 the other way.
double orientation(const std::vector<Point>& p) {
  // Shoelace sum of the closed polygon; its sign gives the turning sense, and a zero area counts
  // as +1.
  double area = 0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const Point& a = p[k];
    const Point& b = p[(k + 1) % p.size()];
    area += a.x * b.y - a.y * b.x;
  }
  return area >= 0 ? 1 : -1;
}

// Proper crossing of segments ab and cd.
bool segments_cross(const Point& a, const Point& b, const Point& c, const Point& d) {
  // Bounding boxes that do not overlap cannot cross, so the cross products are skipped for them.
  if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
      std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
    return false;
  const double d1 = cross(a, b, c), d2 = cross(a, b, d);
  const double d3 = cross(c, d, a), d4 = cross(c, d, b);
  // Strict signs on both pairs: segments that only touch, or lie on one line, do not count as
  // crossing.
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

}  // namespace

// With fewer than three points every radius stays infinite.
std::vector<double> signed_radii(const std::vector<Point>& p) {
  const int n = static_cast<int>(p.size());
  std::vector<double> radius(p.size(), kInf);
  if (n < 3) return radius;
  const double sense = orientation(p);
  auto at = [&](int k) -> const Point& { return p[static_cast<std::size_t>(((k % n) + n) % n)]; };
  for (int k = 0; k < n; ++k) {
    const Point& o = at(k);
    // Each side steps out until the neighbour is at least kBendingScale away, but never past n / 8
    // points.
    int back = 1, ahead = 1;
    while (back < n / 8 && distance2(at(k - back), o) < kScale2) ++back;
    while (ahead < n / 8 && distance2(at(k + ahead), o) < kScale2) ++ahead;
    const Point& a = at(k - back);
    const Point& b = at(k + ahead);
    const double twice_area = cross(a, o, b);
    // Circle through three points: curvature = 4 * area / (product of the sides), and cross gives
    // twice the area. For a = (-1, 0), o = (0, 1), b = (1, 0): cross = -2, sides √2, √2 and 2, so
    // curvature = 2 * -2 / 4 = -1, a unit circle run clockwise, which sense turns positive for a
    // clockwise contour.
    const double curvature = 2 * twice_area / (distance(a, o) * distance(o, b) * distance(a, b));
    const double signed_curvature = sense * curvature;
    // Coincident points give NaN, and nearly straight stretches give tiny curvature; both keep the
    // infinite radius.
    if (std::isfinite(signed_curvature) && std::abs(signed_curvature) >= kStraight)
      radius[static_cast<std::size_t>(k)] = 1 / signed_curvature;
  }
  return radius;
}

// The angle list is indexed like the points, so it needs at least as many entries.
CurvatureReport curvature_of(const std::vector<Point>& p, const std::vector<double>& angle) {
  CurvatureReport out;
  const int n = static_cast<int>(p.size());
  if (n < 3) return out;
  out.radius_along = signed_radii(p);
  out.angle_along = angle;
  const std::vector<double>& radius = out.radius_along;
  auto deg = [&](int k) { return angle[static_cast<std::size_t>(((k % n) + n) % n)]; };

  // Tracked apart from the report, whose fields must stay 0 and 0 when no point is convex.
  double smallest = kInf;
  for (int k = 0; k < n; ++k) {
    const double r = radius[static_cast<std::size_t>(k)];
    if (r > 0 && r < smallest) {
      smallest = r;
      out.min_convex_radius = r;
      out.at_deg = deg(k);
    }
  }

  // Concave stretches, the one running through the end of the list joined
  // with the one at its start.
  auto concave = [&](int k) { return radius[static_cast<std::size_t>(((k % n) + n) % n)] < 0; };
  // The scan starts at the first point that is not concave, so a stretch wrapping past the end of
  // the list is read whole. When every point is concave, no stretch is reported.
  int start = 0;
  if (concave(0)) {
    start = 1;
    while (start < n && concave(start)) ++start;
  }
  if (start < n) {
    for (int k = start; k < start + n;) {
      if (!concave(k)) {
        ++k;
        continue;
      }
      const int first = k;
      double tightest = kInf;
      for (; k < start + n && concave(k); ++k)
        tightest = std::min(tightest, -radius[static_cast<std::size_t>(k % n)]);
      // Ends are ordered so that from_deg <= to_deg, whichever way the angles run.
      const double a = deg(first), b = deg(k - 1);
      out.concave.push_back({std::min(a, b), std::max(a, b), tightest});
    }
  }

  // Turning back and crossing, on the points kBendingScale apart.
  std::vector<int> kept{0};
  // Thinned points, each at least kBendingScale from the last one kept, so shifts along the curve
  // do not read as turning back.
  for (int k = 1; k < n; ++k)
    if (distance2(p[static_cast<std::size_t>(k)], p[static_cast<std::size_t>(kept.back())]) >=
        kScale2)
      kept.push_back(k);
  const int m = static_cast<int>(kept.size());
  auto q = [&](int j) -> const Point& {
    return p[static_cast<std::size_t>(kept[static_cast<std::size_t>(((j % m) + m) % m)])];
  };
  // Only the first undercut found gives the angle.
  auto mark = [&](int j) {
    out.undercut = true;
    if (!out.undercut_at_deg)
      out.undercut_at_deg = deg(kept[static_cast<std::size_t>(((j % m) + m) % m)]);
  };
  if (m >= 4) {
    for (int j = 0; j < m && !out.undercut; ++j) {
      const Point &a = q(j - 1), &b = q(j), &c = q(j + 1);
      // A negative dot product of successive steps means the contour turns back by more than 90
      // degrees.
      if ((b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0) mark(j);
    }
    // Segments sorted by their left end; only those overlapping in x meet.
    std::vector<int> order(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) order[static_cast<std::size_t>(j)] = j;
    auto left = [&](int j) { return std::min(q(j).x, q(j + 1).x); };
    auto right = [&](int j) { return std::max(q(j).x, q(j + 1).x); };
    // Sweep: the inner loop stops once a segment's left end lies beyond j's right end.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return left(a) < left(b); });
    for (std::size_t a = 0; a < order.size() && !out.undercut; ++a) {
      const int j = order[a];
      for (std::size_t b = a + 1; b < order.size() && left(order[b]) <= right(j); ++b) {
        const int l = order[b];
        const int gap = std::abs(j - l);
        // A gap of m - 1 is the wrap-around pair, the last segment and the first.
        if (gap <= 1 || gap == m - 1) continue;  // neighbours share a point
        if (segments_cross(q(j), q(j + 1), q(l), q(l + 1))) {
          mark(std::min(j, l));
          break;
        }
      }
    }
  }
  return out;
}

}  // namespace veltrano::analysis
