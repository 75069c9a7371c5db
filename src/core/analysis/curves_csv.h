// SPDX-License-Identifier: GPL-3.0-or-later
// The curves of a cam analysis as a table for spreadsheets and plotting
// programs.
#pragma once

#include <string>

#include "analysis/analysis.h"

namespace veltrano::analysis {

// Comma-separated values with a header line of names with units, then one
// row per lift sample: the cam angle, the fitted lift and its motion, the
// lift errors, and the contact offset (flat tappet) or the pressure angle and
// the radius of curvature of the roller centre's path (roller, finger). The
// last two columns are the contour's own: the lift angle of each of its
// points and its signed radius of curvature there, row k for point k. Only
// the columns the report holds are written; a field without a value is
// empty. Numbers with a dot, whatever the locale; LF after each line.
std::string curves_csv(const AnalysisReport& report);

}  // namespace veltrano::analysis
