// SPDX-License-Identifier: GPL-3.0-or-later
// The cam analysis report as a JSON document for other programs.
#pragma once

#include <string>

#include "analysis/analysis.h"

namespace veltrano {

// The batch tool's name of a follower kind, as --follower takes it and the
// report gives it.
const char* follower_name(FollowerKind kind);

// The report, pretty-printed, with a line break at the end. Numbers that are
// not numbers (a follower that found no contact) are null.
std::string analysis_json(const analysis::AnalysisReport& report);

}  // namespace veltrano
