// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/smoothing_spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "base/errors.h"

using veltrano::CurveFit;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double sq(double v) { return v * v; }

struct Data {
  std::vector<double> x, y;
};

// Uneven spacing (0.4 to 0.7), a smooth part and a rough part.
Data wiggly(int n) {
  Data d;
  double x = -3;
  for (int i = 0; i < n; ++i) {
    x += 0.4 + 0.3 * sq(std::sin(1.7 * i));
    d.x.push_back(x);
    d.y.push_back(std::sin(x) + 0.2 * std::cos(5.3 * i) + 0.05 * x * x);
  }
  return d;
}

void enter(CurveFit& fit, const Data& d, double s) {
  fit.Init();
  for (std::size_t i = 0; i < d.x.size(); ++i) fit.EnterStatValue(d.x[i], d.y[i]);
  fit.SetSplineSmoothing(s);
}

std::vector<double> values_at(CurveFit& fit, const std::vector<double>& x) {
  std::vector<double> g;
  for (double t : x) g.push_back(fit.SmoothedSpline(t));
  return g;
}

double sum_sq_diff(const std::vector<double>& p, const std::vector<double>& q) {
  double sum = 0;
  for (std::size_t i = 0; i < p.size(); ++i) sum += sq(p[i] - q[i]);
  return sum;
}

double max_abs(const std::vector<double>& v) {
  double m = 0;
  for (double e : v) m = std::max(m, std::abs(e));
  return m;
}

// Residual sum of squares of the least-squares line, in long double.
double line_rss(const Data& d) {
  const long double n = static_cast<long double>(d.x.size());
  long double xb = 0, yb = 0;
  for (std::size_t i = 0; i < d.x.size(); ++i) xb += d.x[i], yb += d.y[i];
  xb /= n;
  yb /= n;
  long double sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < d.x.size(); ++i) {
    sxx += (d.x[i] - xb) * (d.x[i] - xb);
    sxy += (d.x[i] - xb) * (d.y[i] - yb);
  }
  long double rss = 0;
  for (std::size_t i = 0; i < d.x.size(); ++i) {
    const long double r = (d.y[i] - yb) - sxy / sxx * (d.x[i] - xb);
    rss += r * r;
  }
  return static_cast<double>(rss);
}

// The natural cubic spline through (x, v), from the textbook equations
// h_(k-1) M_(k-1) + 2 (h_(k-1) + h_k) M_k + h_k M_(k+1) = 6 (slope jump at k)
// with M_0 = M_(n-1) = 0, solved densely by Gaussian elimination.
struct NaturalSpline {
  std::vector<double> x, v, moments;

  NaturalSpline(std::vector<double> knots, std::vector<double> values)
      : x(std::move(knots)), v(std::move(values)) {
    const std::size_t n = x.size();
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0));
    a[0][0] = a[n - 1][n - 1] = 1;
    for (std::size_t k = 1; k + 1 < n; ++k) {
      const double hl = x[k] - x[k - 1], hr = x[k + 1] - x[k];
      a[k][k - 1] = hl;
      a[k][k] = 2 * (hl + hr);
      a[k][k + 1] = hr;
      a[k][n] = 6 * ((v[k + 1] - v[k]) / hr - (v[k] - v[k - 1]) / hl);
    }
    for (std::size_t c = 0; c < n; ++c) {
      std::size_t pivot = c;
      for (std::size_t r = c + 1; r < n; ++r)
        if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
      std::swap(a[c], a[pivot]);
      for (std::size_t r = c + 1; r < n; ++r) {
        const double f = a[r][c] / a[c][c];
        for (std::size_t k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
      }
    }
    moments.assign(n, 0);
    for (std::size_t c = n; c-- > 0;) {
      double sum = a[c][n];
      for (std::size_t k = c + 1; k < n; ++k) sum -= a[c][k] * moments[k];
      moments[c] = sum / a[c][c];
    }
  }

  double operator()(double t) const {
    std::size_t j = 0;
    while (j + 2 < x.size() && t > x[j + 1]) ++j;
    const double h = x[j + 1] - x[j], p = x[j + 1] - t, q = t - x[j];
    return (moments[j] * p * p * p + moments[j + 1] * q * q * q) / (6 * h) +
           (v[j] - moments[j] * h * h / 6) * p / h + (v[j + 1] - moments[j + 1] * h * h / 6) * q / h;
  }

  double roughness() const {  // integral of g''^2 (g'' is linear on each piece)
    double sum = 0;
    for (std::size_t j = 0; j + 1 < x.size(); ++j)
      sum += (x[j + 1] - x[j]) / 3 *
             (sq(moments[j]) + moments[j] * moments[j + 1] + sq(moments[j + 1]));
    return sum;
  }

  double third_derivative(std::ptrdiff_t j) const {  // on piece j, 0 outside
    if (j < 0 || j + 1 >= static_cast<std::ptrdiff_t>(x.size())) return 0;
    return (moments[j + 1] - moments[j]) / (x[j + 1] - x[j]);
  }
};

