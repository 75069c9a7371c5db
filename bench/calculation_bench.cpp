// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of one calculation per follower kind, drawing included, on a
// 3600-sample lift table at the default view.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/calculate.h"
#include "app/handlers.h"
#include "base/numbers.h"
#include "geometry/contour.h"
#include "model/controls.h"
#include "model/tables.h"
#include "profile/window_state.h"

namespace {

void load_cycloidal_lift() {
  veltrano::reset_all();
  veltrano::FormCreate();
  std::vector<std::string> lines;
  for (int i = 0; i < 3600; ++i) {
    // 10 mm cycloidal lift over 140 degrees of cam around 180.
    const double deg = i * 0.1;
    double lift = 0;
    const double start = 110, duration = 140;
    if (deg > start && deg < start + duration) {
      const double u = (deg - start) / duration;
      lift = u <= 0.5 ? 10 * (2 * u - std::sin(4 * M_PI * u) / (2 * M_PI))
                      : 10 * (2 - 2 * u + std::sin(4 * M_PI * u) / (2 * M_PI));
    }
    lines.push_back(veltrano::format_fixed(lift, 6, '.'));
  }
  veltrano::form1.inputdata.assign(lines);
}

void BM_Calculation(benchmark::State& state) {
  load_cycloidal_lift();
  veltrano::form1.type_select = static_cast<int>(state.range(0));
  for (auto _ : state) veltrano::calculate_lobeClick();
}
BENCHMARK(BM_Calculation)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->ArgName("follower")->Unit(benchmark::kMicrosecond);

// The same with "Exact contour construction": the spline through the lift
// and the envelope condition at every sample.
void BM_ExactCalculation(benchmark::State& state) {
  load_cycloidal_lift();
  veltrano::form1.type_select = static_cast<int>(state.range(0));
  veltrano::form1.exact_construction = true;
  for (auto _ : state) veltrano::calculate_lobeClick();
}
BENCHMARK(BM_ExactCalculation)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->ArgName("follower")->Unit(benchmark::kMicrosecond);

// The contour alone, as a value, by either construction (0 classic, 1
// exact): what the construction costs without drawing.
void BM_Contour(benchmark::State& state) {
  load_cycloidal_lift();
  veltrano::form1.type_select = static_cast<int>(state.range(0));
  veltrano::calculate_lobeClick();  // prepares the tables
  const veltrano::FollowerGeometry g =
      veltrano::follower_geometry(static_cast<veltrano::FollowerKind>(state.range(0)));
  const veltrano::PreparedLift lift = veltrano::prepared_lift();
  const auto c = state.range(1) == 1 ? veltrano::Construction::exact : veltrano::Construction::classic;
  for (auto _ : state) benchmark::DoNotOptimize(veltrano::construct_contour(c, g, lift));
}
BENCHMARK(BM_Contour)
    ->ArgsProduct({{0, 1, 2, 4}, {0, 1}})
    ->ArgNames({"follower", "exact"})
    ->Unit(benchmark::kMicrosecond);

// The finger's contour by either construction on a table whose every lift
// differs from the one before (the base circle rises by a micrometre per
// turn), so no solution of the lever is taken over from the sample before.
void BM_FingerContourEveryLiftDifferent(benchmark::State& state) {
  load_cycloidal_lift();
  veltrano::form1.type_select = 2;
  veltrano::calculate_lobeClick();
  std::vector<double> lift(veltrano::lift_table, veltrano::lift_table + veltrano::kTableSize);
  for (std::size_t i = 0; i < lift.size(); ++i) lift[i] += 1e-3 * static_cast<double>(i) / 3600;
  const std::vector<double> slope(lift.size(), 0.0);
  const veltrano::FollowerGeometry g = veltrano::follower_geometry(veltrano::FollowerKind::finger_a);
  const auto c = state.range(0) == 1 ? veltrano::Construction::exact : veltrano::Construction::classic;
  for (auto _ : state) benchmark::DoNotOptimize(veltrano::construct_contour(c, g, {lift, slope}));
}
BENCHMARK(BM_FingerContourEveryLiftDifferent)->Arg(0)->Arg(1)->ArgName("exact")->Unit(benchmark::kMicrosecond);

// A whole generate pass of the flat tappet: 0 one degree, 1 half a degree,
// 2 a tenth, 3 raw spacing (no equal steps).
void BM_Generate(benchmark::State& state) {
  load_cycloidal_lift();
  veltrano::form1.XYspacing = static_cast<int>(state.range(0));
  for (auto _ : state) veltrano::genXYcoordClick();
}
BENCHMARK(BM_Generate)->DenseRange(0, 3)->ArgName("spacing")->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
void BM_CalculationNoRepaint(benchmark::State& state) {
  load_cycloidal_lift();
  veltrano::form1.repaintchk = false;
  for (auto _ : state) veltrano::calculate_lobeClick();
}
BENCHMARK(BM_CalculationNoRepaint)->Unit(benchmark::kMicrosecond);
}  // namespace
