// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/follower_simulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/lift.h"

namespace veltrano::analysis {

namespace {

constexpr double kNone = -std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

// A follower touching a contour seen from the follower's frame. The cam is
// turned by setting the turn; value(k) is the follower position (its height
// on its axis, or the lever angle) at which element k of the contour just
// touches it, kNone when element k cannot touch it at all. The follower rests
// at the largest of these. inside(k, F) tells cheaply whether element k cuts
// into the follower standing at F: no element may, or the position is wrong.
class Model {
 public:
  Model(const std::vector<Point>& points) : p_(points.data()), n_(static_cast<int>(points.size())) {
    double length = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
      const Point& q = points[k];
      const Point& next = points[(k + 1) % points.size()];
      length += std::sqrt((next.x - q.x) * (next.x - q.x) + (next.y - q.y) * (next.y - q.y));
    }
    dense = !points.empty() && length / static_cast<double>(points.size()) < kDenseSpacing;
  }
  // Points closer than this on average leave the first parabola's top within
  // hundredths of a nanometre of the curve's; the second adds nothing there.
  static constexpr double kDenseSpacing = 0.1;  // mm
  bool dense = false;
  // The bend of the values at the last smooth top found.
  mutable double last_bend = 0;
  int size() const { return n_; }
  void turn(double turn_rad) {
    c_ = std::cos(turn_rad);
    s_ = std::sin(turn_rad);
  }
  // A direction of the follower's frame in the cam.
  Point in_cam(Point v) const { return {v.x * c_ - v.y * s_, v.x * s_ + v.y * c_}; }
  // After stand(): the direction, in the follower's frame, round which the
  // elements that could cut into the follower lie.
  Point towards{0, -1};
  // After stand(): false only where no point between min_r and max_r from
  // the cam centre, whose direction makes an angle of cosine at most c with
  // `towards`, can cut into the follower; so whole runs of points are
  // passed over at once.
  bool may_cut(double min_r, double max_r, double c) const {
    if (c < cone_) return false;
    if (round_) {
      // The nearest such a point can come to the circle's centre.
      const double rho = std::clamp(round_d_ * c, min_r, max_r);
      return rho * rho + round_d_ * round_d_ - 2 * rho * round_d_ * c < round_r_ * round_r_ + 1e-9;
    }
    return above_ <= 0 || max_r * c > above_ - 1e-9;
  }
  // The curve through the points near k at fractional index k + t (|t| <= 1):
  // the cubic through the four points around, one coordinate at a time.
  Point between(int k, double t) const {
    const int j = t < 0 ? k - 1 : k;
    const double u = t < 0 ? t + 1 : t;
    const double w[4] = {-u * (u - 1) * (u - 2) / 6, (u + 1) * (u - 1) * (u - 2) / 2,
                         -(u + 1) * u * (u - 2) / 2, (u + 1) * u * (u - 1) / 6};
    Point q{0, 0};
    for (int m = 0; m < 4; ++m) {
      const Point a = at(j - 1 + m);
      q.x += w[m] * a.x;
      q.y += w[m] * a.y;
    }
    return q;
  }

 protected:
  // Cam point k in the follower's frame: turned back by the cam's turn.
  Point at(int k) const {
    const Point& q = p_[wrap(k)];
    return {q.x * c_ + q.y * s_, -q.x * s_ + q.y * c_};
  }
  int wrap(int k) const {
    while (k < 0) k += n_;
    while (k >= n_) k -= n_;
    return k;
  }
  // Around the axis, for a follower standing at height f on it: only points
  // farther out than f can lie above it.
  void sector_above(double f) {
    towards = {0, -1};
    round_ = false;
    above_ = f;
    cone_ = -2;
  }
  // Round a circle of radius r about (x, y).
  void sector_round(double x, double y, double r) {
    const double d = std::sqrt(x * x + y * y);
    towards = d > 0 ? Point{x / d, y / d} : Point{0, -1};
    round_ = true;
    round_d_ = d;
    round_r_ = r;
    cone_ = -2;
  }
  // Only within this angle of `towards`, whatever the distance.
  void sector_cone(double half) { cone_ = half < kPi ? std::cos(half) - 1e-9 : -2; }