// g'' at an end, exact for the cubic of the end piece: four values at thirds
// of the piece, one-sided second difference.
double end_curvature(CurveFit& fit, double end, double neighbour) {
  const double q = (neighbour - end) / 3;
  const double f0 = fit.SmoothedSpline(end), f1 = fit.SmoothedSpline(end + q),
               f2 = fit.SmoothedSpline(end + 2 * q), f3 = fit.SmoothedSpline(neighbour);
  return (2 * f0 - 5 * f1 + 4 * f2 - f3) / (q * q);
}

// Abscissas inside every piece, at uneven fractions.
std::vector<double> between_knots(const std::vector<double>& x) {
  std::vector<double> t;
  for (std::size_t j = 0; j + 1 < x.size(); ++j)
    for (double f : {0.1, 0.5, 0.93}) t.push_back(x[j] + f * (x[j + 1] - x[j]));
  return t;
}

TEST(SmoothingSpline, ZeroSmoothingIsTheNaturalInterpolant) {
  for (int n : {3, 4, 12, 40}) {
    SCOPED_TRACE(n);
    const Data d = wiggly(n);
    CurveFit fit;
    enter(fit, d, 0);
    for (std::size_t i = 0; i < d.x.size(); ++i) EXPECT_EQ(fit.SmoothedSpline(d.x[i]), d.y[i]);
    const NaturalSpline ref(d.x, d.y);
    for (double t : between_knots(d.x)) EXPECT_NEAR(fit.SmoothedSpline(t), ref(t), 1e-13);
    const double scale = max_abs(ref.moments);
    EXPECT_NEAR(end_curvature(fit, d.x.front(), d.x[1]), 0, 1e-10 * scale);
    EXPECT_NEAR(end_curvature(fit, d.x.back(), d.x[n - 2]), 0, 1e-10 * scale);
    EXPECT_EQ(fit.iterations(), 0);
    EXPECT_EQ(fit.residual_sum(), 0);
  }
}

