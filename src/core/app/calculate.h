// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation: from the lift lines of the memo to the centred lift and
// slope tables, the view and rotation values of the run, and the calculator of
// the selected follower kind.
#pragma once

namespace veltrano {

// One whole calculation, started by "Calculate Cam lobe", by a change of
// "Rotate Cam" with "Auto upd.", by a generate pass and by the radius finder.
void calculate_lobeClick();

// Reads the memo into lift_input (sample_count lines), with the conversion
// error for a line that is not a number. Used by the calculation and the inch
// conversion.
void read_lift_lines();

}  // namespace veltrano