 private:
  const Point* p_;
  int n_;
  double c_ = 1, s_ = 0;
  bool round_ = false;
  double above_ = 0, round_d_ = 0, round_r_ = 0, cone_ = -2;
};

// Parabola through the values at k - 1, k, k + 1: its top, and where it lies
// (k + u). Used where value(k) is a smooth function of k, so that the contact
// between two points is found far more closely than the point spacing.
double parabola_top(double fm, double f0, double fp, double& u) {
  u = 0;
  const double d = fm - 2 * f0 + fp;
  if (!(d < 0) || !std::isfinite(fm) || !std::isfinite(fp)) return f0;
  u = 0.5 * (fm - fp) / d;
  if (std::abs(u) > 1) {
    u = 0;
    return f0;
  }
  return f0 - 0.25 * (fm - fp) * u;
}

// The best element found: its index, value, and its neighbours' values
// where they are known (NaN where not).
struct Best {
  int k = -1;
  double f = kNone;
  double left = kNaN, right = kNaN;
};

// The top of value(k + t) between the neighbours of k: a parabola through
// the values at k - 1, k, k + 1 finds it to within a small part of the point
// spacing, and a second one through values on the curve an eighth of a
// spacing either side of that finds it to far below a micrometre, where the
// first alone leaves micrometres at a spacing of one degree.
//
// A model whose search ranks by a stand-in (the finger) locates the top on
// the stand-in and takes the value once, where it lies: the stand-in peaks
// where the value does, and a slip of the place costs only its square.
template <class M>
double refine_on_curve(const M& m, int k, double f0, double fl, double fr, double& u) {
  if (std::isnan(fl)) fl = m.rank(k - 1);
  if (std::isnan(fr)) fr = m.rank(k + 1);
  // Never below the best point itself: the follower would cut into it.
  auto value_there = [&](double top) {
    if (M::rank_is_value) return top;
    const Point q = m.between(k, u);
    return m.rank_at(q) >= f0 ? m.value_at(q) : m.value(k);
  };
  // Not a smooth top between finite neighbours (an end, a corner of the
  // contour, where a parabola would overshoot the corner): the point. A
  // corner bends far more at k than two points away on either side, where
  // the bend does not involve k.
  // Those two are only looked at when the bend jumped since the last turn.
  const double bend = fl - 2 * f0 + fr;
  auto bend_at = [&](int j) { return m.rank(j - 1) - 2 * m.rank(j) + m.rank(j + 1); };
  const bool smooth =
      fl <= f0 && fr <= f0 && bend < 0 &&
      (std::abs(bend) <= 8 * std::abs(m.last_bend) ||
       std::abs(bend) <= 8 * std::max(std::abs(bend_at(k - 2)), std::abs(bend_at(k + 2))));
  if (!smooth) {
    u = 0;
    return M::rank_is_value ? f0 : m.value(k);
  }
  m.last_bend = bend;
  const double first = parabola_top(fl, f0, fr, u);
  if (m.dense) return value_there(first);
  constexpr double kStep = 0.125;
  const double centre = std::clamp(u, -1 + kStep, 1 - kStep);
  const double fm = m.rank_at(m.between(k, centre - kStep));
  const double fc = m.rank_at(m.between(k, centre));
  const double fp = m.rank_at(m.between(k, centre + kStep));
  double v = 0;
  const double second = parabola_top(fm, fc, fp, v);
  if (!std::isfinite(second) || second < f0) return value_there(std::max(first, f0));
  u = centre + v * kStep;
  return value_there(second);
}

// Flat face square to the axis, reaching `half` either side of it: the
// highest point under it. Where the contour would touch beyond the face, the
// face rides on its edge, which the refinement finds on the curve.
class FlatModel : public Model {
 public:
  FlatModel(const std::vector<Point>& points, double half) : Model(points), half_(half) {}
  // A contour from a rounded table has small tops a few points beside the
  // real one: look that far.
  static constexpr int window = 5;
  static constexpr bool rank_is_value = true;
  double rank(int k) const { return value(k); }
  double rank_at(Point q) const { return value_at(q); }
  double value_at(Point q) const { return std::abs(q.x) <= half_ ? -q.y : kNone; }
  double value(int k) const { return value_at(at(k)); }
  bool inside(int k, double f) const {
    const Point q = at(k);
    return std::abs(q.x) <= half_ && -q.y > f + 1e-9;
  }
  double refine(const Best& b, double& u) const {
    const bool left_under = std::abs(at(b.k - 1).x) <= half_;
    const bool right_under = std::abs(at(b.k + 1).x) <= half_;
    if (left_under && right_under) return refine_on_curve(*this, b.k, b.f, b.left, b.right, u);
    // The face ends between b.k and a neighbour: the top lies on the curve
    // between where it crosses the edges, at an end or inside; a golden
    // section finds it there.
    const double lo = left_under ? -1 : edge_crossing(b.k, -1);
    const double hi = right_under ? 1 : edge_crossing(b.k, 1);
    auto height = [&](double t) { return -between(b.k, t).y; };
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = lo, z = hi;
    for (int step = 0; step < 60; ++step) {
      const double c = z - g * (z - a), d = a + g * (z - a);
      if (height(c) < height(d))
        a = c;
      else
        z = d;
    }
    const double t = 0.5 * (a + z);
    u = 0;
    double top = b.f;
    for (double candidate : {lo, hi, t})
      if (height(candidate) > top) {
        top = height(candidate);
        u = candidate;
      }
    return top;
  }
  void stand(double f) { sector_above(f); }