TEST(SmoothingSpline, DerivativesAreThoseOfTheTextbookSpline) {
  // The textbook form differentiated by hand: on piece j with p = x_(j+1) - t,
  // q = t - x_j: g' = (M_(j+1) q^2 - M_j p^2) / (2h) + (v_(j+1) - v_j) / h
  // - (M_(j+1) - M_j) h / 6, g'' = (M_j p + M_(j+1) q) / h, and g''' is
  // (M_(j+1) - M_j) / h.
  const Data d = wiggly(25);
  CurveFit fit;
  enter(fit, d, 0);
  const NaturalSpline ref(d.x, d.y);
  const std::vector<double>& m = ref.moments;
  for (std::size_t j = 0; j + 1 < d.x.size(); ++j) {
    const double h = d.x[j + 1] - d.x[j];
    for (double f : {0.0, 0.3, 0.8}) {
      const double t = d.x[j] + f * h, p = d.x[j + 1] - t, q = t - d.x[j];
      double d1 = 0, d2 = 0, d3 = 0;
      bool valid = false;
      fit.SplineDerivatives(t, d1, d2, d3, valid);
      EXPECT_TRUE(valid);
      EXPECT_NEAR(d1,
                  (m[j + 1] * q * q - m[j] * p * p) / (2 * h) + (d.y[j + 1] - d.y[j]) / h -
                      (m[j + 1] - m[j]) * h / 6,
                  1e-11);
      EXPECT_NEAR(d2, (m[j] * p + m[j + 1] * q) / h, 1e-10);
      EXPECT_NEAR(d3, ref.third_derivative(static_cast<std::ptrdiff_t>(j)), 1e-9);
    }
  }
  // The last knot belongs to the last piece; outside nothing is valid.
  double d1 = 1, d2 = 1, d3 = 1;
  bool valid = false;
  fit.SplineDerivatives(d.x.back(), d1, d2, d3, valid);
  EXPECT_TRUE(valid);
  EXPECT_NEAR(d2, 0, 1e-10);
  EXPECT_NEAR(d3, ref.third_derivative(static_cast<std::ptrdiff_t>(d.x.size()) - 2), 1e-9);
  for (double outside :
       {std::nextafter(d.x.front(), -kInf), std::nextafter(d.x.back(), kInf), kNaN}) {
    fit.SplineDerivatives(outside, d1, d2, d3, valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(d1, 0);
    EXPECT_EQ(d2, 0);
    EXPECT_EQ(d3, 0);
  }
  // A single point is a constant there.
  fit.Init();
  fit.EnterStatValue(2, 5);
  fit.SplineDerivatives(2, d1, d2, d3, valid);
  EXPECT_TRUE(valid);
  EXPECT_EQ(d1, 0);
}

TEST(SmoothingSpline, SmoothingOfOneOrMoreIsTheLeastSquaresLine) {
  // Line through (0,1) (1,3) (2,2) (3,5) (4,4): slope 8/10, 1.4 + 0.8 x,
  // residuals -0.4 0.8 -1 1.2 -0.6 (sum of squares 3.6), total sum 10.
  const Data d{{0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}};
  for (double s : {1.0, 5.0, kInf}) {
    SCOPED_TRACE(s);
    CurveFit fit;
    enter(fit, d, s);
    for (double t : {0.0, 0.5, 1.0, 2.5, 3.9, 4.0}) {
      double r2 = 0;
      bool valid = false;
      EXPECT_NEAR(fit.SmoothedSpline(t, r2, valid), 1.4 + 0.8 * t, 1e-14);
      EXPECT_TRUE(valid);
      EXPECT_NEAR(r2, 0.64, 1e-15);
    }
    EXPECT_NEAR(fit.line_residual_sum(), 3.6, 1e-14);
    EXPECT_NEAR(fit.residual_sum(), 3.6, 1e-14);
    EXPECT_EQ(fit.multiplier(), 0);
  }
}

// In between, the spline meets the residual exactly, is the natural spline of
// its knot values, satisfies mu (y_i - g(x_i)) = jump of g''' at x_i, and is
// smoother than any other curve with the same residual.
TEST(SmoothingSpline, MeetsTheResidualWithTheLeastRoughness) {
  struct Case {
    int n;
    double s;
  };
  for (Case c : {Case{3, 0.5}, Case{5, 0.2}, Case{12, 0.01}, Case{40, 1e-6}, Case{40, 0.3},
                 Case{40, 0.9}}) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << ", s " << c.s);
    const Data d = wiggly(c.n);
    CurveFit fit;
    enter(fit, d, c.s);
    const std::vector<double> a = values_at(fit, d.x);
    const double target = c.s * line_rss(d);
    EXPECT_NEAR(fit.target_residual_sum() / target, 1, 1e-13);
    EXPECT_NEAR(fit.residual_sum() / target, 1, 1e-9);
    EXPECT_NEAR(sum_sq_diff(d.y, a) / target, 1, 1e-9);
    EXPECT_TRUE(fit.converged());

    const NaturalSpline g(d.x, a);
    for (double t : between_knots(d.x)) EXPECT_NEAR(fit.SmoothedSpline(t), g(t), 1e-13);
    EXPECT_NEAR(end_curvature(fit, d.x.front(), d.x[1]), 0, 1e-10 * max_abs(g.moments));

    std::vector<double> jumps;
    for (std::ptrdiff_t i = 0; i < c.n; ++i)
      jumps.push_back(g.third_derivative(i) - g.third_derivative(i - 1));
    for (int i = 0; i < c.n; ++i)
      EXPECT_NEAR(fit.multiplier() * (d.y[i] - a[i]), jumps[i], 1e-6 * max_abs(jumps));

    // Other curves through values with the same residual sum: turn the
    // residual vector, rescale it to length sqrt(S), and take the natural
    // spline (the smoothest curve through given values).
    const double best = g.roughness();
    std::vector<double> r(c.n);
    for (int i = 0; i < c.n; ++i) r[i] = d.y[i] - a[i];
    const double length = std::sqrt(sum_sq_diff(r, std::vector<double>(c.n, 0)));
    for (int k = 1; k <= 4; ++k) {
      std::vector<double> turned(c.n), other(c.n);
      for (int i = 0; i < c.n; ++i) turned[i] = r[i] + 0.2 * length * std::sin(2.1 * k * i + k);
      const double scale =
          std::sqrt(target / sum_sq_diff(turned, std::vector<double>(c.n, 0)));
      for (int i = 0; i < c.n; ++i) other[i] = d.y[i] - scale * turned[i];
      EXPECT_GT(NaturalSpline(d.x, other).roughness(), best * (1 + 1e-9)) << "direction " << k;
    }
  }
}

TEST(SmoothingSpline, FitIsTheCoefficientOfDetermination) {
  const Data d = wiggly(25);
  double ybar = 0;
  for (double y : d.y) ybar += y / 25;
  double sst = 0;
  for (double y : d.y) sst += sq(y - ybar);
  const double r2_line = 1 - line_rss(d) / sst;
  for (double s : {0.0, 1e-4, 0.3, 0.97, 1.0, 3.0}) {
    SCOPED_TRACE(s);
    CurveFit fit;
    enter(fit, d, s);
    const std::vector<double> a = values_at(fit, d.x);
    double r2 = 0;
    bool valid = false;
    fit.SmoothedSpline(d.x[3], r2, valid);
    EXPECT_NEAR(r2, 1 - sum_sq_diff(d.y, a) / sst, 1e-13);
    EXPECT_NEAR(r2, 1 - std::min(s, 1.0) * (1 - r2_line), 1e-12);
    if (s == 0) {
      EXPECT_EQ(r2, 1);
    }
  }
}

