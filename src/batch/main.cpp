// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "batch.h"

namespace {

// Charts need Qt, and loading Qt costs more than a whole plain run: a run
// that asks for --plots becomes a run of veltrano-plot, which lies beside
// this program and takes the same arguments. Returns only when it could
// not be started.
int hand_over_to_plot_tool(char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path tool =
      (ec ? std::filesystem::path(argv[0]) : self).parent_path() / "veltrano-plot";
  argv[0] = const_cast<char*>(tool.c_str());
  execv(tool.c_str(), argv);
  std::cerr << "veltrano-batch: --plots needs " << tool.string() << ": " << std::strerror(errno)
            << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (veltrano::asks_for_plots(args)) return hand_over_to_plot_tool(argv);
  return veltrano::run_batch(args, std::cout, std::cerr);
}
