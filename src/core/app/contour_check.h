// SPDX-License-Identifier: GPL-3.0-or-later
// The cam analysis fed from what a generate pass leaves behind: the follower
// settings, the prepared lift, the raw contour as listed and the corrected
// points. The window and the batch tool both check a contour through here.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace veltrano {

// The analysis input of the last generate pass. The raw contour is read back
// from the lines of the raw list, which is what "Save raw coordinates"
// writes (the raw tables hold the corrected points once equal steps were
// made); the corrected points are those of the equal-step pass, when one
// ran. The wheel steps follow "X - Y coords / Radius degree steps" (a tenth
// of a degree for raw spacing). A wheel diameter of 0 lists no wheel.
analysis::AnalysisInput analysis_input_of_generate_pass(double wheel_diameter);

// The x and y of one raw list line: the two fields written with eight
// decimals, with either decimal separator. False for a line without them.
bool raw_line_point(const std::string& line, double& x, double& y);

// The wheel centre list as a file: cam angle and distance per line, three
// spaces between, the "Divider" separator, CR LF after each line.
std::string wheel_list_bytes(const analysis::WheelReport& wheel);

}  // namespace veltrano