// Dense solution, by Gaussian elimination with partial pivoting in long double.
std::vector<long double> solve_dense(std::vector<std::vector<long double>> a,
                                     std::vector<long double> b) {
  const std::size_t m = b.size();
  for (std::size_t c = 0; c < m; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < m; ++r)
      if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    for (std::size_t r = c + 1; r < m; ++r) {
      const long double f = a[r][c] / a[c][c];
      for (std::size_t k = c; k < m; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  std::vector<long double> u(m);
  for (std::size_t c = m; c-- > 0;) {
    long double sum = b[c];
    for (std::size_t k = c + 1; k < m; ++k) sum -= a[c][k] * u[k];
    u[c] = sum / a[c][c];
  }
  return u;
}

// The band equations are eliminated from both ends towards two middle rows;
// every split of the rows between the ends (n - 2 = 1 to 9 unknowns) must
// give the dense solution: for s = 0 the natural interpolant, otherwise, at
// the fit's own multiplier mu, a = y - Q u with (Q^T Q + mu R) u = Q^T y.
TEST(SmoothingSpline, BandEliminationMatchesADenseSolveAtEverySize) {
  for (int n = 3; n <= 11; ++n) {
    for (double s : {0.0, 0.02, 0.4}) {
      SCOPED_TRACE(testing::Message() << "n " << n << ", s " << s);
      const Data d = wiggly(n);
      CurveFit fit;
      enter(fit, d, s);
      if (s == 0) {
        const NaturalSpline ref(d.x, d.y);
        for (double t : between_knots(d.x)) EXPECT_NEAR(fit.SmoothedSpline(t), ref(t), 1e-13);
        continue;
      }
      const std::vector<double> a = values_at(fit, d.x);
      const std::size_t m = static_cast<std::size_t>(n - 2);
      const long double mu = fit.multiplier();
      std::vector<std::vector<long double>> q(n, std::vector<long double>(m, 0));
      std::vector<std::vector<long double>> b(m, std::vector<long double>(m, 0));
      for (std::size_t k = 0; k < m; ++k) {
        const long double left = d.x[k + 1] - d.x[k], right = d.x[k + 2] - d.x[k + 1];
        q[k][k] = 1 / left;
        q[k + 1][k] = -(1 / left + 1 / right);
        q[k + 2][k] = 1 / right;
        b[k][k] = mu * (left + right) / 3;
        if (k + 1 < m) b[k][k + 1] = b[k + 1][k] = mu * right / 6;
      }
      std::vector<long double> rhs(m, 0);
      for (std::size_t j = 0; j < m; ++j) {
        for (int i = 0; i < n; ++i) rhs[j] += q[i][j] * d.y[i];
        for (std::size_t k = 0; k < m; ++k)
          for (int i = 0; i < n; ++i) b[j][k] += q[i][j] * q[i][k];
      }
      const std::vector<long double> u = solve_dense(b, rhs);
      for (int i = 0; i < n; ++i) {
        long double residual = 0;
        for (std::size_t k = 0; k < m; ++k) residual += q[i][k] * u[k];
        EXPECT_NEAR(a[i], static_cast<double>(d.y[i] - residual), 1e-12) << i;
      }
    }
  }
}

// -- Oracle: SciPy values written by tests/tools/spline_oracle.py ----------

// The data of the oracle rows; the same formula as oracle_y in the script.
std::vector<double> oracle_y(int n) {
  std::uint64_t state = 12345;
  std::vector<double> y;
  for (int i = 0; i < n; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double uniform = static_cast<double>(state >> 11) * 0x1p-53;
    const double t = static_cast<double>(i) / (n - 1);
    const double bump = 4.0 * (1.0 - std::cos(2.0 * std::numbers::pi * t));
    y.push_back(bump + 0.3 * t + (uniform - 0.5) * 3.4641016151377544e-3);
  }
  return y;
}

struct OracleRow {
  int n = 0;
  double spacing = 0, s = 0, mu = 0;
  std::vector<std::pair<int, double>> y_checks;
  std::vector<std::pair<double, double>> values;
};

double parse_double(const std::string& word) {
  double v = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), v);
  EXPECT_TRUE(error == std::errc() && end == word.data() + word.size()) << word;
  return v;
}

