// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the DXF file of 3600 corrected points: the text alone, and saved
// through a temporary file and rename.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/handlers.h"
#include "model/controls.h"
#include "model/tables.h"
#include "output/coordinate_files.h"

namespace {

// Fills the 3600 corrected points at tenth-degree steps on a curve of radius 14 + 3 sin a, so each
// run gets the same outline: at k = 900 (a = 90 degrees) the radius is 17, giving x = 17 and y
// near 0; on the far half sin a is negative and the radius shrinks to 11.
void fill_corrected_points() {
  veltrano::reset_all();
  for (int k = 0; k < 3600; ++k) {
    const double a = k * 0.1 * 3.141592653589793 / 180;
    veltrano::corrected_x[k] = (14 + 3 * std::sin(a)) * std::sin(a);
    veltrano::corrected_y[k] = (14 + 3 * std::sin(a)) * std::cos(a);
  }
}

void BM_DxfText(benchmark::State& state) {
  fill_corrected_points();
  for (auto _ : state) benchmark::DoNotOptimize(veltrano::dxf_file_bytes(3600));
}
BENCHMARK(BM_DxfText)->Unit(benchmark::kMicrosecond);

// Each iteration builds the text anew and saves it. The process id in the file name keeps parallel
// runs apart, and the file is removed after timing.
void BM_DxfSave(benchmark::State& state) {
  fill_corrected_points();
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("veltrano-bench-" + std::to_string(getpid()) + ".dxf"))
          .string();
  for (auto _ : state) veltrano::save_file(path, veltrano::dxf_file_bytes(3600));
  std::filesystem::remove(path);
}
BENCHMARK(BM_DxfSave)->Unit(benchmark::kMicrosecond);

}  // namespace