 private:
  // Where the curve from point k towards its neighbour on `side` (beyond the
  // face) crosses the face's edge, as a fraction of the way there.
  double edge_crossing(int k, int side) const {
    double under = 0, beyond = side;
    for (int step = 0; step < 52; ++step) {
      const double mid = 0.5 * (under + beyond);
      (std::abs(between(k, mid).x) <= half_ ? under : beyond) = mid;
    }
    return under;
  }
  double half_;
};

// Roller of radius r on the vertical axis x = e.
class RollerModel : public Model {
 public:
  static constexpr int window = 3;
  static constexpr bool rank_is_value = true;
  double rank(int k) const { return value(k); }
  double rank_at(Point q) const { return value_at(q); }
  RollerModel(const std::vector<Point>& points, double e, double r) : Model(points), e_(e), r_(r) {}
  double value(int k) const { return value_at(at(k)); }
  double value_at(Point q) const {
    const double dx = q.x - e_, h = r_ * r_ - dx * dx;
    return h >= 0 ? -q.y + std::sqrt(h) : kNone;
  }
  void stand(double f) {
    height_ = f;
    sector_round(e_, -f, r_);
  }
  bool inside(int k, double) const {
    const Point q = at(k);
    const double dx = q.x - e_, dy = q.y + height_, rr = r_ - 1e-9;
    return dx * dx + dy * dy < rr * rr;
  }
  double refine(const Best& b, double& u) const {
    return refine_on_curve(*this, b.k, b.f, b.left, b.right, u);
  }

 private:
  double e_, r_, height_ = 0;
};

// Finger lever swinging about the hinge H = (C, 0); at lever angle g the
// roller centre lies at H + P (-cos g, -sin g), g measured at the hinge from
// the line to the cam centre. A larger g lifts the roller off the cam.
class FingerModel : public Model {
 public:
  static constexpr int window = 2;  // its values cost most
  // The search ranks the elements by a cheap stand-in that orders them as
  // their lever angles do; the arc tangent is left to the few refined.
  static constexpr bool rank_is_value = false;
  double rank(int k) const { return rank_at(at(k)); }
  double rank_at(Point q) const {
    double x, y;
    return relative(q, x, y) ? diamond(y, x) : kNone;
  }
  // `around`: a lever angle near which every contact lies (the rest angle);
  // the values are told within half a turn of it.
  FingerModel(const std::vector<Point>& points, double c, double p, double r, double around)
      : Model(points),
        c_(c),
        p_(p),
        r_(r),
        around_(around),
        around_cos_(std::cos(around)),
        around_sin_(std::sin(around)) {}
  double value(int k) const { return value_at(at(k)); }
  // The direction from the point to the hinge turned on by the angle at the
  // point's end of the triangle hinge, point, roller centre (cosine rule):
  // one arc tangent for both angles.
  double value_at(Point q) const {
    double x, y;
    return relative(q, x, y) ? around_ + std::atan2(y, x) : kNone;
  }
  void stand(double g) {
    cx_ = c_ - p_ * std::cos(g);
    cy_ = -p_ * std::sin(g);
    sector_round(cx_, cy_, r_);
  }
  bool inside(int k, double) const {
    const Point q = at(k);
    const double dx = q.x - cx_, dy = q.y - cy_, rr = r_ - 1e-9;
    return dx * dx + dy * dy < rr * rr;
  }
  double refine(const Best& b, double& u) const {
    return refine_on_curve(*this, b.k, b.f, b.left, b.right, u);
  }

