// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/periodic_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "base/errors.h"

using namespace veltrano;

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

// A uniform cubic B-spline is itself a periodic C2 cubic spline, so the
// interpolating spline through its knot values (1/6, 2/3, 1/6) is the
// B-spline: slopes +-1/(2h) and 0, second derivatives 1/h^2, -2/h^2, 1/h^2,
// and nothing anywhere else. Centred on each end of the period, it checks the
// join as well as the middle.
TEST(PeriodicSpline, ReproducesACubicBSplineAcrossTheJoin) {
  const std::size_t n = 12;
  const double h = 0.25;
  for (std::size_t centre : {std::size_t{0}, std::size_t{5}, n - 1}) {
    std::vector<double> y(n, 0.0);
    const std::size_t before = (centre + n - 1) % n, after = (centre + 1) % n;
    y[before] = 1.0 / 6;
    y[centre] = 2.0 / 3;
    y[after] = 1.0 / 6;
    const PeriodicSplineKnots s = periodic_spline_knots(y, h);
    for (std::size_t k = 0; k < n; ++k) {
      const double slope = k == before ? 0.5 / h : k == after ? -0.5 / h : 0.0;
      const double second = k == centre                 ? -2 / (h * h)
                            : k == before || k == after ? 1 / (h * h)
                                                        : 0.0;
      EXPECT_NEAR(s.slope[k], slope, 1e-13) << "centre " << centre << ", knot " << k;
      EXPECT_NEAR(s.second[k], second, 1e-12) << "centre " << centre << ", knot " << k;
    }
  }
}

// A sampled cosine of m waves per period is an eigenvector of the circulant
// system, so the spline's knot derivatives are the cosine's own times closed
// factors (from the slope form s_{k-1} + 4 s_k + s_{k+1} = 3 (y_{k+1} -
// y_{k-1}) / h and the curvature form of the same system):
//   slope_k  = -3 sin(w h) / (h (2 + cos(w h))) sin(w x_k + p)
//   second_k = -6 (1 - cos(w h)) / (h^2 (2 + cos(w h))) cos(w x_k + p)
// Few points per wave make the factors far from w and -w^2; 3600 points of
// one wave over a turn give w and -w^2 to the last digits, as the lift needs.
TEST(PeriodicSpline, MatchesTheClosedFormsOfASampledCosine) {
  struct Case {
    std::size_t n;
    int waves;
    double period;
  } cases[] = {{7, 2, 1.0}, {40, 3, 5.0}, {3600, 1, 2 * kPi}, {3600, 9, 2 * kPi}};
  for (const Case& c : cases) {
    const double h = c.period / static_cast<double>(c.n), w = 2 * kPi * c.waves / c.period;
    const double phase = 0.3;
    std::vector<double> y(c.n);
    for (std::size_t k = 0; k < c.n; ++k) y[k] = std::cos(w * h * static_cast<double>(k) + phase);
    const PeriodicSplineKnots s = periodic_spline_knots(y, h);
    const double cw = std::cos(w * h);
    const double a = 3 * std::sin(w * h) / (h * (2 + cw));
    const double b = 6 * (1 - cw) / (h * h * (2 + cw));
    double worst_slope = 0, worst_second = 0;
    for (std::size_t k = 0; k < c.n; ++k) {
      const double x = w * h * static_cast<double>(k) + phase;
      worst_slope = std::max(worst_slope, std::fabs(s.slope[k] + a * std::sin(x)));
      worst_second = std::max(worst_second, std::fabs(s.second[k] + b * std::cos(x)));
    }
    EXPECT_LT(worst_slope, 1e-12 * w) << c.n << " points";
    EXPECT_LT(worst_second, 1e-9 * w * w) << c.n << " points";
    if (c.n == 3600 && c.waves == 1) {
      EXPECT_NEAR(a, w, 1e-11 * w);
      EXPECT_NEAR(b, w * w, 1e-5 * w * w);
    }
  }
}

TEST(PeriodicSpline, ConstantHasNoSlope) {
  const PeriodicSplineKnots s = periodic_spline_knots(std::vector<double>(5, 2.5), 0.1);
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(s.slope[k], 0.0);
    EXPECT_EQ(s.second[k], 0.0);
  }
}

TEST(PeriodicSpline, RefusesWhatHasNoSpline) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(periodic_spline_knots(std::vector<double>{1, 2}, 1), Error);
  EXPECT_THROW(periodic_spline_knots(std::vector<double>{1, 2, 3}, 0), Error);
  EXPECT_THROW(periodic_spline_knots(std::vector<double>{1, 2, 3}, -1), Error);
  EXPECT_THROW(periodic_spline_knots(std::vector<double>{1, nan, 3}, 1), Error);
}

// Multiplied back with the full matrix, corners included, the solution gives
// the right side again.
TEST(CyclicTridiagonal, SolutionSatisfiesTheSystem) {
  for (std::size_t n : {std::size_t{3}, std::size_t{4}, std::size_t{50}}) {
    for (auto [diagonal, off] : {std::pair{4.0, 1.0}, std::pair{-3.0, 1.2}, std::pair{5.0, -2.0}}) {
      std::vector<double> rhs(n);
      for (std::size_t i = 0; i < n; ++i)
        rhs[i] = std::sin(1.3 * static_cast<double>(i) + 0.2) + 0.1;
      std::vector<double> x = rhs;
      solve_cyclic_tridiagonal(diagonal, off, x);
      for (std::size_t i = 0; i < n; ++i) {
        const double back = off * x[(i + n - 1) % n] + diagonal * x[i] + off * x[(i + 1) % n];
        EXPECT_NEAR(back, rhs[i], 1e-13) << n << " unknowns, row " << i;
      }
    }
  }
  std::vector<double> two{1, 2};
  EXPECT_THROW(solve_cyclic_tridiagonal(4, 1, two), Error);
  std::vector<double> weak{1, 2, 3};
  EXPECT_THROW(solve_cyclic_tridiagonal(2, 1, weak), Error);
}
