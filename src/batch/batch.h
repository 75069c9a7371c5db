// SPDX-License-Identifier: GPL-3.0-or-later
// veltrano-batch: the whole chain from the command line. It fills the same
// control state and follower parameters as the window, runs the same generate
// pass and the same writers, so its files are byte for byte those the window
// saves for the same settings.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace veltrano {

struct ContourCheck;

// The charts of a contour check as the bytes of one picture, SVG or PNG as
// `path` ends, titled with the lift file's name. Only veltrano-plot has one:
// drawing charts needs Qt, which the batch tool itself does not load.
using PlotWriter = std::function<std::string(const ContourCheck& check, const std::string& path,
                                             const std::string& lift_file)>;

// Exit status: 0 done, 1 an error of the calculation or the files (the
// window's message on `err`), 2 a usage error (a one-line hint on `err`).
// Without a plot writer, --plots is refused as an error of the run (status 1).
int run_batch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const PlotWriter& plots = {});

// Whether these arguments ask for --plots (and parse): veltrano-batch then
// hands the whole run to veltrano-plot.
bool asks_for_plots(const std::vector<std::string>& args);

// The operating system's decimal separator as the installed locale named by
// LC_ALL, LC_NUMERIC or LANG has it; '.' when there is none.
char system_separator_from_environment();

}  // namespace veltrano
