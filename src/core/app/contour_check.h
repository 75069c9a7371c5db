// SPDX-License-Identifier: GPL-3.0-or-later
// The cam analysis fed from what a generate pass leaves behind: the follower
// settings, the prepared lift, the raw contour as listed and the corrected
// points. The window and the batch tool both check a contour through here.
#pragma once

#include <memory>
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

// A contour as the cam analysis checked it: what went in, what came out.
struct ContourCheck {
  analysis::AnalysisInput input;
  analysis::AnalysisReport report;
  // The contour is the raw list of a generate pass, not one made from the
  // settings of a plain calculation.
  bool from_generate_pass = false;
};

// Notes that a generate pass has just made a contour, with the follower
// settings, the prepared lift and the corrected points it was made with
// (genXYcoordClick calls it when the pass went through). Cheap: the raw
// list is read back only when the contour is checked.
void keep_checked_contour();
// Notes that a calculation other than a generate pass went through
// (calculate_lobeClick calls it): its contour, the cam as it is cut, is made
// anew from the prepared lift and the follower settings by the construction
// in use (contour_in_use) and checked in place of the last one, unless it is
// the contour checked already (same follower, construction and prepared
// lift), as after a turn of "Rotate Cam" or a calculation after the generate
// pass.
void keep_calculated_contour();
// The lists were cleared, or a calculation failed: there is no contour to
// check any more.
void forget_checked_contour();
void reset_contour_check();

// The cam analysis of the current state: the contour of the last
// calculation, checked against the lift and follower it was made for, with a
// grinding wheel of `wheel_diameter` (0: none). After a generate pass that is
// its raw list as it stands now, with the corrected points of its equal-step
// pass. Nothing (a null pointer) while there is no contour to check.
// Computed once for each contour and wheel: a calculation that leaves them as
// they are, such as a turn of "Rotate Cam", gets the same check back at no
// cost.
std::shared_ptr<const ContourCheck> current_contour_check(double wheel_diameter);

// What the window says while there is nothing to check.
inline constexpr const char* kNothingToCheck =
    "Contour check: no contour yet; \"Calculate Cam lobe\" makes one";

// The x and y of one raw list line: the two fields written with eight
// decimals, with either decimal separator. False for a line without them.
bool raw_line_point(const std::string& line, double& x, double& y);

// The wheel centre list as a file: cam angle and distance per line, three
// spaces between, the "Divider" separator, CR LF after each line.
std::string wheel_list_bytes(const analysis::WheelReport& wheel);

}  // namespace veltrano