 private:
  // The direction from the point to the hinge turned on by the angle at the
  // point's end of the triangle hinge, point, roller centre (cosine rule),
  // as seen from the direction `around`: false where the roller cannot
  // touch the point.
  bool relative(Point q, double& x, double& y) const {
    const double wx = q.x - c_, wy = q.y;
    const double rho = std::sqrt(wx * wx + wy * wy);
    const double cosine = (p_ * p_ + rho * rho - r_ * r_) / (2 * p_ * rho);
    if (!(std::abs(cosine) <= 1)) return false;
    const double sine = std::sqrt(1 - cosine * cosine);
    const double tx = -wx * cosine + wy * sine, ty = -wx * sine - wy * cosine;
    x = tx * around_cos_ + ty * around_sin_;
    y = ty * around_cos_ - tx * around_sin_;
    return true;
  }
  // Grows with atan2(y, x) over the whole turn, from -2 to 2, without an arc
  // tangent: the position on the diamond |x| + |y| = 1.
  static double diamond(double y, double x) {
    if (y >= 0) return x >= 0 ? y / (x + y) : 1 - x / (y - x);
    return x >= 0 ? y / (x - y) : -1 + x / (-x - y);
  }
  double c_, p_, r_, around_, around_cos_, around_sin_, cx_ = 0, cy_ = 0;
};

// Knife edge on the axis through the cam centre: element k is the segment
// from point k to point k + 1, and its value the height at which it crosses
// the axis above the centre.
class KnifeModel : public Model {
 public:
  static constexpr int window = 5;
  static constexpr bool rank_is_value = true;
  double rank(int k) const { return value(k); }
  explicit KnifeModel(const std::vector<Point>& points) : Model(points) {
    // A segment crossing the axis may start this far from it.
    for (std::size_t k = 0; k < points.size(); ++k) {
      const Point& a = points[k];
      const Point& b = points[(k + 1) % points.size()];
      span_ = std::max(span_, std::abs(std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y)));
    }
  }
  double value(int k) const { return crossing(at(k), at(k + 1)); }
  bool inside(int k, double f) const { return value(k) > f + 1e-9; }
  // A segment that crosses the axis has its ends on either side of it, so
  // both lie within the widest turn between neighbours of the axis. Its
  // points need not be higher than the crossing, so no bound on them.
  void stand(double) {
    sector_above(0);
    sector_cone(span_ + 1e-6);
  }
  // The crossing of the curve through the points k - 1 .. k + 2, radius as a
  // cubic in the angle from the axis, where those angles run one way and the
  // points lie above the centre; otherwise the segment's own.
  double refine(const Best& b, double& u) const {
    const int k = b.k;
    const double f0 = b.f;
    u = 0;
    double phi[4], rho[4];
    for (int j = 0; j < 4; ++j) {
      const Point q = at(k - 1 + j);
      if (!(q.y < 0)) return f0;
      phi[j] = q.x / -q.y;  // the tangent of the angle: as good a parameter, and cheap
      rho[j] = std::sqrt(q.x * q.x + q.y * q.y);
    }
    const bool rising = phi[0] < phi[1] && phi[1] < phi[2] && phi[2] < phi[3];
    const bool falling = phi[0] > phi[1] && phi[1] > phi[2] && phi[2] > phi[3];
    if (!(rising || falling) || std::abs(phi[3] - phi[0]) > 0.5) return f0;
    double r = 0;
    for (int j = 0; j < 4; ++j) {
      double w = rho[j];
      for (int m = 0; m < 4; ++m)
        if (m != j) w *= (0 - phi[m]) / (phi[j] - phi[m]);
      r += w;
    }
    u = phi[1] / (phi[1] - phi[2]);
    return std::isfinite(r) ? r : f0;
  }

