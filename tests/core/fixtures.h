// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the core tests.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/handlers.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "model/controls.h"
#include "view/surface.h"

namespace veltrano::test {

// Puts numbers into the lift memo, written with a point.
inline void set_lift(const std::vector<double>& values) {
  std::vector<std::string> lines;
  lines.reserve(values.size());
  for (double v : values) lines.push_back(format_fixed(v, 10, '.'));
  form1.inputdata.assign(lines);
}

// A generate pass of `follower` (an item of "Follower type") at the step
// choice `spacing` of "X - Y coords / Radius degree steps" (3, raw spacing,
// leaves the recorded points in the raw tables).
inline void generate(int follower, int spacing) {
  form1.type_select = follower;
  form1.XYspacing = spacing;
  genXYcoordClick();
}

// n samples of f(sample index).
inline std::vector<double> samples(int n, const std::function<double(int)>& f) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = f(i);
  return v;
}

// The forward differences per degree of a lift table, as the preparation
// makes its slope table: (lift[i + 1] - lift[i]) x 10, 0 for the last entry.
inline std::vector<double> forward_slopes(const std::vector<double>& lift) {
  std::vector<double> slope(lift.size(), 0.0);
  for (std::size_t i = 0; i + 1 < lift.size(); ++i) slope[i] = (lift[i + 1] - lift[i]) * 10;
  return slope;
}

// A cycloidal lift of `height` mm over `duration` degrees centred on
// `centre` degrees, on 3600 samples: zero slope and acceleration at both ends.
inline std::vector<double> cycloidal_lift(double height = 10, double duration = 140,
                                          double centre = 180) {
  return samples(3600, [=](int i) {
    const double start = centre - duration / 2;
    const double u = (i * 0.1 - start) / duration;
    if (u <= 0 || u >= 1) return 0.0;
    const double two_pi = 2 * 3.141592653589793;
    return u <= 0.5 ? height * (2 * u - std::sin(2 * two_pi * u) / two_pi)
                    : height * (2 - 2 * u + std::sin(2 * two_pi * u) / two_pi);
  });
}

// The message of the program's error that `f` throws, or "" when it runs
// through.
inline std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

// How many pixels of the surface have colour c.
inline int count_pixels(Colour c) {
  int n = 0;
  for (Colour p : surface_pixels) n += p == c;
  return n;
}

// A folder of the test's own under the system's temporary folder, removed
// with all it holds when the object goes. ctest runs two core_tests processes
// at once (case by case and the whole suite shuffled), and a fixed name there
// was written and emptied by both: mkdtemp gives every object a fresh name.
class ScratchDir {
 public:
  ScratchDir() {
    std::string name = (std::filesystem::temp_directory_path() / "veltrano-test-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
    path_ = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // `name` inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A whole file's bytes ("" when it cannot be read).
inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace veltrano::test
