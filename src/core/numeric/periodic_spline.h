// SPDX-License-Identifier: GPL-3.0-or-later
// The periodic interpolating cubic spline through equally spaced values: y_k
// at x_k = k h for k = 0 .. n-1, the curve running on from y_{n-1} into y_0
// as it runs between any two neighbours (period n h). It passes through every
// value and is twice continuously differentiable everywhere, the join
// included; of all such curves it bends least (smallest integral of g''^2).
//
// Its second derivatives M_k at the knots solve the cyclic tridiagonal system
//   M_{k-1} + 4 M_k + M_{k+1} = 6 (y_{k+1} - 2 y_k + y_{k-1}) / h^2
// (indexes round the period), which is strictly diagonally dominant: the
// Thomas algorithm solves the tridiagonal part without pivoting and the
// Sherman-Morrison formula adds the two corner entries. On the piece from x_k
// to x_{k+1} the first derivative at x_k is then
//   (y_{k+1} - y_k) / h - h (2 M_k + M_{k+1}) / 6.
//
// Pure: values in, values out.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace veltrano {

// The spline's first and second derivative at each knot, per unit of x.
struct PeriodicSplineKnots {
  std::vector<double> slope;
  std::vector<double> second;
};

// At least three finite values and a step above 0, else veltrano::Error.
PeriodicSplineKnots periodic_spline_knots(std::span<const double> y, double step);

// Solves the cyclic tridiagonal system with the constant diagonal `diagonal`
// and the constant off-diagonals `off` (also in the two corners) for the right
// side `rhs`, in place. Needs |diagonal| > 2 |off| (diagonal dominance) and
// at least three unknowns.
void solve_cyclic_tridiagonal(double diagonal, double off, std::vector<double>& rhs);

}  // namespace veltrano