std::vector<OracleRow> read_oracle() {
  std::ifstream in(VELTRANO_SOURCE_DIR "/tests/data/spline_oracle.txt");
  EXPECT_TRUE(in.good()) << "tests/data/spline_oracle.txt is missing";
  std::vector<OracleRow> rows;
  std::string tag, w1, w2, w3, w4;
  while (in >> tag) {
    if (tag == "#") {
      std::getline(in, w1);
    } else if (tag == "row") {
      in >> w1 >> w2 >> w3 >> w4;
      rows.push_back({static_cast<int>(parse_double(w1)), parse_double(w2), parse_double(w3),
                      parse_double(w4), {}, {}});
    } else if (tag == "y" && !rows.empty()) {
      in >> w1 >> w2;
      rows.back().y_checks.emplace_back(static_cast<int>(parse_double(w1)), parse_double(w2));
    } else if (tag == "g" && !rows.empty()) {
      in >> w1 >> w2;
      rows.back().values.emplace_back(parse_double(w1), parse_double(w2));
    } else {
      ADD_FAILURE() << "unexpected line tag " << tag;
      break;
    }
  }
  return rows;
}

// Largest difference allowed, relative to max |y|. SciPy's banded solve loses
// digits in heavy smoothing of many points: at n = 3600, s = 4e-6 a long-double
// run puts its error at 3e-8 and ours at 6e-11.
double oracle_tolerance(int n, double s) {
  if (s <= 1e-7) return 1e-13;
  return n <= 720 ? 1e-10 : 1e-7;
}

TEST(SmoothingSpline, AgreesWithScipy) {
  const std::vector<OracleRow> rows = read_oracle();
  ASSERT_EQ(rows.size(), 5u);
  for (const OracleRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "n " << row.n << ", spacing " << row.spacing << ", s "
                                    << row.s);
    const std::vector<double> y = oracle_y(row.n);
    for (const auto& [i, value] : row.y_checks) ASSERT_EQ(y[i], value) << "data of point " << i;
    const double tolerance = oracle_tolerance(row.n, row.s) * max_abs(y);
    CurveFit fit;
    for (int i = 0; i < row.n; ++i) fit.EnterStatValue(row.spacing * i, y[i]);
    fit.SetSplineSmoothing(row.s);
    double worst = 0;
    for (const auto& [x, value] : row.values) {
      double r2 = 0;
      bool valid = false;
      const double g = fit.SmoothedSpline(x, r2, valid);
      EXPECT_TRUE(valid) << x;
      worst = std::max(worst, std::abs(g - value));
    }
    EXPECT_LE(worst, tolerance);
    if (row.s > 0) {
      EXPECT_NEAR(fit.multiplier() / row.mu, 1, 1e-6);
      EXPECT_NEAR(fit.residual_sum() / fit.target_residual_sum(), 1, 1e-8);
    } else {
      EXPECT_EQ(fit.multiplier(), kInf);
    }
  }
}

// -- Iteration ---------------------------------------------------------------

// Signals that are hard on the iteration; t in [0, 1].
double hostile(int kind, int i, double t) {
  const double noise = std::sin(12.9898 * i) * 43758.5453;
  const double unit_noise = noise - std::floor(noise) - 0.5;
  switch (kind) {
    case 0: return unit_noise;
    case 1: return 30 * sq(t - 0.3) + 0.01 * unit_noise;
    case 2: return t < 0.5 ? 0 : 1;
    case 3: return i % 97 == 0 ? 50 : 0.01 * unit_noise;
    default: return 0.5 * (i % 2 == 0 ? 1 : -1) + 200 * sq(t - 0.5);
  }
}

TEST(SmoothingSpline, NewtonReachesTheTargetOnHardSignals) {
  for (int kind = 0; kind < 5; ++kind) {
    for (double s : {1e-12, 1e-6, std::pow(10, -1.5), 0.5, 0.999}) {
      SCOPED_TRACE(testing::Message() << "signal " << kind << ", s " << s);
      const int n = 720;
      Data d;
      for (int i = 0; i < n; ++i) {
        d.x.push_back(i);
        d.y.push_back(hostile(kind, i, static_cast<double>(i) / (n - 1)));
      }
      CurveFit fit;
      enter(fit, d, s);
      const std::vector<double> a = values_at(fit, d.x);
      EXPECT_TRUE(fit.converged());
      EXPECT_NEAR(fit.residual_sum() / fit.target_residual_sum(), 1, 1e-9);
      // Alternating plus quadratic at 10^-1.5 is where a rule that stops as
      // soon as F stops growing ends at F = 2.77 S.
      EXPECT_NEAR(sum_sq_diff(d.y, a) / fit.target_residual_sum(), 1, 1e-6);
    }
  }
}

