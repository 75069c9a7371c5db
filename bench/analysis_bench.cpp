// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the cam analysis after a generate pass, per follower kind, on the
// 3600-point raw contour and 360 corrected points of a cycloidal lobe: the
// whole report, and the follower simulation on the raw contour alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/follower_simulation.h"
#include "app/contour_check.h"
#include "app/handlers.h"
#include "base/numbers.h"
#include "model/controls.h"

namespace {

// 8 mm cycloidal lobe over 240 degrees, rounded to 4 decimals as lift tables
// come, generated at one-degree steps for the follower kind.
veltrano::analysis::AnalysisInput generated_input(int kind) {
  veltrano::reset_all();
  veltrano::FormCreate();
  std::vector<std::string> lines;
  for (int i = 0; i < 3600; ++i) {
    const double u = (i * 0.1 - 60) / 240;
    double lift = 0;
    if (u > 0 && u < 1)
      lift = u <= 0.5 ? 8 * (2 * u - std::sin(4 * M_PI * u) / (2 * M_PI))
                      : 8 * (2 - 2 * u + std::sin(4 * M_PI * u) / (2 * M_PI));
    lines.push_back(veltrano::format_fixed(lift, 4, '.'));
  }
  veltrano::system_decimal_separator = '.';
  veltrano::form1.inputdata.assign(lines);
  veltrano::form1.type_select = kind;
  veltrano::genXYcoordClick();
  return veltrano::analysis_input_of_generate_pass(0);
}

void BM_Analysis(benchmark::State& state) {
  const auto input = generated_input(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(veltrano::analysis::analyse(input));
}
BENCHMARK(BM_Analysis)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->ArgName("follower")
    ->Unit(benchmark::kMicrosecond);

void BM_FollowerSimulation(benchmark::State& state) {
  const auto input = generated_input(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(veltrano::analysis::simulate_follower(input.follower, input.contour));
}
BENCHMARK(BM_FollowerSimulation)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->ArgName("follower")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