 private:
  double span_ = 0;
  static double crossing(Point a, Point b) {
    if ((a.x <= 0) == (b.x <= 0)) return kNone;
    const double t = a.x / (a.x - b.x);
    const double y = a.y + t * (b.y - a.y);
    return y < 0 ? -y : kNone;
  }
};

// Values of elements met one after the other, keeping the best with its
// neighbours' values where they were met next to it (the refinement needs
// them, and on the finger each costs trigonometry).
template <class M>
class Scan {
 public:
  explicit Scan(const M& m) : m_(m) {}
  void at(int k) {
    const double f = m_.rank(k);
    if (best.k >= 0 && k == best.k + 1) best.right = f;
    if (f > best.f) best = {k, f, last_k_ == k - 1 ? last_f_ : kNaN, kNaN};
    last_k_ = k;
    last_f_ = f;
  }
  Best best;

 private:
  const M& m_;
  int last_k_ = std::numeric_limits<int>::min();
  double last_f_ = kNaN;
};

template <class M>
Best scan_all(const M& m) {
  Scan<M> scan(m);
  for (int k = 0; k < m.size(); ++k) scan.at(k);
  return scan.best;
}

// The best element in a window around the last contact, widened towards
// whichever edge wins until the best lies inside it.
template <class M>
Best scan_near(const M& m, int around) {
  const int kHalfWidth = m.window;
  const int n = m.size();
  int lo = around - kHalfWidth, hi = around + kHalfWidth;
  if (hi - lo + 1 >= n) return scan_all(m);
  Scan<M> scan(m);
  const Best& best = scan.best;
  for (int k = lo; k <= hi; ++k) scan.at(k);
  int grow = kHalfWidth;
  while (best.k == lo || best.k == hi || best.k < 0) {
    if (hi - lo + 1 + 2 * grow >= n) return scan_all(m);
    const bool down = best.k == lo || best.k < 0, up = best.k == hi || best.k < 0;
    if (down) {
      for (int k = lo - grow; k < lo; ++k) scan.at(k);
      lo -= grow;
    }
    if (up) {
      for (int k = hi + 1; k <= hi + grow; ++k) scan.at(k);
      hi += grow;
    }
    grow *= 2;
  }
  Best out = best;
  out.k = ((out.k % n) + n) % n;
  return out;
}