// Every try of mu costs a factorisation and a solve; the generator's fits of
// 3600 points have the time for about 7. The oracle rows and the hard
// signals above stay within 8 (a Newton iteration on F^(-1/2) from mu = 0
// alone takes up to 13 on them).
TEST(SmoothingSpline, FindsTheMultiplierInFewTries) {
  struct Row {
    int n;
    double s;
  };
  for (Row row : {Row{360, 2.5e-8}, Row{720, 1e-6}, Row{3600, 1e-7}, Row{3600, 4e-6}}) {
    SCOPED_TRACE(testing::Message() << "n " << row.n << ", s " << row.s);
    const std::vector<double> y = oracle_y(row.n);
    CurveFit fit;
    for (int i = 0; i < row.n; ++i) fit.EnterStatValue(i, y[i]);
    fit.SetSplineSmoothing(row.s);
    fit.SmoothedSpline(0);
    EXPECT_LE(fit.iterations(), 8);
  }
  for (int kind = 0; kind < 5; ++kind) {
    for (double s : {1e-12, 1e-6, std::pow(10, -1.5), 0.5, 0.999}) {
      SCOPED_TRACE(testing::Message() << "signal " << kind << ", s " << s);
      CurveFit fit;
      for (int i = 0; i < 720; ++i) fit.EnterStatValue(i, hostile(kind, i, i / 719.0));
      fit.SetSplineSmoothing(s);
      fit.SmoothedSpline(0);
      EXPECT_LE(fit.iterations(), 8);
    }
  }
}

// -- Invariance --------------------------------------------------------------

TEST(SmoothingSpline, AffineChangesOfXAndYCarryOver) {
  const Data d = wiggly(30);
  for (double s : {0.0, 0.05, 0.6}) {
    SCOPED_TRACE(s);
    CurveFit fit;
    enter(fit, d, s);
    const std::vector<double> a = values_at(fit, d.x);
    const double mu = fit.multiplier();

    struct XMap {
      double alpha, beta;
    };
    for (XMap m : {XMap{10, 1234.5}, XMap{1e-3, -7}}) {
      Data moved = d;
      for (double& x : moved.x) x = m.alpha * x + m.beta;
      CurveFit other;
      enter(other, moved, s);
      const std::vector<double> b = values_at(other, moved.x);
      for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(b[i], a[i], 1e-10) << i;
      if (s > 0) {
        EXPECT_NEAR(other.multiplier() * std::pow(m.alpha, 3) / mu, 1, 1e-8);
      }
    }

    Data mapped = d;
    for (std::size_t i = 0; i < d.y.size(); ++i) mapped.y[i] = -3 * d.y[i] + 2 + 0.7 * d.x[i];
    CurveFit other;
    enter(other, mapped, s);
    const std::vector<double> b = values_at(other, d.x);
    for (std::size_t i = 0; i < a.size(); ++i)
      EXPECT_NEAR(b[i], -3 * a[i] + 2 + 0.7 * d.x[i], 1e-10) << i;
    if (s > 0) {
      EXPECT_NEAR(other.multiplier() / mu, 1, 1e-8);
    }
  }
}

// -- Edge cases --------------------------------------------------------------

TEST(SmoothingSpline, SmallAndDegenerateData) {
  struct Probe {
    double x, value;
  };
  struct Case {
    const char* name;
    Data d;
    std::vector<double> smoothing;
    std::vector<Probe> probes;
    double fit;
  };
  // Three points (0,0) (1,1) (2,0): the natural spline has M_1 = -3, so
  // g = 1.5 t - 0.5 t^3 on [0, 1]. With s = 0.5 (S = 1/3 of the line's 2/3)
  // the residual is along (1, -2, 1) with length sqrt(1/3).
  const double k = 1 / std::sqrt(18.0);
  const std::vector<Case> cases = {
      {"no point", {}, {0, 0.5, 2}, {}, 0},
      {"one point", {{2}, {5}}, {0, 0.5, 2}, {{2, 5}}, 1},
      {"two points", {{1, 3}, {1, 5}}, {0, 0.5, 2}, {{1, 1}, {2, 3}, {2.5, 4}, {3, 5}}, 1},
      {"three points, interpolated", {{0, 1, 2}, {0, 1, 0}}, {0}, {{0.5, 0.6875}, {1, 1}}, 1},
      {"three points, smoothed", {{0, 1, 2}, {0, 1, 0}}, {0.5},
       {{0, k}, {1, 1 - 2 * k}, {2, k}}, 0.5},
      {"three points, line", {{0, 1, 2}, {0, 1, 0}}, {1, 5}, {{0.5, 1 / 3.0}, {2, 1 / 3.0}}, 0},
      {"constant", {{0, 1, 3, 4.5}, {2.5, 2.5, 2.5, 2.5}}, {0, 0.5, 1},
       {{0, 2.5}, {0.7, 2.5}, {4.5, 2.5}}, 1},
      {"on a line", {{0, 1, 2, 3, 4}, {2, 1.5, 1, 0.5, 0}}, {0, 0.5, 1},
       {{0.25, 1.875}, {3.5, 0.25}, {4, 0}}, 1},
  };
  for (const Case& c : cases) {
    for (double s : c.smoothing) {
      SCOPED_TRACE(testing::Message() << c.name << ", s " << s);
      CurveFit fit;
      enter(fit, c.d, s);
      double r2 = -1;
      bool valid = false;
      for (Probe p : c.probes) {
        EXPECT_NEAR(fit.SmoothedSpline(p.x, r2, valid), p.value, 1e-14) << p.x;
        EXPECT_TRUE(valid) << p.x;
        EXPECT_NEAR(r2, c.fit, 1e-14);
      }
      // Outside the entered range, and not a number: invalid and 0.
      std::vector<double> outside = {kNaN, -kInf, kInf, 0};
      if (!c.d.x.empty()) {
        outside = {kNaN, -kInf, kInf, std::nextafter(c.d.x.front(), -kInf),
                   std::nextafter(c.d.x.back(), kInf)};
        for (double end : {c.d.x.front(), c.d.x.back()}) {
          fit.SmoothedSpline(end, r2, valid);
          EXPECT_TRUE(valid) << end;
        }
      }
      for (double x : outside) {
        valid = true;
        EXPECT_EQ(fit.SmoothedSpline(x, r2, valid), 0) << x;
        EXPECT_FALSE(valid) << x;
      }
      if (c.d.x.size() == 3 && s == 0.5) {
        EXPECT_LE(fit.iterations(), 2);  // one exact step
      }
    }
  }
}

