// SPDX-License-Identifier: GPL-3.0-or-later
#include "lift_import/resampling.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "base/numbers.h"
#include "base/units.h"
#include "numeric/smoothing_spline.h"

namespace veltrano::lift_import {

namespace {

// The smoothing spline through (x, y) with a residual sum of squares of
// S = factor x n x noise^2: its values at the knots, and |g''| there when
// asked.
std::vector<double> smooth(const std::vector<double>& x, const std::vector<double>& y,
                           double noise, double factor, std::vector<double>* bend = nullptr) {
  CurveFit fit;
  fit.Init();
  for (std::size_t i = 0; i < x.size(); ++i) fit.EnterStatValue(x[i], y[i]);
  set_residual_target(fit, x, y, factor * static_cast<double>(x.size()) * noise * noise);
  std::vector<double> out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = check_overflow(fit.SmoothedSpline(x[i]));
  if (bend) {
    bend->resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      double d1 = 0, d2 = 0, d3 = 0;
      bool valid = false;
      fit.SplineDerivatives(x[i], d1, d2, d3, valid);
      (*bend)[i] = std::abs(d2);
    }
  }
  return out;
}

// Largest of v over i - w .. i + w, for every i (a running window with a
// queue of the candidates, O(n)).
std::vector<double> window_max(const std::vector<double>& v, std::size_t w) {
  const std::size_t n = v.size();
  std::vector<double> out(n);
  std::vector<std::size_t> queue(n + 1);
  std::size_t head = 0, tail = 0, next = 0;
  for (std::size_t i = 0; i < n; ++i) {
    for (; next < n && next <= i + w; ++next) {
      while (tail > head && v[queue[tail - 1]] <= v[next]) --tail;
      queue[tail++] = next;
    }
    while (queue[head] + w < i) ++head;
    out[i] = v[queue[head]];
  }
  return out;
}

// Mean of v over i - w .. i + w (as far as v goes).
std::vector<double> window_mean(const std::vector<double>& v, std::size_t w) {
  const std::size_t n = v.size();
  std::vector<double> sum(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) sum[i + 1] = sum[i] + v[i];
  std::vector<double> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t lo = i >= w ? i - w : 0, hi = std::min(n, i + w + 1);
    out[i] = (sum[hi] - sum[lo]) / static_cast<double>(hi - lo);
  }
  return out;
}

// Where the lift is hardly accelerated (the base circle, the middle of a
// flank) one smoothing spline for the whole table leaves ripples of the
// noise in the acceleration, while where it is strongly accelerated
// (ramps, nose) more smoothing would pull the curve off the lobe. So the
// table is smoothed in a coordinate that runs slower where a first,
// heavier smoothing finds the acceleration below kActive of its peak, down
// to kSlowest of the angle's pace: there neighbouring points lie closer
// together and the same spline bends less between them, while the lobe
// keeps its shape. The pace follows the acceleration over a window of
// +-kWindowDeg and changes smoothly.
constexpr double kActive = 0.1;
constexpr double kSlowest = 0.25;
constexpr double kWindowDeg = 5;
constexpr double kPilotFactor = 4;

std::vector<double> smoothed_at_knots(const std::vector<double>& x, const std::vector<double>& y,
                                      double noise, double usual_step) {
  std::vector<double> bend;
  smooth(x, y, noise, kPilotFactor, &bend);
  const double peak = *std::max_element(bend.begin(), bend.end());
  if (!(peak > 0)) return smooth(x, y, noise, 1);
  const std::size_t w =
      std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(kWindowDeg / usual_step)));
  std::vector<double> pace = window_mean(window_max(bend, w), w);
  for (double& p : pace) p = std::clamp(p / (kActive * peak), kSlowest, 1.0);
  std::vector<double> u(x.size());
  u[0] = x[0];
  for (std::size_t i = 1; i < x.size(); ++i)
    u[i] = u[i - 1] + (x[i] - x[i - 1]) * 0.5 * (pace[i] + pace[i - 1]);
  return smooth(u, y, noise, 1);
}

}  // namespace

namespace {
// Lag-one correlation of the residuals of the smoothing spline `fit`
// through (x, y), refitted with smoothing value s, and their sum of
// squares. A fit too heavy for the digits of its solves (thousands of
// points) counts as smoothing too much.
double residual_correlation(CurveFit& fit, const std::vector<double>& x,
                            const std::vector<double>& y, double s, double& rss) {
  fit.SetSplineSmoothing(s);
  double lagged = 0, previous = 0;
  rss = 0;
  try {
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double r = y[i] - fit.SmoothedSpline(x[i]);
      rss += r * r;
      if (i > 0) lagged += r * previous;
      previous = r;
    }
  } catch (const Error&) {
    rss = 0;
    return 1;
  }
  return rss > 0 ? lagged / rss : -1;
}
}  // namespace