// The points in the order of their polar angle in the cam, in runs whose
// nearest and farthest point from the cam centre are known: a check passes
// over a run that cannot reach the follower without looking at its points.
class AngleIndex {
 public:
  explicit AngleIndex(const std::vector<Point>& points) {
    entries_.reserve(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
      double a = std::atan2(points[k].y, points[k].x);
      if (a < 0) a += 2 * kPi;
      entries_.push_back({a, static_cast<int>(k)});
    }
    // A contour runs round the cam, so its points come nearly sorted once
    // started at the smallest angle and read the way the angle grows: an
    // insertion sort finishes them in a few passes (a contour that is no
    // such thing is sorted the ordinary way).
    const auto smallest = std::min_element(entries_.begin(), entries_.end());
    std::rotate(entries_.begin(), smallest, entries_.end());
    if (entries_.size() > 2 && entries_[1].first > entries_.back().first)
      std::reverse(entries_.begin() + 1, entries_.end());
    std::size_t moves = 0;
    for (std::size_t i = 1; i < entries_.size(); ++i) {
      const auto e = entries_[i];
      std::size_t j = i;
      for (; j > 0 && e < entries_[j - 1]; --j) entries_[j] = entries_[j - 1];
      entries_[j] = e;
      moves += i - j;
      if (moves > 16 * entries_.size()) {
        std::sort(entries_.begin(), entries_.end());
        break;
      }
    }
    for (const auto& e : entries_) unit_.push_back({std::cos(e.first), std::sin(e.first)});
    for (std::size_t level = 0; level < kLevels.size(); ++level)
      for (std::size_t b = 0; b < entries_.size(); b += kLevels[level]) {
        Block block{kInf, 0};
        for (std::size_t j = b; j < std::min(entries_.size(), b + kLevels[level]); ++j) {
          const Point& q = points[static_cast<std::size_t>(entries_[j].second)];
          const double r = std::sqrt(q.x * q.x + q.y * q.y);
          block.min_r = std::min(block.min_r, r);
          block.max_r = std::max(block.max_r, r);
        }
        blocks_[level].push_back(block);
      }
  }
  // Calls visit(k) for the points until it returns true; the k it stopped
  // at, or -1. A run of points that may_hold(min_r, max_r, c) rules out
  // (radii between min_r and max_r, directions at an angle of cosine at most
  // c to `towards`, a unit vector in the cam) is passed over: runs of 256,
  // within them of 32, and of 8.
  template <class MayHold, class Visit>
  int find(Point towards, const MayHold& may_hold, const Visit& visit) const {
    const std::size_t n = entries_.size();
    double c = std::atan2(towards.y, towards.x);
    if (c < 0) c += 2 * kPi;
    auto holds = [&](std::size_t level, std::size_t first) {
      const std::size_t last = std::min(n, first + kLevels[level]) - 1;
      const Block& b = blocks_[level][first / kLevels[level]];
      const bool round_it = entries_[first].first <= c && c <= entries_[last].first;
      const double cosine = round_it
                                ? 1
                                : std::max(unit_[first].x * towards.x + unit_[first].y * towards.y,
                                           unit_[last].x * towards.x + unit_[last].y * towards.y);
      return may_hold(b.min_r, b.max_r, std::min(1.0, cosine + 1e-9));
    };
    // Each level's runs within one run of the level above.
    auto search = [&](auto&& self, std::size_t level, std::size_t from, std::size_t to) -> int {
      for (std::size_t first = from; first < to; first += kLevels[level]) {
        if (!holds(level, first)) continue;
        const std::size_t end = std::min(to, first + kLevels[level]);
        if (level + 1 < kLevels.size()) {
          if (const int k = self(self, level + 1, first, end); k >= 0) return k;
        } else {
          for (std::size_t j = first; j < end; ++j)
            if (visit(entries_[j].second)) return entries_[j].second;
        }
      }
      return -1;
    };
    return search(search, 0, 0, n);
  }

 private:
  static constexpr std::array<std::size_t, 3> kLevels{256, 32, 8};
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Block {
    double min_r, max_r;
  };
  std::vector<std::pair<double, int>> entries_;
  std::vector<Point> unit_;  // the direction of each entry
  std::array<std::vector<Block>, kLevels.size()> blocks_;
};

// An element that cuts into the follower standing at f, -1 when none does.
template <class M>
int first_inside(M& m, double f, const AngleIndex& index) {
  m.stand(f);
  return index.find(
      m.in_cam(m.towards),
      [&](double min_r, double max_r, double cosine) { return m.may_cut(min_r, max_r, cosine); },
      [&](int k) { return m.inside(k, f); });
}

