// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/periodic_spline.h"

#include <cmath>
#include <string>

#include "base/errors.h"

namespace veltrano {

namespace {

// Thomas algorithm for the tridiagonal matrix with the diagonal `diag` and
// both off-diagonals `off`, several right sides at once; diag is overwritten.
void solve_tridiagonal(std::vector<double>& diag, double off, std::vector<double>& a,
                       std::vector<double>& b) {
  const std::size_t n = diag.size();
  for (std::size_t i = 1; i < n; ++i) {
    const double m = off / diag[i - 1];
    diag[i] -= m * off;
    a[i] -= m * a[i - 1];
    b[i] -= m * b[i - 1];
  }
  a[n - 1] /= diag[n - 1];
  b[n - 1] /= diag[n - 1];
  for (std::size_t i = n - 1; i-- > 0;) {
    a[i] = (a[i] - off * a[i + 1]) / diag[i];
    b[i] = (b[i] - off * b[i + 1]) / diag[i];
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
  std::vector<double> diag(n, diagonal);
  diag[0] = diagonal - gamma;
  diag[n - 1] = diagonal - off * off / gamma;
  std::vector<double> z(n, 0.0);
  z[0] = gamma;
  z[n - 1] = off;
  solve_tridiagonal(diag, off, rhs, z);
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
  std::vector<double>& m = out.second;
  m.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double before = y[(k + n - 1) % n], after = y[(k + 1) % n];
    m[k] = check_overflow(6 * ((after - y[k]) - (y[k] - before)));
  }
  solve_cyclic_tridiagonal(4, 1, m);
  out.slope.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t next = (k + 1) % n;
    out.slope[k] = check_overflow(((y[next] - y[k]) - (2 * m[k] + m[next]) / 6) / step);
  }
  for (double& v : m) v = check_overflow(v / (step * step));
  return out;
}

}  // namespace veltrano
