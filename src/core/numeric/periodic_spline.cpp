// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/periodic_spline.h"

#include <cmath>
#include <string>

#include "base/errors.h"

namespace veltrano {

namespace {

// Thomas algorithm for the tridiagonal matrix T with the constant diagonal
// `diagonal` but `first` and `last` in its corners of the diagonal, and the
// constant off-diagonals `off`, for two right sides at once. The pivots obey
// p_i = diagonal - off^2 / p_(i-1), which a dominant diagonal drives to its
// fixed point within a few dozen rows; from the first pivot that repeats
// exactly, every one up to the last row is the same, and no further
// division is needed.
void solve_tridiagonal(double diagonal, double first, double last, double off,
                       std::vector<double>& a, std::vector<double>& b) {
  const std::size_t n = a.size();
  std::vector<double> inverse(n);  // reciprocal pivots
  double pivot = first;
  inverse[0] = 1 / pivot;
  bool settled = false;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (!settled) {
      const double next = diagonal - off * off * inverse[i - 1];
      settled = next == pivot;
      pivot = next;
      inverse[i] = settled ? inverse[i - 1] : 1 / pivot;
    } else {
      inverse[i] = inverse[i - 1];
    }
  }
  inverse[n - 1] = 1 / (last - off * off * inverse[n - 2]);
  // The running values stay in locals: through the two vectors, which might
  // be one as far as the compiler knows, each step would wait for the store
  // of the step before.
  double ra = a[0], rb = b[0];
  for (std::size_t i = 1; i < n; ++i) {
    const double m = off * inverse[i - 1];
    a[i] = ra = a[i] - m * ra;
    b[i] = rb = b[i] - m * rb;
  }
  a[n - 1] = ra *= inverse[n - 1];
  b[n - 1] = rb *= inverse[n - 1];
  for (std::size_t i = n - 1; i-- > 0;) {
    a[i] = ra = (a[i] - off * ra) * inverse[i];
    b[i] = rb = (b[i] - off * rb) * inverse[i];
  }
}

}  // namespace

void solve_cyclic_tridiagonal(double diagonal, double off, std::vector<double>& rhs) {
  const std::size_t n = rhs.size();
  if (n < 3 || !(std::fabs(diagonal) > 2 * std::fabs(off)))
    throw Error("A cyclic tridiagonal system needs three unknowns and a dominant diagonal");
  // A = T + u v^T with u = (gamma, 0, .., 0, off) and v = (1, 0, .., 0,
  // off / gamma): T is A with its corners taken out and its first and last
  // diagonal entries changed to match. gamma = -diagonal keeps T as dominant
  // as A.
  const double gamma = -diagonal;
  std::vector<double> z(n, 0.0);
  z[0] = gamma;
  z[n - 1] = off;
  solve_tridiagonal(diagonal, diagonal - gamma, diagonal - off * off / gamma, off, rhs, z);
  const double factor = (rhs[0] + off * rhs[n - 1] / gamma) / (1 + z[0] + off * z[n - 1] / gamma);
  for (std::size_t i = 0; i < n; ++i) rhs[i] -= factor * z[i];
}

PeriodicSplineKnots periodic_spline_knots(std::span<const double> y, double step) {
  const std::size_t n = y.size();
  if (n < 3) throw Error("A periodic spline needs at least three values, not " + std::to_string(n));
  if (!(step > 0) || !std::isfinite(step)) throw Error("A periodic spline needs a step above 0");
  for (double v : y)
    if (!std::isfinite(v)) throw Error("A periodic spline needs finite values");
  // In units of the step the system and the slopes need no h at all; the
  // derivatives are scaled once at the end.
  PeriodicSplineKnots out;
  // The neighbours round the period, without a division per value.
  auto next = [n](std::size_t k) { return k + 1 < n ? k + 1 : 0; };
  std::vector<double>& m = out.second;
  m.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double before = y[k > 0 ? k - 1 : n - 1], after = y[next(k)];
    m[k] = check_overflow(6 * ((after - y[k]) - (y[k] - before)));
  }
  solve_cyclic_tridiagonal(4, 1, m);
  out.slope.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t j = next(k);
    out.slope[k] = check_overflow(((y[j] - y[k]) - (2 * m[k] + m[j]) / 6) / step);
  }
  const double square = step * step;
  for (double& v : m) v = check_overflow(v / square);
  return out;
}

}  // namespace veltrano