// The follower position at each turn. The contact is followed from one turn
// to the next by a window search, and at every turn the contour is checked
// for an element that cuts into the follower, which a jump of the contact
// past the window leaves: a wheel bridging a hollow, or a bump that lifts a
// flat face for a few turns only, comes and goes between any two turns one
// might pick. The check passes over whole runs of points that cannot reach
// the follower, so it costs little more than the window.
template <class M>
std::vector<double> follow(M& m, const std::vector<Point>& points,
                           const std::vector<double>& turns_rad, std::vector<double>* contact,
                           std::vector<double>* offset = nullptr) {
  const int count = static_cast<int>(turns_rad.size());
  std::vector<double> position(static_cast<std::size_t>(count), kNaN);
  if (contact) contact->assign(static_cast<std::size_t>(count), -1);
  if (offset) offset->assign(static_cast<std::size_t>(count), kNaN);
  if (m.size() < 3) return position;
  const AngleIndex index(points);
  int previous = -1;
  for (int i = 0; i < count; ++i) {
    m.turn(turns_rad[static_cast<std::size_t>(i)]);
    Best best = previous < 0 ? scan_all(m) : scan_near(m, previous);
    double u = 0;
    double f = best.k >= 0 ? m.refine(best, u) : kNaN;
    if (best.k >= 0) {
      // Between points the curve may lie below the polygon (concave), so the
      // polygon's own best counts too.
      int cut = first_inside(m, M::rank_is_value ? std::max(f, best.f) : f, index);
      // Climb from where the follower is cut: a few window searches from
      // there usually reach the top (a rough contour has small local tops
      // beside the real one); the whole contour decides otherwise.
      for (int tries = 0; cut >= 0; ++tries) {
        best = tries < 3 ? scan_near(m, cut) : scan_all(m);
        f = m.refine(best, u);
        cut = tries < 3 ? first_inside(m, M::rank_is_value ? std::max(f, best.f) : f, index) : -1;
      }
    }
    position[static_cast<std::size_t>(i)] = f;
    if (contact && best.k >= 0) (*contact)[static_cast<std::size_t>(i)] = best.k + u;
    if (offset && best.k >= 0) (*offset)[static_cast<std::size_t>(i)] = m.between(best.k, u).x;
    previous = best.k;
  }
  return position;
}

std::vector<double> sample_turns(FollowerKind kind) {
  std::vector<double> turns(kLiftSamples);
  for (int i = 0; i < kLiftSamples; ++i)
    turns[static_cast<std::size_t>(i)] = sample_angle(kind, i).turn_deg * kDeg;
  return turns;
}

}  // namespace

Simulation simulate_follower(const FollowerGeometry& g, const std::vector<Point>& points) {
  Simulation out;
  const std::vector<double> turns = sample_turns(g.kind);
  const double base = g.base_circle_diameter * 0.5;
  const double r = g.roller_diameter * 0.5;
  switch (g.kind) {
    case FollowerKind::flat_tappet: {
      FlatModel m(points, g.face_diameter * 0.5);
      out.lift = follow(m, points, turns, &out.contact, &out.face_offset);
      for (double& v : out.lift) v = (v - base) * g.rocker_ratio;
      break;
    }
    case FollowerKind::knife_edge: {
      KnifeModel m(points);
      out.lift = follow(m, points, turns, &out.contact);
      for (double& v : out.lift) v = (v - base) * g.rocker_ratio;
      break;
    }
    case FollowerKind::roller: {
      const double e = g.roller_offset;
      RollerModel m(points, e, r);
      out.lift = follow(m, points, turns, &out.contact);
      // Height of the roller centre resting on the base circle.
      const double rest = std::sqrt((base + r) * (base + r) - e * e);
      for (double& v : out.lift) v = (v - rest) * g.rocker_ratio;
      break;
    }
    case FollowerKind::finger_a:
    case FollowerKind::finger_b: {
      const double c = g.camcenter_hinge, p = g.rollercenter_hinge, v = g.valvepoint_hinge;
      // Lever angle with the roller on the base circle; the valve lift is the
      // chord that the valve point of the lever moves through.
      const double rest = std::acos((p * p + c * c - (base + r) * (base + r)) / (2 * p * c));
      FingerModel m(points, c, p, r, std::isfinite(rest) ? rest : kPi / 2);
      out.lift = follow(m, points, turns, &out.contact);
      for (double& l : out.lift) l = 2 * v * std::sin((l - rest) / 2);
      break;
    }
  }
  return out;
}

std::vector<double> radial_roller_distances(const std::vector<Point>& points, double radius,
                                            const std::vector<double>& angles_deg) {
  std::vector<double> turns(angles_deg.size());
  for (std::size_t k = 0; k < angles_deg.size(); ++k) turns[k] = (angles_deg[k] - 180) * kDeg;
  RollerModel m(points, 0, radius);
  return follow(m, points, turns, nullptr);
}

}  // namespace veltrano::analysis