TEST(SmoothingSpline, RejectsBadPointsAndKeepsTheGoodOnes) {
  struct Case {
    double x, y;
    const char* says;
  };
  for (Case c : {Case{1, 7, "increase strictly"}, Case{0.5, 7, "increase strictly"},
                 Case{kNaN, 7, "finite"}, Case{2, kInf, "finite"}, Case{-kInf, 7, "finite"}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    CurveFit fit;
    fit.EnterStatValue(0, 0);
    fit.EnterStatValue(1, 2);
    try {
      fit.EnterStatValue(c.x, c.y);
      ADD_FAILURE() << "accepted";
    } catch (const veltrano::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(fit.point_count(), 2u);
    EXPECT_EQ(fit.SmoothedSpline(0.5), 1);
  }
  CurveFit fit;
  EXPECT_THROW(fit.SetSplineSmoothing(kNaN), veltrano::Error);
}

TEST(SmoothingSpline, NumbersBeyondRangeThrowInsteadOfGivingNaN) {
  // y spread beyond the largest double; x so close that g'' overflows.
  const std::vector<Data> cases = {{{0, 1, 2}, {-1e308, 1e308, -1e308}},
                                   {{0, 1e-300, 2e-300, 3e-300}, {0, 1, -1, 0}}};
  for (const Data& d : cases) {
    for (double s : {0.0, 0.5}) {
      CurveFit fit;
      enter(fit, d, s);
      EXPECT_THROW(fit.SmoothedSpline(d.x[1]), veltrano::Error);
      EXPECT_THROW(fit.SmoothedSpline(d.x[1]), veltrano::Error) << "a second time";
    }
  }
}

// -- Laziness and the evaluation cursor -------------------------------------

// Knots bunched within 1e-10 of each other next to gaps of 1e5: the solves
// lose their digits, and the iteration once stopped with the residual sum at
// 0.96 S (an overshoot) or 1.8 S (a stalled step) while reporting success. A
// fit must meet S or refuse.
TEST(SmoothingSpline, MeetsTheResidualOrRefusesOnWildlyUnevenKnots) {
  const std::vector<double> y = {0.5, 0.501, -0.496, -0.491, -0.484, -0.475, -0.464, -0.451};
  const std::vector<Data> cases = {
      {{0, 3360, 3360.0014801025391, 218400.00148010254, 218400.00148010277,
        218400.00148010324, 218400.00148016284, 6575392.0014801631}, y},
      {{0, 215040, 215040.00000023004, 215040.00000023027, 215040.0000002305,
        215040.00592064066, 215040.00592064834, 215040.00592064857}, y},
  };
  for (const Data& d : cases) {
    CurveFit fit;
    enter(fit, d, 0.5);
    try {
      const double rss = sum_sq_diff(values_at(fit, d.x), d.y);
      EXPECT_NEAR(rss / (0.5 * line_rss(d)), 1, 1e-5);
    } catch (const veltrano::Error& e) {
      EXPECT_NE(std::string(e.what()).find("numerically singular"), std::string::npos)
          << e.what();
    }
  }
}

// Far from the origin the mean of x rounds by a unit of x; carried by the
// slope into the line it moved every value. Knots 2^27 + (0, 1, 3) 2^-20 with
// y = 0, 2, 3: in units of 2^-20 from the first knot the mean is 4/3 and the
// least-squares slope 13/14, so the line gives 3/7, 19/14 and 45/14.
// Tiny y over huge x: a slope below the range of a double still gives the
// line; x = 0, 1e290, 2e290 with y = 0, 0, 3e-300 give -0.5e-300, 1e-300 and
// 2.5e-300.
TEST(SmoothingSpline, LineKeepsItsDigitsForAnyScaleOfX) {
  const double base = 134217728, unit = std::ldexp(1.0, -20);
  const Data far = {{base, base + unit, base + 3 * unit}, {0, 2, 3}};
  const Data steep = {{0, 1e290, 2e290}, {0, 0, 3e-300}};
  for (double s : {1.0, 5.0}) {
    CurveFit fit;
    enter(fit, far, s);
    const std::vector<double> g = values_at(fit, far.x);
    EXPECT_NEAR(g[0], 3 / 7.0, 1e-12);
    EXPECT_NEAR(g[1], 19 / 14.0, 1e-12);
    EXPECT_NEAR(g[2], 45 / 14.0, 1e-12);
    enter(fit, steep, s);
    const std::vector<double> h = values_at(fit, steep.x);
    EXPECT_NEAR(h[0], -0.5e-300, 1e-312);
    EXPECT_NEAR(h[1], 1e-300, 1e-312);
    EXPECT_NEAR(h[2], 2.5e-300, 1e-312);
  }
}

TEST(SmoothingSpline, RefitsOnlyAfterAChange) {
  const Data d = wiggly(50);
  CurveFit fit;
  enter(fit, d, 0.1);
  EXPECT_EQ(fit.fit_count(), 0u);
  const double first = fit.SmoothedSpline(d.x[10]);
  fit.SmoothedSpline(d.x[20]);
  fit.SetSplineSmoothing(0.1);
  EXPECT_EQ(fit.SmoothedSpline(d.x[10]), first);
  EXPECT_EQ(fit.fit_count(), 1u);

  fit.SetSplineSmoothing(0.2);
  EXPECT_NE(fit.SmoothedSpline(d.x[10]), first);
  EXPECT_EQ(fit.fit_count(), 2u);
  fit.EnterStatValue(d.x.back() + 1, 0);
  fit.SmoothedSpline(d.x[10]);
  EXPECT_EQ(fit.fit_count(), 3u);
  fit.Init();  // the smoothing stays
  for (std::size_t i = 0; i < d.x.size(); ++i) fit.EnterStatValue(d.x[i], d.y[i]);
  fit.SmoothedSpline(d.x[10]);
  EXPECT_EQ(fit.fit_count(), 4u);
  EXPECT_DOUBLE_EQ(fit.smoothing(), 0.2);
  EXPECT_NEAR(fit.target_residual_sum() / line_rss(d), 0.2, 1e-13);
}

TEST(SmoothingSpline, EvaluationOrderDoesNotMatter) {
  const Data d = wiggly(200);
  CurveFit fit;
  enter(fit, d, 0.05);
  std::vector<double> sorted;
  const double step = (d.x.back() - d.x.front()) / 1999;
  for (int i = 0; i < 2000; ++i) sorted.push_back(std::min(d.x.front() + step * i, d.x.back()));
  const std::vector<double> expected = values_at(fit, sorted);
  // Backwards, and alternating between the two ends.
  for (int order = 0; order < 2; ++order) {
    for (int i = 0; i < 2000; ++i) {
      const int k = order == 0 ? 1999 - i : (i % 2 == 0 ? i / 2 : 1999 - i / 2);
      EXPECT_EQ(fit.SmoothedSpline(sorted[k]), expected[k]) << "order " << order << ", " << k;
    }
  }
}

// The band matrices of the last x are kept for a fit over the same x; a fit
// over other x (one knot moved, or all scaled) must not use them, and no fit
// may depend on the one before.
TEST(SmoothingSpline, ResultsDoNotDependOnTheFitBefore) {
  const Data first = wiggly(40);
  Data other_y = first, moved = first, scaled = first;
  for (double& y : other_y.y) y = std::cos(3 * y);
  moved.x[17] += 0.05;
  for (double& x : scaled.x) x *= 8;
  struct Step {
    const Data* d;
    double s;
  };
  CurveFit reused;
  for (Step step : {Step{&first, 0.3}, Step{&other_y, 0.3}, Step{&moved, 0.3}, Step{&scaled, 0.0},
                    Step{&scaled, 1e-5}, Step{&first, 0.0}, Step{&other_y, 1e-5}}) {
    SCOPED_TRACE(testing::Message() << "s " << step.s);
    enter(reused, *step.d, step.s);
    CurveFit fresh;
    enter(fresh, *step.d, step.s);
    for (double t : between_knots(step.d->x))
      EXPECT_EQ(reused.SmoothedSpline(t), fresh.SmoothedSpline(t)) << t;
  }
}

}  // namespace