double estimate_noise(const std::vector<double>& angle, const std::vector<double>& lift) {
  if (angle.size() < 5) return 0;
  // The points are entered once: each try changes only the smoothing, and
  // the fit keeps what depends on the abscissas alone.
  CurveFit fit;
  fit.Init();
  for (std::size_t i = 0; i < angle.size(); ++i) fit.EnterStatValue(angle[i], lift[i]);
  double lo = -60, hi = 0, rss = 0;
  if (residual_correlation(fit, angle, lift, 1, rss) > 0) {
    for (int it = 0; it < 50; ++it) {
      const double mid = 0.5 * (lo + hi);
      (residual_correlation(fit, angle, lift, std::exp(mid), rss) < 0 ? lo : hi) = mid;
    }
    // The last fit that went through, from the lighter side if need be.
    if (residual_correlation(fit, angle, lift, std::exp(hi), rss) == 1 && rss == 0)
      residual_correlation(fit, angle, lift, std::exp(lo), rss);
  }
  return std::sqrt(rss / static_cast<double>(angle.size()));
}

Resampled resample(const LiftPoints& points, const Conditioning& conditioning) {
  const std::size_t n = points.lift.size();
  if (n == 0 || points.angle.size() != n) throw Error("A lift table needs points to resample");
  Resampled out;
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = points.angle[i] - points.angle[0];

  // A full turn is fitted over three turns of its points, so that the ends
  // of the spline lie a turn away from the turn that is read.
  const int copies = points.full_turn ? 3 : 1;
  const std::size_t own = points.full_turn ? n : 0;
  std::vector<double> xe, ye;
  xe.reserve(n * static_cast<std::size_t>(copies));
  ye.reserve(n * static_cast<std::size_t>(copies));
  for (int c = 0; c < copies; ++c)
    for (std::size_t i = 0; i < n; ++i) {
      xe.push_back(x[i] + (points.full_turn ? (c - 1) * kTurn : 0));
      ye.push_back(points.lift[i]);
    }

  out.fitted = points.lift;
  if (conditioning.enabled) {
    out.noise_estimated = conditioning.estimate;
    out.noise = conditioning.estimate ? estimate_noise(x, points.lift) : conditioning.noise;
    if (!(out.noise >= 0) || !std::isfinite(out.noise))
      throw Error("The noise level must be a number of 0 or more");
    if (out.noise > 0 && n >= 3) {
      const std::vector<double> smoothed = smoothed_at_knots(xe, ye, out.noise, points.usual_step);
      std::copy_n(smoothed.begin() + static_cast<std::ptrdiff_t>(own), n, out.fitted.begin());
      // Every turn of the points takes the middle one's values, so that the
      // curve is the same a turn on.
      for (int c = 0; c < copies; ++c)
        std::copy(out.fitted.begin(), out.fitted.end(),
                  ye.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(c) * n));
    }
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double change = std::abs(out.fitted[i] - points.lift[i]);
      out.max_change = std::max(out.max_change, change);
      sum += change * change;
    }
    out.rms_change = std::sqrt(sum / static_cast<double>(n));
  }

  CurveFit spline;
  spline.Init();
  for (std::size_t i = 0; i < xe.size(); ++i) spline.EnterStatValue(xe[i], ye[i]);
  spline.SetSplineSmoothing(0);
  // Sample k at k / 10 (a quotient, so that whole degrees land on the
  // points exactly); a lobe ends at its last point.
  const std::size_t samples =
      points.full_turn ? kSweepSteps
                       : static_cast<std::size_t>(std::floor(x.back() * 10 + 1e-6)) + 1;
  out.curve.resize(samples);
  std::size_t j = own;  // the point at or before the sample
  const std::size_t last = xe.size() - 1;
  for (std::size_t k = 0; k < samples; ++k) {
    const double t = std::min(static_cast<double>(k) / 10, xe[last]);
    while (j < last && xe[j + 1] <= t) ++j;
    double value;
    if (t == xe[j]) {
      value = ye[j];
    } else if (j < last && ye[j] == 0 && ye[j + 1] == 0) {
      value = 0;
    } else {
      value = check_overflow(spline.SmoothedSpline(t));
    }
    out.curve[k] = value;
  }

  if (points.full_turn) {
    const std::size_t peak = static_cast<std::size_t>(
        std::max_element(out.curve.begin(), out.curve.end()) - out.curve.begin());
    out.memo_start = (peak + kSweepSteps - kSweepSteps / 2) % kSweepSteps;
  }
  return out;
}

std::vector<double> memo_values(const Resampled& r) {
  std::vector<double> v(r.curve.begin() + static_cast<std::ptrdiff_t>(r.memo_start), r.curve.end());
  v.insert(v.end(), r.curve.begin(), r.curve.begin() + static_cast<std::ptrdiff_t>(r.memo_start));
  return v;
}

namespace {
// 6 decimals, and no "-0.000000" for a lift that rounds to nothing.
std::string six_decimals(double value, char separator) {
  std::string text = format_fixed(value, 6, separator);
  if (text[0] == '-' && text.find_first_not_of("-0.,") == std::string::npos) text.erase(0, 1);
  return text;
}
}  // namespace

std::vector<std::string> memo_lines(const std::vector<double>& values, char decimal_separator) {
  std::vector<std::string> lines;
  lines.reserve(values.size());
  for (double v : values) lines.push_back(six_decimals(v, decimal_separator));
  return lines;
}

std::string lift_file_bytes(const std::vector<double>& values) {
  std::string bytes;
  bytes.reserve(values.size() * 10);
  for (double v : values) {
    bytes += six_decimals(v, '.');
    bytes += '\n';
  }
  return bytes;
}

}  // namespace veltrano::lift_import
